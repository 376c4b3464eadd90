#pragma once
// POSIX side: the signals that end or stop a run from outside it, and a scope
// that holds them back. Used only by the POSIX side's own files.
#include <signal.h>

namespace platform {

// Hangup, Ctrl+C, Ctrl+\, kill and Ctrl+Z.
constexpr int kTerminationSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP};

// Blocks the termination signals for its lifetime; one that arrives meanwhile
// takes effect when the scope ends.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int number : kTerminationSignals) sigaddset(&blocked, number);
    sigprocmask(SIG_BLOCK, &blocked, &saved_);
  }
  ~TerminationSignalsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

  // The mask from before the scope, under which a wait can be interrupted.
  const sigset_t& maskBefore() const { return saved_; }

 private:
  sigset_t saved_;
};

}  // namespace platform
