#include "runtime/strings.h"

#include <gtest/gtest.h>

#include "runtime/settings.h"

using namespace runtime;

namespace {

TEST(Strings, RightAndUpper) {
  EXPECT_EQ(RIGHT(std::string("foto.dbf"), 4), ".dbf");
  EXPECT_EQ(RIGHT(std::string("x"), 4), "x");
  EXPECT_EQ(RIGHT(std::nullopt, 1), "");
  EXPECT_EQ(UPPER("foto.Dbf \xC3\xA4z"), "FOTO.DBF \xC3\xA4Z");
}

TEST(Strings, AllTrimBytes) {
  EXPECT_EQ(ALLTRIM(std::string(" \t\r\nC:\\a b  ")), "C:\\a b");
  // Only blanks go at the end; a tab there stays.
  EXPECT_EQ(ALLTRIM(std::string("a\t ")), "a\t");
  EXPECT_EQ(ALLTRIM(std::string("\t\n\r ")), "");
  EXPECT_EQ(ALLTRIM(std::string("a\0\0", 3)), std::string("a\0\0", 3));
  EXPECT_EQ(RTRIM(" a \t  "), " a \t");
  // Trailing blanks of every count, over a field wider than a word.
  for (size_t blanks = 0; blanks <= 20; ++blanks) {
    EXPECT_EQ(ALLTRIM(std::string("\tC:\\x y") + std::string(blanks, ' ')), "C:\\x y") << blanks;
    EXPECT_EQ(ALLTRIM(std::string(blanks, ' ')), "") << blanks;
    EXPECT_EQ(ALLTRIM(std::string("\t") + std::string(blanks, ' ')), "") << blanks;
  }
}

TEST(Strings, TrimmedByDropsAtBothEndsOnly) {
  auto blankOrTab = [](char c) { return c == ' ' || c == '\t'; };
  EXPECT_EQ(trimmedBy(" \tPFAD\t ", blankOrTab), "PFAD");
  EXPECT_EQ(trimmedBy("A B", blankOrTab), "A B");
  EXPECT_EQ(trimmedBy("\rA\n", blankOrTab), "\rA\n");
  EXPECT_EQ(trimmedBy(" \t ", blankOrTab), "");
}

TEST(Strings, Tokens) {
  struct Case {
    std::string value;
    size_t count;
    std::string last;
  };
  const Case cases[] = {
      {"C:\\Archiv\\2019\\IMG_0001.JPG", 4, "IMG_0001.JPG"},
      {"IMG_0001.JPG", 1, "IMG_0001.JPG"},
      {"C:\\Archiv\\Urlaub\\", 3, "Urlaub"},
      {"\\\\server\\share\\a\\\\b.jpg", 4, "b.jpg"},
      {"C:", 1, "C:"},
      {"\\\\\\", 0, ""},
      {"", 0, ""},
      // Separators and parts across the sixteen-byte blocks the scan reads.
      {"0123456789abcde\\0123456789abcde\\x", 3, "x"},
      {"0123456789abcdef\\\\\\0123456789abcdef", 2, "0123456789abcdef"},
      {std::string(15, '\\') + "a" + std::string(16, '\\') + "b", 2, "b"},
      {std::string(40, '\\'), 0, ""},
      {"C:\\" + std::string(30, 'x') + "\\" + std::string(20, 'y'), 3, std::string(20, 'y')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NUMTOKEN(c.value, '\\'), c.count) << c.value;
    EXPECT_EQ(TOKEN(c.value, '\\', c.count), c.last) << c.value;
  }
  EXPECT_EQ(TOKEN("a\\b\\c", '\\', 2), "b");
  EXPECT_EQ(TOKEN("C:\\" + std::string(30, 'x') + "\\y", '\\', 2), std::string(30, 'x'));
  EXPECT_EQ(TOKEN("a\\b", '\\', 3), "");
}

TEST(Strings, CharReplTurnsSlashes) {
  EXPECT_EQ(CHARREPL("/", "C:/a\\b/c", "\\"), "C:\\a\\b\\c");
}

TEST(Strings, EmptyText) {
  EXPECT_TRUE(isEmptyText(" \t\r\n"));
  EXPECT_FALSE(isEmptyText(" x "));
}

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

TEST(Settings, BeginsWithComparison) {
  EXPECT_FALSE(doesNotBeginWith(".DBF", ".DBF"));
  EXPECT_TRUE(doesNotBeginWith(".DB", ".DBF"));
  EXPECT_FALSE(doesNotBeginWith("C:NU", "C"));
  EXPECT_TRUE(doesNotBeginWith("", "\\"));
  EXPECT_FALSE(doesNotBeginWith("abc", ""));
}

}  // namespace
