#include "runtime/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using runtime::keptArguments;
using runtime::splitCommandLine;

namespace {

std::vector<std::u16string> split(const std::u16string& line) { return splitCommandLine(line); }

TEST(SplitCommandLine, Cases) {
  struct Case {
    std::u16string line;
    std::vector<std::u16string> arguments;
  };
  const Case cases[] = {
      {u"zv a b c", {u"zv", u"a", u"b", u"c"}},
      {u"  zv\ta\r\nb  ", {u"zv", u"a", u"b"}},
      // A pair of quotes alone makes an empty argument.
      {u"zv \"\" b", {u"zv", u"", u"b"}},
      // A quote inside a word toggles quoting there and disappears.
      {u"zv ab\"c d\"e", {u"zv", u"abc de"}},
      // A backslash has no meaning, not even before a quote.
      {u"zv \"C:\\Neu Ordner\\\" x", {u"zv", u"C:\\Neu Ordner\\", u"x"}},
      {u"zv a\\\"b c\"", {u"zv", u"a\\b c"}},
      // A quote left open runs to the end.
      {u"zv \"a b", {u"zv", u"a b"}},
      {u"\"C:\\Program Files\\zv.exe\" t", {u"C:\\Program Files\\zv.exe", u"t"}},
      {u"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.line), c.arguments);
}

TEST(KeptArguments, DropsRuntimeSwitches) {
  std::vector<std::string> all = {"zv", "a.dbf", "//INFO", "pfad", "/", "//", "--ZV:x", "--zv:", "--xy:1", "neu"};
  std::vector<std::string> expected = {"a.dbf", "pfad", "/", "--xy:1", "neu"};
  EXPECT_EQ(keptArguments(all), expected);
}

TEST(KeptArguments, SwitchesOnlyLeaveNothing) {
  std::vector<std::u16string> all = split(u"zv //a //b --Zv:c");
  EXPECT_TRUE(keptArguments(all).empty());
}

}  // namespace
