// How console codes go out to a terminal (POSIX side).
#include "posix/console_text.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/text_encoding.h"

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

TEST(TerminalCode, OneColumnForLatinGreekAndCyrillicButNotForMarksOrWideCodes) {
  for (char16_t code : {u'A', u'~', u'\u00A0', u'\u00E4', u'\u02FF', u'\u0370', u'\u03A9', u'\u0482', u'\u048A', u'\u052F'})
    EXPECT_TRUE(takesOneColumn(code)) << std::hex << static_cast<int>(code);
  for (char16_t code : {u'\u001F', u'\u007F', u'\u0080', u'\u009F', u'\u00AD', u'\u0300', u'\u036F', u'\u0483', u'\u0489',
                        u'\u0530', u'\u6771', u'\uFFFD'})
    EXPECT_FALSE(takesOneColumn(code)) << std::hex << static_cast<int>(code);
}

// Every printable ASCII and two-byte character, alone and at every place of
// texts that span one block, a block and a bit, and several blocks. Whole
// lead bytes are refused, which costs the signs of U+00A0 to U+00BF, Greek
// U+0370 to U+037F and Cyrillic U+0480 to U+04BF and U+0500 to U+052F their
// quick road.
bool goesOutAsWritten(const std::string& text) {
  std::string out(text.size(), '?');
  char* end = putAsWritten(out.data(), text);
  if (end) {
    EXPECT_EQ(std::string(out.data(), end), text);
  }
  return end != nullptr;
}

TEST(TerminalText, GoesOutAsWrittenOnlyWhenEveryCharacterKeepsItsCodeInOneColumn) {
  for (char16_t code = 0x20; code < 0x800; ++code) {
    if (code == 0x7F) code = 0x80;
    const std::string character = utf16ToUtf8(std::u16string(1, code));
    const bool refusedLead = (code >= 0x80 && code < 0xC0) || (code >= 0x300 && code < 0x380) || (code >= 0x480 && code < 0x4C0) || code >= 0x500;
    EXPECT_EQ(goesOutAsWritten(character), !refusedLead) << std::hex << static_cast<int>(code);
    if (!refusedLead) {
      EXPECT_TRUE(terminalCode(code) == code && takesOneColumn(code)) << std::hex << static_cast<int>(code);
    }
    if (code != 0x80 && code != 0x300 && code != 0x489 && code != 0x5D0) continue;
    for (size_t length : {15u, 16u, 17u, 40u}) {
      for (size_t place = 0; place + character.size() <= length; ++place) {
        std::string text(length - character.size(), 'a');
        text.insert(place, character);
        EXPECT_FALSE(goesOutAsWritten(text)) << std::hex << static_cast<int>(code) << " at " << place << " of " << length;
      }
    }
  }
  EXPECT_TRUE(goesOutAsWritten(std::string(40, 'a') + "\xC3\xA4\xCE\xA9\xD0\x96"));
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
