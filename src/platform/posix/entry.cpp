// POSIX side of the process entry: argv as the shell split it, bytes unchanged.
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/startup.h"

int main(int argc, char** argv) {
  std::vector<std::string> all(argv, argv + argc);
  if (!all.empty()) all[0] = platform::programPath();
  platform::startRun(platform::keptArguments(all));
}
