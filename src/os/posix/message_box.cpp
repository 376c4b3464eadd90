// POSIX side of the message box. There is no box: the title and the text go
// to standard error, and the user closes the "box" with Enter on the terminal.
#include "runtime/message_box.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "posix/console_text.h"
#include "posix/termination_signals.h"

namespace runtime {
namespace {

volatile sig_atomic_t endingSignal = 0;

void noteEndingSignal(int number) { endingSignal = number; }

// While the box waits, the termination signals that are not ignored are
// caught, so that the terminal's modes are restored before one ends the run.
class EndingSignalsCaught {
 public:
  EndingSignalsCaught() : saved_(terminationSignals().size()) {
    struct sigaction caught = {};
    caught.sa_handler = noteEndingSignal;
    sigemptyset(&caught.sa_mask);
    for (size_t i = 0; i < saved_.size(); ++i) {
      sigaction(terminationSignals()[i], nullptr, &saved_[i]);
      if (saved_[i].sa_handler != SIG_IGN) sigaction(terminationSignals()[i], &caught, nullptr);
    }
  }
  ~EndingSignalsCaught() {
    for (size_t i = 0; i < saved_.size(); ++i) sigaction(terminationSignals()[i], &saved_[i], nullptr);
  }
  EndingSignalsCaught(const EndingSignalsCaught&) = delete;
  EndingSignalsCaught& operator=(const EndingSignalsCaught&) = delete;

 private:
  std::vector<struct sigaction> saved_;
};

// Waits for Enter: a CR or an LF, whatever the terminal's modes make of the
// key. Line editing is off for the wait, since with it a CR that is not
// turned into LF would never end the line.
void waitForEnter(int tty) {
  {
    TerminationSignalsBlocked blocked;
    EndingSignalsCaught caught;
    termios saved;
    bool changed = false;
    if (tcgetattr(tty, &saved) == 0) {
      termios keys = saved;
      keys.c_lflag &= static_cast<tcflag_t>(~ICANON);
      keys.c_cc[VMIN] = 1;
      keys.c_cc[VTIME] = 0;
      changed = tcsetattr(tty, TCSANOW, &keys) == 0;
    }
    // The signals can arrive only inside the poll, so none slips in between
    // the look at endingSignal and the wait.
    while (endingSignal == 0) {
      pollfd wait = {tty, POLLIN, 0};
      int ready = ppoll(&wait, 1, nullptr, &blocked.maskBefore());
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char c = 0;
      ssize_t got = ::read(tty, &c, 1);
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (got <= 0 || c == '\r' || c == '\n') break;
    }
    if (changed) tcsetattr(tty, TCSANOW, &saved);
  }
  // The handler took the signal; with the dispositions and the mask as they
  // were, it now ends the run as it would have.
  if (endingSignal != 0) raise(endingSignal);
}

}  // namespace

void C_MSGSTOP(const std::string& text, const std::string& title) {
  // c_str(): like the box, each string ends at its first NUL byte. Shown as
  // the console shows text, so that nothing in a file name is obeyed by the terminal.
  std::fputs(terminalText(title.c_str()).c_str(), stderr);
  std::fputs("\n", stderr);
  std::fputs(terminalText(text.c_str()).c_str(), stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  int tty = ::open("/dev/tty", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (tty < 0) return;  // nobody to press Enter
  waitForEnter(tty);
  ::close(tty);
}

}  // namespace runtime
