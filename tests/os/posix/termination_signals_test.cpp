// Termination signals wait for the write they arrive in.
#include "posix/termination_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

struct Outcome {
  std::string written;  // what the child wrote: "1" inside the held write, "2" after it
  int status = 0;
};

// In a child: the handlers, a signal sent to itself while signals are held,
// then the end of the hold.
Outcome sendWhileHeld(int signal, bool ignoredAtStart) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    ::close(out[0]);
    if (ignoredAtStart) ::signal(signal, SIG_IGN);
    runtime::deferTerminationSignals();
    {
      runtime::TerminationSignalsHeld held;
      kill(getpid(), signal);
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

TEST(TerminationSignals, TakeEffectWhenTheHeldWriteIsDone) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    Outcome outcome = sendWhileHeld(signal, false);
    EXPECT_EQ(outcome.written, "1") << signal;
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == signal) << signal;
  }
}

TEST(TerminationSignals, StopWaitsAndTheRunGoesOnWhenContinued) {
  Outcome outcome = sendWhileHeld(SIGTSTP, false);
  EXPECT_EQ(outcome.written, "12");
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
}

TEST(TerminationSignals, IgnoredAtStartStayIgnored) {
  Outcome outcome = sendWhileHeld(SIGHUP, true);
  EXPECT_EQ(outcome.written, "12");
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0);
}

}  // namespace
