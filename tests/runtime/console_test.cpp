/*
 * Checks SET_CONSOLE against the shared runSettings().consoleOutput. Text beginning with "on" in
 * any case switches it on, and text beginning with "off" switches it off. Anything else leaves it
 * as it was, and the call returns the value it found before. Each test puts the setting back as it
 * was.
 */
#include "runtime/console.h"

#include <gtest/gtest.h>

#include "runtime/settings.h"

namespace runtime {
namespace {

// A leading blank, "o", "of", "no" and the empty text change nothing, whichever state they meet.
TEST(SetConsole, StringsSwitchByTheirFirstLettersInAnyCase) {
  struct Case {
    std::string value;
    bool from;
    bool to;
  } cases[] = {
      {"on", false, true},   {"ON", false, true},    {"oN!", false, true},  {"onward", false, true},
      {"off", true, false},  {"OFF", true, false},   {"Offen", true, false},
      {"o", false, false},   {"o", true, true},      {"of", true, true},    {"", true, true},
      {"of", false, false},  {" on", false, false},  {"yes", false, false}, {"no", true, true},
  };
  bool saved = runSettings().consoleOutput;
  for (const Case& c : cases) {
    runSettings().consoleOutput = c.from;
    EXPECT_EQ(SET_CONSOLE(c.value), c.from) << c.value;
    EXPECT_EQ(runSettings().consoleOutput, c.to) << c.value;
  }
  runSettings().consoleOutput = saved;
}

// With literals, as the run calls it.
TEST(SetConsole, LiteralsSwitchAndReturnTheStateBefore) {
  bool saved = runSettings().consoleOutput;
  runSettings().consoleOutput = true;
  EXPECT_TRUE(SET_CONSOLE("off"));
  EXPECT_FALSE(runSettings().consoleOutput);
  EXPECT_FALSE(SET_CONSOLE("on"));
  EXPECT_TRUE(runSettings().consoleOutput);
  runSettings().consoleOutput = saved;
}

}  // namespace
}  // namespace runtime
