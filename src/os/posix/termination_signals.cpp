// POSIX side: termination signals deferred during table writes.
#include "posix/termination_signals.h"

#include <signal.h>

namespace runtime {
namespace {

volatile sig_atomic_t writing = 0;
volatile sig_atomic_t deferred = 0;

void onTerminationSignal(int signal);

void install(int signal) {
  struct sigaction action = {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// The default action, now: the process ends, or stops until it is continued
// and then defers again. Async-signal-safe.
void takeDefaultAction(int signal) {
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  install(signal);
}

void onTerminationSignal(int signal) {
  if (writing) {
    deferred = signal;
    return;
  }
  takeDefaultAction(signal);
}

}  // namespace

void deferTerminationSignals() {
  for (int signal : kTerminationSignals) {
    struct sigaction current = {};
    // A signal that the starting program ignores stays ignored.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) install(signal);
  }
}

TerminationSignalsHeld::TerminationSignalsHeld() { writing = 1; }

TerminationSignalsHeld::~TerminationSignalsHeld() {
  writing = 0;
  if (int signal = deferred) {
    deferred = 0;
    takeDefaultAction(signal);
  }
}

}  // namespace runtime
