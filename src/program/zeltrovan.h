#pragma once
// The main module: the entry procedure and the end of the run.
#include <string>
#include <vector>

// Entry procedure, called with the kept command-line arguments. Never returns.
[[noreturn]] void MAIN(const std::vector<std::string>& arguments);

// End of the run: prints the reason and waits five seconds, or prints
// "OK, fertig!"; then closes all tables and ends the process with exit code 0.
[[noreturn]] void PENDE();
[[noreturn]] void PENDE(const std::string& reason);
