#include "runtime/errors.h"

#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(Errors, DescriptionsOfTheGeneralCodes) {
  const struct {
    int genCode;
    const char* text;
  } cases[] = {
      {0, "Unknown error"},
      {8, "Operation too complex"},
      {9, ""},  // the gaps of the list have no text
      {10, ""},
      {11, "Memory low"},
      {18, "Alias already in use"},
      {19, ""},
      {21, "Open error"},
      {29, ""},
      {34, "Data width error"},
      {41, "Lock Failure"},
      {44, ""},
      {45, "Object destructor failure"},
      {50, "conditional"},
      {51, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorDescription(c.genCode), c.text) << c.genCode;
}

TEST(Errors, RecordsAllowWhatTheirRaiseAllows) {
  const struct {
    Allows allows;
    bool canDefault;
    bool canRetry;
    bool canSubstitute;
  } cases[] = {
      {Allows::Nothing, false, false, false},   {Allows::Default, true, false, false},
      {Allows::Retry, false, true, false},      {Allows::RetryOrDefault, true, true, false},
      {Allows::Substitute, false, false, true},
  };
  for (const auto& c : cases) {
    ErrorRecord error = makeError(kOpenError, 1001, "DBFNTX", c.allows);
    EXPECT_EQ(error.SEVERITY, kSeverityError);
    EXPECT_EQ(error.DESCRIPTION, "Open error");
    EXPECT_EQ(error.CANDEFAULT, c.canDefault);
    EXPECT_EQ(error.CANRETRY, c.canRetry);
    EXPECT_EQ(error.CANSUBSTITUTE, c.canSubstitute);
  }
}

}  // namespace
