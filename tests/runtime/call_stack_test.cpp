/*
 * Checks procedure levels counted from the innermost ProcFrame, and callStackLine's text for each.
 */
#include "runtime/call_stack.h"

#include <gtest/gtest.h>

using namespace runtime;

TEST(CallStack, LevelsFromTheInnermost) {
  ProcFrame main("MAIN", 10);
  main.line(49);
  {
    ProcFrame skip("DBSKIP");
    EXPECT_EQ(PROCNAME(0), "DBSKIP");
    EXPECT_EQ(callStackLine(0), "Called from DBSKIP(0)");
    EXPECT_EQ(callStackLine(1), "Called from MAIN(49)");
    // Past the outermost frame the name is empty.
    EXPECT_EQ(PROCNAME(2), "");
  }
  EXPECT_EQ(PROCNAME(0), "MAIN");
}
