#pragma once
// Process start-up: from the command line to MAIN.
#include <string>
#include <vector>

namespace platform {

// Runs the start-up steps with the kept arguments, already UTF-8, and calls
// MAIN. Never returns.
[[noreturn]] void startRun(const std::vector<std::string>& keptArguments);

}  // namespace platform
