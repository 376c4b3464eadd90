// How console codes go out to a terminal (POSIX side).
#include "posix/console_text.h"

#include <gtest/gtest.h>

#include <string>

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
      {0x2190, 0x2190},  // a cell already in its shown form stays so
  };
  for (const Case& c : cases) EXPECT_EQ(terminalCode(c.code), c.sent) << std::hex << static_cast<int>(c.code);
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
