#include "runtime/strings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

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
  // Trailing blanks of every count, on both sides of the eight-byte words
  // that the trim tests at a time; by value and in place.
  MaybeString kept;
  for (size_t blanks = 0; blanks <= 20; ++blanks) {
    const std::string values[] = {"\tC:\\x y" + std::string(blanks, ' '), std::string(blanks, ' '),
                                  "\t" + std::string(blanks, ' ')};
    const std::string trimmed[] = {"C:\\x y", "", ""};
    for (size_t i = 0; i < std::size(values); ++i) {
      EXPECT_EQ(ALLTRIM(values[i]), trimmed[i]) << blanks;
      kept = values[i];
      allTrim(kept);
      EXPECT_EQ(kept, trimmed[i]) << blanks;
    }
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
      // Long parts, and runs of separators between them.
      {"0123456789abcde\\0123456789abcde\\x", 3, "x"},
      {"0123456789abcdef\\\\\\0123456789abcdef", 2, "0123456789abcdef"},
      {std::string(15, '\\') + "a" + std::string(16, '\\') + "b", 2, "b"},
      {std::string(40, '\\'), 0, ""},
      {"C:\\" + std::string(30, 'x') + "\\" + std::string(20, 'y'), 3, std::string(20, 'y')},
  };
  // The part goes into a string kept from case to case, as the walk keeps it.
  std::string part = std::string(40, 'x');
  for (const Case& c : cases) {
    EXPECT_EQ(NUMTOKEN(c.value, '\\'), c.count) << c.value;
    token(c.value, '\\', c.count, part);
    EXPECT_EQ(part, c.last) << c.value;
  }
  token("a\\b\\c", '\\', 2, part);
  EXPECT_EQ(part, "b");
  token("C:\\" + std::string(30, 'x') + "\\y", '\\', 2, part);
  EXPECT_EQ(part, std::string(30, 'x'));
  token("a\\b", '\\', 3, part);
  EXPECT_EQ(part, "");
  token("a\\b", '\\', 0, part);
  EXPECT_EQ(part, "");
}

// Letters that tell every place apart, length bytes long.
std::string letters(size_t length) {
  std::string s;
  for (size_t i = 0; i < length; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// The parts between separators as a plain byte-by-byte scan finds them.
std::vector<std::string> partsOf(const std::string& s, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : s) {
    if (c != separator) {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

TEST(Strings, TokensAgreeWithAPlainScanAtEveryLength) {
  // Separators alone, in pairs and as a run to the end, at every place of
  // every length up to 40.
  std::string part;
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string single = letters(length);
      single[at] = '\\';
      std::string pair = single;
      if (at + 1 < length) pair[at + 1] = '\\';
      std::string run = single;
      for (size_t i = at; i < length; ++i) run[i] = '\\';
      for (const std::string& s : {single, pair, run}) {
        const std::vector<std::string> parts = partsOf(s, '\\');
        ASSERT_EQ(NUMTOKEN(s, '\\'), parts.size()) << s;
        for (size_t n = 1; n <= parts.size(); ++n) {
          token(s, '\\', n, part);
          EXPECT_EQ(part, parts[n - 1]) << s << " " << n;
        }
        token(s, '\\', parts.size() + 1, part);
        EXPECT_EQ(part, "") << s;
      }
    }
  }
}

// s with every from turned into to by charRepl.
std::string replaced(char from, char to, std::string s) {
  charRepl(from, to, s);
  return s;
}

TEST(Strings, CharReplTurnsSlashes) {
  EXPECT_EQ(replaced('/', '\\', "C:/a\\b/c"), "C:\\a\\b\\c");
  // A slash at every place of every length up to 40, and one at the end.
  for (size_t length = 1; length <= 40; ++length) {
    for (size_t at = 0; at < length; ++at) {
      std::string s = letters(length);
      s[at] = '/';
      s[length - 1] = '/';
      std::string turned = s;
      for (char& c : turned)
        if (c == '/') c = '\\';
      EXPECT_EQ(replaced('/', '\\', s), turned) << s;
    }
  }
  EXPECT_EQ(replaced('/', '\\', std::string(33, '/')), std::string(33, '\\'));
  EXPECT_EQ(replaced('/', '\\', ""), "");
  // The replacement already in the text stays as it is.
  EXPECT_EQ(replaced('a', 'b', letters(35)), "bbcdefghijklmnopqrstuvwxyzbbcdefghi");
}

TEST(Strings, EmptyText) {
  EXPECT_TRUE(isEmptyText(" \t\r\n"));
  EXPECT_FALSE(isEmptyText(" x "));
}

TEST(Strings, BeginsWithComparison) {
  EXPECT_FALSE(doesNotBeginWith(".DBF", ".DBF"));
  EXPECT_TRUE(doesNotBeginWith(".DB", ".DBF"));
  EXPECT_FALSE(doesNotBeginWith("C:NU", "C"));
  EXPECT_TRUE(doesNotBeginWith("", "\\"));
  EXPECT_FALSE(doesNotBeginWith("abc", ""));
}

}  // namespace
