#pragma once
// POSIX side: the signals that end or stop a run from outside it, and the two
// ways the POSIX side holds them back. Used only by the POSIX side's own files.
#include <signal.h>

#include <vector>

namespace runtime {

// Every asynchronous signal whose default action ends the process, and
// Ctrl+Z, which stops it: hangup, Ctrl+C, Ctrl+\, kill, the user, timer,
// I/O, power and CPU-limit signals and the real-time signals. Not among them:
// SIGKILL and SIGSTOP, which cannot be caught, the signals that report a
// fault of the process itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP,
// SIGSYS, SIGABRT), and SIGPIPE and SIGXFSZ, which the run ignores.
const std::vector<int>& terminationSignals();

// Blocks the termination signals for its lifetime; one that arrives meanwhile
// takes effect when the scope ends.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked();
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

// While one lives, a termination signal waits; when it ends, each signal that
// came meanwhile takes its default action.
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;
};

}  // namespace runtime
