#pragma once
// The process: its own path and its end.
#include <string>

namespace platform {

// EXITPROCESS: ends the process at once with the exit code; no exit routine
// of the runtime runs.
[[noreturn]] void exitProcess(int code);

// The program's own path, UTF-8.
std::string programPath();

// An environment variable, or "" when it is not set.
std::string environmentVariable(const char* name);

}  // namespace platform
