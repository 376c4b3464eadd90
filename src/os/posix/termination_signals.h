#pragma once
// POSIX side: the signals that end or stop a run from outside it, and the two
// ways the POSIX side holds them back. Used only by the POSIX side's own files.
#include <signal.h>

namespace runtime {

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

// The table's writes hold the signals off without a mask: a blocked mask
// would cost two system calls per record write; a handler that defers the
// signal costs none while no signal comes.

// Installs the deferring handler for each termination signal that takes its
// default action. Called once at start.
void deferTerminationSignals();

// While one lives, a termination signal waits; when it ends, a signal that
// came meanwhile takes its default action.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;
};

}  // namespace runtime
