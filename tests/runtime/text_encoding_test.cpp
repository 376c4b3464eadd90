/*
 * Tests two pairs of conversions. The first pair turns each UTF-16 code unit into its own UTF-8
 * sequence, lone surrogates included, so names round-trip unit for unit. The second pair is
 * standard UTF-16, which joins a surrogate pair into one four-byte sequence, and is the one used
 * for table fields. putUtf8 writes one code point into a buffer of kLongestUtf8 bytes and returns
 * how many bytes it wrote.
 */
#include "runtime/text_encoding.h"

#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(TextEncoding, UnitsToUtf8OneUnitAtATime) {
  EXPECT_EQ(utf16UnitsToUtf8(u"a\u00e4\u20ac"), "a\xC3\xA4\xE2\x82\xAC");
  // U+1F600 as a surrogate pair becomes two three-byte sequences.
  EXPECT_EQ(utf16UnitsToUtf8(u"\U0001F600"), "\xED\xA0\xBD\xED\xB8\x80");
}

TEST(TextEncoding, PutUtf8GivesEachLength) {
  const struct {
    char32_t code;
    std::string bytes;
  } cases[] = {{0x00, std::string(1, '\0')}, {0x7F, "\x7F"},  {0x80, "\xC2\x80"},
               {0x7FF, "\xDF\xBF"},         {0x800, "\xE0\xA0\x80"}, {0xD800, "\xED\xA0\x80"},
               {0xFFFF, "\xEF\xBF\xBF"},   {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const auto& c : cases) {
    char out[kLongestUtf8];
    // The returned length bounds the string, so the NUL case yields exactly one zero byte.
    EXPECT_EQ(std::string(out, putUtf8(out, c.code)), c.bytes) << std::hex << c.code;
  }
}

TEST(TextEncoding, UnitsRoundTripExactly) {
  // The last name starts with a lone high surrogate, which the standard conversion could not carry
  // but the unit-by-unit pair must give back unchanged.
  const std::u16string names[] = {u"foto.dbf", u"B\u00fcder\\\u00e4.DBF", u"\U0001F600.dbf",
                                  std::u16string(1, char16_t(0xD800)) + u"x"};
  for (const auto& name : names) EXPECT_EQ(utf8ToUtf16Units(utf16UnitsToUtf8(name)), name);
}

TEST(TextEncoding, StopsAtNulWhenAsked) {
  // With the flag set, conversion ends at the first NUL; without it the NUL is kept as a unit and
  // all five units come back.
  EXPECT_EQ(utf8ToUtf16Units(std::string("ab\0cd", 5), true), u"ab");
  EXPECT_EQ(utf8ToUtf16Units(std::string("ab\0cd", 5)).size(), 5u);
}

TEST(TextEncoding, StandardUtf16ForTableFields) {
  EXPECT_EQ(utf16ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(utf8ToUtf16("C:\\B\xC3\xA4r"), u"C:\\B\u00e4r");
}

}  // namespace
