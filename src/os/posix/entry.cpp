// POSIX side of the process start: argv as the shell split it, bytes unchanged.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "posix/termination_signals.h"
#include "runtime/command_line.h"
#include "runtime/process.h"

namespace {

// A closed standard descriptor would be the number of the next file opened,
// the table say, and a report meant for standard error would land in it.
void openClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is the closed one.
    if (::open("/dev/null", O_RDWR) != fd) runtime::exitProcess(1);
  }
}

}  // namespace

namespace runtime {

std::vector<std::string> startProcess(int argc, char** argv) {
  openClosedStandardDescriptors();
  // A reader of standard error that has gone, or the file-size limit, makes
  // a write fail; the run goes on and reports it as any failed write.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  deferTerminationSignals();

  std::vector<std::string> all(argv, argv + argc);
  if (!all.empty()) all[0] = programPath();
  return keptArguments(all);
}

}  // namespace runtime
