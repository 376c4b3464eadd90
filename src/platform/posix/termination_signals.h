#pragma once
// POSIX side: the termination signals held off while the table is written, so
// that a signal ends the run between two records, never inside one.
//
// A blocked signal mask would cost two system calls per record write; a
// handler that defers the signal costs none while no signal comes.

namespace platform {

// Installs the deferring handler for SIGTERM, SIGHUP, SIGINT, SIGQUIT and
// SIGTSTP, for each one that takes its default action. Called once at start.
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

}  // namespace platform
