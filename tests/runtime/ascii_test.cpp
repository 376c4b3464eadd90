/*
 * Checks case folding that touches only ASCII letters, for bytes and UTF-16 units alike, prefix
 * and whole-string comparisons under that folding, and which strings count as identifiers.
 */
#include "runtime/ascii.h"

#include <gtest/gtest.h>

using namespace runtime;

namespace {

TEST(Ascii, OnlyAsciiLettersFold) {
  EXPECT_EQ(upperAscii('a'), 'A');
  EXPECT_EQ(upperAscii('z'), 'Z');
  EXPECT_EQ(lowerAscii('A'), 'a');
  // Bytes beside the letters, UTF-8 bytes and UTF-16 letters beyond ASCII stay.
  for (char c : {'@', '[', '`', '{', '_', '1', '\xC3', '\xE4'}) {
    EXPECT_EQ(upperAscii(c), c) << int(c);
    EXPECT_EQ(lowerAscii(c), c) << int(c);
  }
  EXPECT_EQ(lowerAscii(u'Z'), u'z');
  EXPECT_EQ(upperAscii(u'\u00e4'), u'\u00e4');
}

TEST(Ascii, FoldedComparisons) {
  // The second argument is the prefix: an empty prefix matches any text, and a leading blank in
  // the text is not skipped.
  EXPECT_TRUE(beginsWithFolded(std::string_view("OFFen"), "off"));
  EXPECT_TRUE(beginsWithFolded(std::u16string_view(u"Zv"), "zv"));
  EXPECT_TRUE(beginsWithFolded(std::string_view("x"), ""));
  EXPECT_FALSE(beginsWithFolded(std::string_view("of"), "off"));
  EXPECT_FALSE(beginsWithFolded(std::string_view(" on"), "on"));
  EXPECT_TRUE(sameFolded("Foto.DBF", "FOTO.dbf"));
  // Trailing blanks count, so the lengths must match.
  EXPECT_FALSE(sameFolded("foto.dbf", "foto.dbf "));
  EXPECT_FALSE(sameFolded("\xC3\xA4", "\xC3\x84"));  // no folding beyond ASCII
}

TEST(Ascii, Identifiers) {
  // Good names start with a letter or underscore and go on with letters, digits or underscores; an
  // empty string, a leading digit, blanks, dashes, tabs and non-ASCII bytes fail.
  for (const char* good : {"PFAD", "_x", "a1_B2", "_"}) EXPECT_TRUE(isIdentifier(good)) << good;
  for (const char* bad : {"", "1A", "A B", "A-B", "\xC3\xA4", "A\t"}) EXPECT_FALSE(isIdentifier(bad)) << bad;
}

}  // namespace
