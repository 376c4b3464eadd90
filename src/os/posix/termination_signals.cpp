// POSIX side: termination signals deferred during table writes.
#include "posix/termination_signals.h"

#include <signal.h>

namespace runtime {
namespace {

volatile sig_atomic_t writing = 0;
// deferred[n] is set when signal n came during a write; anyDeferred when one did.
volatile sig_atomic_t deferred[NSIG] = {};
volatile sig_atomic_t anyDeferred = 0;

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
    deferred[signal] = 1;
    anyDeferred = 1;
    return;
  }
  takeDefaultAction(signal);
}

}  // namespace

const std::vector<int>& terminationSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGTSTP, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU};
#ifdef SIGPWR
    list.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    list.push_back(SIGSTKFLT);
#endif
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) list.push_back(number);
    return list;
  }();
  return signals;
}

TerminationSignalsBlocked::TerminationSignalsBlocked() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int number : terminationSignals()) sigaddset(&blocked, number);
  sigprocmask(SIG_BLOCK, &blocked, &saved_);
}

void deferTerminationSignals() {
  for (int signal : terminationSignals()) {
    struct sigaction current = {};
    // A signal that the starting program ignores stays ignored.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) install(signal);
  }
}

TerminationSignalsHeld::TerminationSignalsHeld() { writing = 1; }

TerminationSignalsHeld::~TerminationSignalsHeld() {
  writing = 0;
  if (!anyDeferred) return;
  anyDeferred = 0;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!deferred[signal]) continue;
    deferred[signal] = 0;
    takeDefaultAction(signal);
  }
}

}  // namespace runtime
