#pragma once
// The process: its start, its own path and its end.
#include <string>
#include <vector>

namespace runtime {

// The process entry's first steps, before anything else runs: the standard
// descriptors and signals set up, the command line split by the runtime's
// rules. Returns the arguments the program keeps, UTF-8. The POSIX side takes
// argv as the shell split it; the Win32 side splits the process's own command
// line and ignores argc and argv.
std::vector<std::string> startProcess(int argc, char** argv);

// EXITPROCESS: ends the process at once with the exit code; no exit routine
// of the runtime runs.
[[noreturn]] void exitProcess(int code);

// The program's own path, UTF-8.
std::string programPath();

// An environment variable, or "" when it is not set.
std::string environmentVariable(const char* name);

}  // namespace runtime
