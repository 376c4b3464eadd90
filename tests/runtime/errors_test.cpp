#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

using namespace runtime;

namespace {

// The descriptions that reports show; a code without a text, in a gap of the
// list or beyond it, shows none.
TEST(Errors, RecordsCarryTheDescriptionOfTheirCode) {
  const struct {
    ErrorRecord error;
    const char* description;
  } cases[] = {
      {makeError(kOpenError, 1001, "DBFNTX"), "Open error"},
      {makeError(kReadError, 1010, "DBFNTX"), "Read error"},
      {makeError(kCorruption, 1012, "DBFNTX"), "Corruption detected"},
      {makeError(kDataWidthError, 1021, "DBFNTX"), "Data width error"},
      {argumentError(2022, "ALLTRIM"), "Argument error"},
      {variableMissingError("PFAD"), "Variable does not exist"},
      {makeError(9, 0, "BASE"), ""},
      {makeError(19, 0, "BASE"), ""},
      {makeError(44, 0, "BASE"), ""},
      {makeError(51, 0, "BASE"), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.DESCRIPTION, c.description) << c.error.GENCODE;
    EXPECT_EQ(c.error.SEVERITY, kSeverityError) << c.error.GENCODE;
  }
  EXPECT_EQ(errorDescription(-1), "");
}

// A launch that ends the process writes the internal log of the current
// folder: each test runs in a folder of its own, with a handler of its own.
class LaunchTest : public test_support::TempFolderTest {
 protected:
  void SetUp() override {
    folder_.enter();
    previous_ = ERRORBLOCK(nullptr);
  }
  void TearDown() override { ERRORBLOCK(previous_); }

 private:
  ErrorHandler previous_ = nullptr;
};

ErrorAnswer answerGiven;
ErrorAnswer giveAnswer(const ErrorRecord&) { return answerGiven; }

const char* const kRecoveryFailure = "Unrecoverable error 9001: Error recovery failure";
const char* const kRecursionFailure = "Unrecoverable error 9003: Too many recursive error handler calls";

// What the failing operation does with the handler's answer, by what the
// record allows; an answer it does not allow ends the process with 9001.
TEST_F(LaunchTest, AnswerDecidesWithinWhatTheRecordAllows) {
  enum Expected { Ends, Substitutes, Retries, Defaults };
  const struct {
    Allows allows;
    const char* name;
  } allowances[] = {{Allows::Nothing, "Nothing"},
                    {Allows::Default, "Default"},
                    {Allows::Retry, "Retry"},
                    {Allows::RetryOrDefault, "RetryOrDefault"},
                    {Allows::Substitute, "Substitute"}};
  const struct {
    const char* name;
    ErrorAnswer answer;
    Expected byAllowance[5];
  } rows[] = {
      //                                 Nothing Default   Retry    RetryOrDefault Substitute
      {"no value", ErrorAnswer::none(), {Ends, Ends, Ends, Ends, Substitutes}},
      {"true", ErrorAnswer::ofLogical(true), {Ends, Ends, Retries, Retries, Substitutes}},
      {"false", ErrorAnswer::ofLogical(false), {Ends, Defaults, Ends, Defaults, Substitutes}},
      {"a number", ErrorAnswer::ofNumber(7), {Ends, Ends, Ends, Ends, Substitutes}},
  };
  ERRORBLOCK(giveAnswer);
  for (const auto& row : rows) {
    for (int i = 0; i < 5; ++i) {
      answerGiven = row.answer;
      const ErrorRecord error = makeError(kOpenError, 1001, "DBFNTX", allowances[i].allows);
      const Expected expected = row.byAllowance[i];
      SCOPED_TRACE(std::string("answer ") + row.name + ", record allows " + allowances[i].name);
      if (expected == Ends) {
        EXPECT_EXIT(launchError(error), testing::ExitedWithCode(1), kRecoveryFailure);
        continue;
      }
      const ErrorOutcome outcome = expected == Substitutes ? ErrorOutcome::Substitute
                                   : expected == Retries   ? ErrorOutcome::Retry
                                                           : ErrorOutcome::Default;
      ErrorResult result = launchError(error);
      EXPECT_EQ(result.outcome, outcome);
      // The answer comes back as the handler gave it: it may stand in for a result.
      EXPECT_EQ(result.value.kind, row.answer.kind);
      EXPECT_EQ(result.value.logical, row.answer.logical);
      EXPECT_EQ(result.value.number, row.answer.number);
    }
  }
}

TEST_F(LaunchTest, NoHandlerEndsTheProcess) {
  EXPECT_EXIT(launchError(makeError(kOpenError, 1001, "DBFNTX", Allows::RetryOrDefault)),
              testing::ExitedWithCode(1), kRecoveryFailure);
}

// A handler that raises again while it runs: each run nests one more, until
// runsWanted are active; then each answers that the failure may pass.
int runsWanted = 0;
int runsSeen = 0;
ErrorAnswer raiseAgain(const ErrorRecord& error) {
  if (++runsSeen < runsWanted) launchError(error);
  return ErrorAnswer::ofLogical(false);
}

TEST_F(LaunchTest, NestedHandlerRunsEndAtTheLimit) {
  const ErrorRecord error = makeError(kOpenError, 1001, "DBFNTX", Allows::Default);
  ERRORBLOCK(raiseAgain);
  runsWanted = kMaxHandlerRuns;
  runsSeen = 0;
  EXPECT_EQ(launchError(error).outcome, ErrorOutcome::Default);
  EXPECT_EQ(runsSeen, kMaxHandlerRuns);

  // Runs that have ended count no more: the same nesting is allowed again,
  // and one more run ends the process with 9003.
  runsSeen = 0;
  EXPECT_EQ(launchError(error).outcome, ErrorOutcome::Default);
  runsWanted = kMaxHandlerRuns + 1;
  runsSeen = 0;
  EXPECT_EXIT(launchError(error), testing::ExitedWithCode(1), kRecursionFailure);
}

TEST_F(LaunchTest, RunLeftByAnExceptionCountsNoMore) {
  const ErrorRecord error = makeError(kOpenError, 1001, "DBFNTX", Allows::Default);
  ERRORBLOCK([](const ErrorRecord&) -> ErrorAnswer { throw std::runtime_error("left"); });
  for (int i = 0; i <= kMaxHandlerRuns; ++i) EXPECT_THROW(launchError(error), std::runtime_error);
  ERRORBLOCK(raiseAgain);
  runsWanted = kMaxHandlerRuns;
  runsSeen = 0;
  EXPECT_EQ(launchError(error).outcome, ErrorOutcome::Default);
  EXPECT_EQ(runsSeen, kMaxHandlerRuns);
}

}  // namespace
