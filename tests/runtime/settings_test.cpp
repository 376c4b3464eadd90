/*
 * Checks that SETCENTURY sets the shared century flag only for exactly "on" or "off" in any case;
 * longer, shorter or empty text leaves it as it was, unlike SET_CONSOLE, and the test restores it.
 */
#include "runtime/settings.h"

#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(Settings, CenturyByOnAndOffInAnyCase) {
  const bool saved = runSettings().century;
  const struct {
    const char* value;
    bool from;
    bool to;
  } cases[] = {{"on", false, true}, {"ON", false, true}, {"Off", true, false},
               {"onward", false, false}, {"of", true, true}, {"", true, true}};
  for (const auto& c : cases) {
    runSettings().century = c.from;
    SETCENTURY(c.value);
    EXPECT_EQ(runSettings().century, c.to) << c.value;
  }
  runSettings().century = saved;
}

}  // namespace
