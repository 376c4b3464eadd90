// How console codes go out to a terminal (POSIX side).
#include "posix/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runtime {
namespace {

TEST(TerminalCode, CellGraphicsAndReplacementForWhatATerminalWouldObeyOrCannotShow) {
  struct Case {
    char16_t code;
    char16_t sent;
  } cases[] = {
      {u'A', u'A'},
      {0x00, 0x2007},
      {0x01, 0x263A},
      {0x1B, 0x2190},  // ESC shows as its graphic, never starts a sequence
      {0x7F, 0x2302},
      {0x80, 0xFFFD},
      {0x9B, 0xFFFD},
      {0x9F, 0xFFFD},
      {0xA0, 0xA0},
      {0xD7FF, 0xD7FF},
      {0xD800, 0xFFFD},
      {0xDBFF, 0xFFFD},
      {0xDC00, 0xFFFD},
      {0xDFFF, 0xFFFD},
      {0xE000, 0xE000},
      {0xFFFD, 0xFFFD},
      {0xFFFE, 0xFFFD},
      {0xFFFF, 0xFFFD},
      {0x2190, 0x2190},  // a cell already in its shown form stays so
  };
  for (const Case& c : cases) EXPECT_EQ(terminalCode(c.code), c.sent) << std::hex << static_cast<int>(c.code);
}

TEST(TerminalCode, LatinGreekAndCyrillicGoOutAsThemselvesButNotMarksReplacedOrWideCodes) {
  for (char16_t code : {u' ', u'A', u'~', u'\u00A0', u'\u00E4', u'\u02FF', u'\u0370', u'\u03A9', u'\u0482', u'\u048A',
                        u'\u052F'})
    EXPECT_TRUE(goesOutAsItself(code)) << std::hex << static_cast<int>(code);
  for (char16_t code : {u'\u0000', u'\u001F', u'\u007F', u'\u0080', u'\u009F', u'\u00AD', u'\u0300', u'\u036F',
                        u'\u0483', u'\u0489', u'\u0530', u'\u263A', u'\u6771', u'\uFFFD'})
    EXPECT_FALSE(goesOutAsItself(code)) << std::hex << static_cast<int>(code);
}

// What goes out as itself is never replaced on the way.
TEST(TerminalCode, WhatGoesOutAsItselfKeepsItsCode) {
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    if (goesOutAsItself(static_cast<char16_t>(code))) {
      EXPECT_EQ(terminalCode(static_cast<char16_t>(code)), code) << std::hex << code;
    }
  }
}

std::string sentForCells(const std::u16string& codes, std::string_view text, bool& oneColumnEach) {
  std::vector<ConsoleCell> cells;
  for (char16_t code : codes) cells.push_back({code, kWritingColour});
  std::string out(kTerminalCodeLength * codes.size(), '?');
  oneColumnEach = true;
  char* end = putRun(out.data(), cells.data(), static_cast<int>(cells.size()), text, oneColumnEach);
  return std::string(out.data(), end);
}

TEST(TerminalText, RunsOfCellsGoOutAsTheirTerminalCodes) {
  struct Case {
    std::u16string codes;
    std::string sent;
    bool oneColumnEach;
  } cases[] = {
      {u"Hallo", "Hallo", true},
      {u"K\u00E4se \u03A9\u0416", "K\xC3\xA4se \xCE\xA9\xD0\x96", true},
      {u"a\u0085b", "a\xEF\xBF\xBD" "b", false},
      {u"e\u0301", "e\xCC\x81", false},
      {u"x\u00ADy", "x\xC2\xADy", false},
      {u"\u6771", "\xE6\x9D\xB1", false},
      {u"\u263A\u2302", "\xE2\x98\xBA\xE2\x8C\x82", false},
      {std::u16string(1, u'\0') + u"\x1B", "\xE2\x80\x87\xE2\x86\x90", false},  // cells set from outside
      {u"\xD800\xFFFF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
  };
  for (const Case& c : cases) {
    bool oneColumnEach = true;
    EXPECT_EQ(sentForCells(c.codes, {}, oneColumnEach), c.sent) << c.sent;
    EXPECT_EQ(oneColumnEach, c.oneColumnEach) << c.sent;
  }
}

// The grid gives a run its text only when every character in it goes out as itself.
TEST(TerminalText, RunWithItsTextGoesOutAsTheText) {
  bool oneColumnEach = false;
  EXPECT_EQ(sentForCells(u"K\u00E4se", "K\xC3\xA4se", oneColumnEach), "K\xC3\xA4se");
  EXPECT_TRUE(oneColumnEach);
}

TEST(TerminalText, ShowsTextAsConsoleCellsAndKeepsItsLineBreaks) {
  struct Case {
    std::string text;
    std::string sent;
  } cases[] = {
      {"Error BASE/2022  Argument error: ALLTRIM\r\n\r\nCalled from MAIN(28)\r\n",
       "Error BASE/2022  Argument error: ALLTRIM\r\n\r\nCalled from MAIN(28)\r\n"},
      {"a\nb", "a\nb"},
      {"k\x1b]0;PWNED\x07x.dbf", "k\u2190]0;PWNED\u2022x.dbf"},
      {"a\x1b[2Jb", "a\u2190[2Jb"},
      {"fake\rreal", "fake\u266Areal"},  // a CR alone would return over the text
      {"\t\b\x7f", "\u25CB\u25D8\u2302"},
      {std::string("a\0b", 3), "a\u2007b"},
      {"K\xC3\xA4se", "K\u00E4se"},
      {"\xC2\x9B" "2J", "\uFFFD2J"},
      {"\xC2\x85", "\uFFFD"},
      {"\x84", "\uFFFD"},             // a lone byte 84 reads as the code 84
      {"\xE4n", "\u2666n"},           // Latin-1 a-umlaut before n reads as the code 4
      {"\xF0\x9F\x98\x80", "\uF600"},  // the console keeps the low 16 bits
      {"\xED\xA0\x80", "\uFFFD"},
      {"\xED\xB0\x80", "\uFFFD"},
      {"\xED\xA0\x80" "A", "\uFFFDA"},
      {"\xED\xB0\x80\xED\xA0\x80", "\uFFFD\uFFFD"},  // low before high is no pair
      {"\xED\xA0\xBD\xED\xB8\x80", "\xF0\x9F\x98\x80"},  // a pair as the command line gives it
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(terminalText(c.text), c.sent) << c.text;
}

}  // namespace
}  // namespace runtime
