// Termination signals wait for the write they arrive in.
#include "posix/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Outcome {
  std::string written;  // what the child wrote: "1" inside the held write, "2" after it
  int status = 0;
};

// In a child: the handlers, signals sent to itself while signals are held,
// then the end of the hold.
Outcome sendWhileHeld(std::vector<int> signals, bool ignoredAtStart) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    ::close(out[0]);
    if (ignoredAtStart) ::signal(signals[0], SIG_IGN);
    runtime::deferTerminationSignals();
    {
      runtime::TerminationSignalsHeld held;
      for (int signal : signals) kill(getpid(), signal);
      if (::write(out[1], "1", 1) != 1) _exit(3);
    }
    if (::write(out[1], "2", 1) != 1) _exit(3);
    _exit(0);
  }
  ::close(out[1]);
  Outcome outcome;
  waitpid(child, &outcome.status, WUNTRACED);
  if (WIFSTOPPED(outcome.status)) {
    kill(child, SIGCONT);
    waitpid(child, &outcome.status, 0);
  }
  char c;
  while (::read(out[0], &c, 1) == 1) outcome.written += c;
  ::close(out[0]);
  return outcome;
}

bool endedBy(const Outcome& outcome, int signal) {
  return WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == signal;
}

bool endedNormally(const Outcome& outcome) { return WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0; }

// Every signal that would end the run, the real-time ones included.
TEST(TerminationSignals, TakeEffectWhenTheHeldWriteIsDone) {
  std::vector<int> expected = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                               SIGALRM, SIGPROF, SIGVTALRM, SIGIO,   SIGXCPU};
#ifdef SIGPWR
  expected.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  expected.push_back(SIGSTKFLT);
#endif
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) expected.push_back(number);
  std::vector<int> ending;
  for (int signal : runtime::terminationSignals())
    if (signal != SIGTSTP) ending.push_back(signal);
  std::sort(expected.begin(), expected.end());
  std::sort(ending.begin(), ending.end());
  EXPECT_EQ(ending, expected);
  for (int signal : ending) {
    Outcome outcome = sendWhileHeld({signal}, false);
    EXPECT_EQ(outcome.written, "1") << signal;
    EXPECT_TRUE(endedBy(outcome, signal)) << signal;
  }
}

TEST(TerminationSignals, StopWaitsAndTheRunGoesOnWhenContinued) {
  Outcome outcome = sendWhileHeld({SIGTSTP}, false);
  EXPECT_EQ(outcome.written, "12");
  EXPECT_TRUE(endedNormally(outcome));
}

// A stop that comes first does not make the run forget the end that follows.
TEST(TerminationSignals, EverySignalOfTheHoldTakesEffect) {
  Outcome outcome = sendWhileHeld({SIGTSTP, SIGUSR1}, false);
  EXPECT_EQ(outcome.written, "1");
  EXPECT_TRUE(endedBy(outcome, SIGUSR1));
}

TEST(TerminationSignals, IgnoredAtStartStayIgnored) {
  for (int signal : {SIGHUP, SIGUSR1}) {
    Outcome outcome = sendWhileHeld({signal}, true);
    EXPECT_EQ(outcome.written, "12") << signal;
    EXPECT_TRUE(endedNormally(outcome)) << signal;
  }
}

}  // namespace
