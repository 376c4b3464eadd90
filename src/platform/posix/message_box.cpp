// POSIX side of the message box. There is no box: the title and the text go
// to standard error, and the user closes the "box" with Enter on the terminal.
#include "platform/message_box.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

void waitForEnter() {
  int tty = ::open("/dev/tty", O_RDONLY | O_CLOEXEC);
  if (tty < 0) return;  // nobody to press Enter
  char c = 0;
  ssize_t got;
  while ((got = ::read(tty, &c, 1)) != 0) {
    if (got < 0 && errno != EINTR) break;
    if (got == 1 && c == '\n') break;
  }
  ::close(tty);
}

}  // namespace

void C_MSGSTOP(const std::string& text, const std::string& title) {
  // c_str(): like the box, each string ends at its first NUL byte.
  std::fputs(title.c_str(), stderr);
  std::fputs("\n", stderr);
  std::fputs(text.c_str(), stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  waitForEnter();
}

}  // namespace platform
