/*
 * Tests ConsoleGrid, which keeps a grid of cells and a cursor and turns each written line into
 * calls on a ConsoleSink: a line break first, then the text decoded from UTF-8, with control codes
 * shown as graphics while CR, LF, backspace and bell act. RecordingSink logs every call as one
 * line of text, so a test can compare the whole order of scrolls, puts, cursor moves, beeps and
 * the closing end call. Each put also checks that every cell carries the writing colour and that a
 * run's text, when given, decodes to exactly the run's codes. Cell contents are read back through
 * rowText.
 */
#include "runtime/console_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text_encoding.h"

namespace runtime {
namespace {

// Logs every call as one readable line; cell texts in UTF-8. It shows every
// code as itself but those in refused.
class RecordingSink : public ConsoleSink {
 public:
  // One entry per sink call in call order, such as "put 1,0 Hallo" or "cursor 1,5".
  std::vector<std::string> events;

  std::vector<bool> runsWithText;  // per put: whether it came with its text
  // Codes this sink says it cannot show as themselves; left empty, it shows every code as itself.
  std::u16string refused;

  // The grid asks this to decide whether a run may be handed its own text.
  bool showsAsItself(char16_t code) const override { return refused.find(code) == std::u16string::npos; }
  // Rebuilds the run's codes from the cells; when text comes along it must decode to those same
  // codes and hold only codes shown as themselves, so a wrong text fails the test at the put
  // itself.
  void putCells(int row, int column, const ConsoleCell* cells, int count, std::string_view text) override {
    std::u16string codes;
    for (int i = 0; i < count; ++i) {
      codes.push_back(cells[i].code);
      EXPECT_EQ(cells[i].attribute, kWritingColour);
    }
    if (!text.empty()) {
      EXPECT_EQ(utf8ToUtf16(text), codes) << "the text of a run";
      for (char16_t code : codes) EXPECT_TRUE(showsAsItself(code)) << "a code in the text of a run";
    }
    runsWithText.push_back(!text.empty());
    events.push_back("put " + std::to_string(row) + "," + std::to_string(column) + " " + utf16UnitsToUtf8(codes));
  }
  void scrollUp() override { events.push_back("scroll"); }
  void setCursor(int row, int column) override {
    events.push_back("cursor " + std::to_string(row) + "," + std::to_string(column));
  }
  void beep() override { events.push_back("beep"); }
  void endOfText() override { events.push_back("end"); }

  // Keeps only the put events, for tests about what was drawn rather than where the cursor went.
  std::vector<std::string> puts() const {
    std::vector<std::string> found;
    for (const std::string& event : events)
      if (event.rfind("put ", 0) == 0) found.push_back(event);
    return found;
  }
};

// readUtf8Character moves pos past however many bytes the character took, so the loop ends once
// pos reaches the end of the bytes.
std::u16string readAll(const std::string& bytes) {
  std::u16string codes;
  size_t pos = 0;
  while (pos < bytes.size()) codes.push_back(readUtf8Character(bytes, pos));
  return codes;
}

// Reads a whole row back, blanks included, so expected strings are exactly grid.columns()
// characters long.
std::string rowText(const ConsoleGrid& grid, int row) {
  std::u16string codes;
  for (int column = 0; column < grid.columns(); ++column) codes.push_back(grid.cell(row, column).code);
  return utf16UnitsToUtf8(codes);
}

// The lead byte alone says how many bytes follow, and continuation bits are shifted in without
// checks. E4 announces three bytes, but "n" is no continuation, so the character ends with the
// bits so far, 4, and "n" is read on its own; a lone continuation byte and FE or FF stand for
// themselves.
TEST(ConsoleUtf8, FirstByteDecidesAndBrokenSequencesEndEarly) {
  struct Case {
    std::string bytes;
    std::u16string codes;
  } cases[] = {
      {"\xC3\xA4", u"\u00E4"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xE4n", u"\u0004n"},                 // Latin-1 a-umlaut before n
      {std::string("\xFCr"), std::u16string(1, u'\0') + u"r"},
      {"\x84", u"\u0084"},
      {"\xF0\x9F\x98\x80", u"\uF600"},        // U+1F600 keeps its low 16 bits
      {"\xF4\x8F\xBF\xBF", u"\uFFFF"},
      {"\xFE\xFF", u"\u00FE\u00FF"},
      {"\xC0\x80", std::u16string(1, u'\0')},  // overlong forms pass
      {"\xED\xA0\x80", u"\xD800"},            // so do surrogates
      {"\xE2\x82", u"\u0082"},                // the end of the text ends the character
      {"\xF8\x81\x80\x80\x81x", u"\u0001x"},
      {"\xFD\xBF\xBF\xBF\xBF\xBF", u"\uFFFF"},
      {"Cr\xE8me", u"Cr\u0008me"},
  };
  for (const Case& c : cases) EXPECT_EQ(readAll(c.bytes), c.codes) << c.bytes;
}

// Codes 0 to 31 and 127 become the listed graphics, while 32, codes from 0x80 up and values like
// 0xF600 come back unchanged.
TEST(ConsoleDisplay, ControlCodesShowAsCodePage437Graphics) {
  struct Case {
    char16_t code;
    char16_t shown;
  } cases[] = {{0, 0x2007},     {1, 0x263A},    {4, 0x2666},     {7, 0x2022},       {9, 0x25CB},
               {10, 0x25D9},    {20, 0x00B6},   {27, 0x2190},    {31, 0x25BC},      {32, 32},
               {127, 0x2302},   {0x84, 0x84},   {0xF600, 0xF600}};
  for (const Case& c : cases) EXPECT_EQ(displayedCode(c.code), c.shown) << int(c.code);
}

// Ten columns, three rows, cursor at row 0, column 4: the line break goes to row 1, column 0, the
// text is put, the cursor follows to column 5, and end closes the write.
TEST(ConsoleGrid, LineBreakThenTextIsPutAndCursorFollows) {
  ConsoleGrid grid(10, 3, 0, 4);
  RecordingSink sink;
  grid.writeLine("Hallo", sink);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"cursor 1,0", "put 1,0 Hallo", "cursor 1,5", "end"}));
  EXPECT_EQ(rowText(grid, 1), "Hallo     ");
}

// At the bottom the line break scrolls, whatever the text does after it.
TEST(ConsoleGrid, LineBreakAtTheBottomScrollsBeforeTheText) {
  struct Case {
    std::string text;
    std::vector<std::string> events;
    std::string bottomRow;
  } cases[] = {
      {"", {"scroll", "cursor 2,0", "cursor 2,0", "end"}, "     "},
      {"Hallo", {"scroll", "cursor 2,0", "put 2,0 Hallo", "scroll", "cursor 2,0", "cursor 2,0", "end"}, "     "},
      {"\n", {"scroll", "cursor 2,0", "scroll", "cursor 2,0", "cursor 2,0", "end"}, "     "},
      {"\r", {"scroll", "cursor 2,0", "cursor 2,0", "cursor 2,0", "end"}, "     "},
      {"ab\bc", {"scroll", "cursor 2,0", "put 2,0 a ", "cursor 2,1", "put 2,1 c", "cursor 2,2", "end"}, "ac   "},
      {"abcdefgh",
       {"scroll", "cursor 2,0", "put 2,0 abcde", "scroll", "cursor 2,0", "put 2,0 fgh", "cursor 2,3", "end"},
       "fgh  "},
  };
  for (const Case& c : cases) {
    // Five columns, three rows, cursor in the last row, so the opening break scrolls at once;
    // "Hallo" fills the row and wraps, which scrolls again, while "abcdefgh" wraps after five and
    // leaves "fgh" with the cursor at column 3.
    ConsoleGrid grid(5, 3, 2, 3);
    RecordingSink sink;
    grid.writeLine(c.text, sink);
    EXPECT_EQ(sink.events, c.events) << c.text;
    EXPECT_EQ(rowText(grid, 2), c.bottomRow) << c.text;
  }
}

TEST(ConsoleGrid, BytesShowAsTheirDisplayedCodes) {
  struct Case {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"\xC3\xA4", "\u00E4"},
      {"\xE4n", "\u2666n"},
      {std::string("\xFCr"), "\u2007r"},
      {"\x84", "\u0084"},
      {"a\tb", "a\u25CBb"},
      {std::string("a\0b", 3), "a\u2007b"},
      {"\x7F", "\u2302"},
  };
  // Every decoded code goes through the display mapping: E4 before "n" reads as 4 and shows as its
  // graphic, and a lone 84 shows as 0x84.
  for (const Case& c : cases) {
    ConsoleGrid grid(10, 2, 0, 0);
    RecordingSink sink;
    grid.writeLine(c.bytes, sink);
    EXPECT_EQ(sink.puts(), std::vector<std::string>{"put 1,0 " + c.shown}) << c.bytes;
  }
}

// Printable ASCII goes in by blocks of sixteen bytes where SSE2 is built, and
// byte by byte elsewhere; any other byte at any place of a block, or past
// it, still takes its own cell. Whether the sink shows the two-byte
// characters as themselves changes nothing here.
TEST(ConsoleGrid, OtherBytesAmongPlainTextAtEveryPlace) {
  struct Case {
    std::string bytes;
    std::string shown;
  } others[] = {{"\x01", "\u263A"},     {"\x1F", "\u25BC"},     {"\x7F", "\u2302"}, {"\xC3\xA4", "\u00E4"},
                {"\xC2\x85", "\u0085"}, {"\xCC\x81", "\u0301"}, {"~", "~"}};
  // Each character follows 0 to 19 letters and is padded with blanks to 20 characters, so in 24
  // columns it lands at every offset of a sixteen-byte block and past it; the whole line must
  // still be one put leaving the cursor at column 20.
  for (const Case& other : others) {
    // Once with nothing refused and once with the three two-byte results refused, which changes
    // whether the run carries its text but not what is put.
    for (const std::u16string& refused : {std::u16string(), std::u16string(u"\u00E4\u0085\u0301")}) {
      for (size_t place = 0; place < 20; ++place) {
        ConsoleGrid grid(24, 2, 0, 0);
        RecordingSink sink;
        sink.refused = refused;
        std::string before(place, 'a');
        std::string after(19 - place, ' ');
        grid.writeLine(before + other.bytes + after, sink);
        EXPECT_EQ(sink.puts(), std::vector<std::string>{"put 1,0 " + before + other.shown + after}) << place;
        EXPECT_EQ(rowText(grid, 1), before + other.shown + after + "    ") << place;
        EXPECT_EQ(grid.cursorColumn(), 20);
      }
    }
  }
}

// Plain text changes only its own cells, whether the row holds text after it
// or blanks, and wherever in a block of sixteen bytes the plain bytes end.
TEST(ConsoleGrid, PlainTextChangesOnlyItsOwnCells) {
  const std::string text = "0123456789abcdefghijklmn";
  const std::string row = text + std::string(6, ' ');  // 30 columns
  const std::string controls(14, '\x01');
  // Fourteen graphics for code 1, one per byte of controls.
  const std::string shownControls = [] {
    std::string shown;
    for (int i = 0; i < 14; ++i) shown += "\u263A";
    return shown;
  }();
  struct Case {
    std::string before;  // written first, then a CR
    std::string text;
    std::string shown;
  } cases[] = {
      {"", "ab\x01", "ab\u263A" + std::string(27, ' ')},
      {"", "ab" + controls, "ab" + shownControls + std::string(14, ' ')},
      {"", "abc\xC3\xA4" + std::string(11, 'x') + "\x01", "abc\u00E4" + std::string(11, 'x') + "\u263A" + std::string(14, ' ')},
      {"", "abc\xC3\xA4" "de\xC3\xB6" + std::string(12, 'y'), "abc\u00E4de\u00F6" + std::string(12, 'y') + std::string(11, ' ')},
      {text, "XY\x01", "XY\u263A" + row.substr(3)},
      {text, "XY" + controls, "XY" + shownControls + row.substr(16)},
      {text, "XY\xC3\xA4" + std::string(14, 'z') + "\x01", "XY\u00E4" + std::string(14, 'z') + "\u263A" + row.substr(18)},
      {text.substr(0, 4), "ab" + controls, "ab" + shownControls + std::string(14, ' ')},
  };
  for (const Case& c : cases) {
    ConsoleGrid grid(30, 3, 0, 0);
    RecordingSink sink;
    // When before is set it fills row 1 first and the CR returns to column 0, so the new text
    // overwrites only its own cells and the rest of before must stay; row 2 stays blank because no
    // case wraps.
    grid.writeLine(c.before.empty() ? c.text : c.before + "\r" + c.text, sink);
    EXPECT_EQ(rowText(grid, 1), c.shown) << c.text;
    EXPECT_EQ(rowText(grid, 2), std::string(30, ' ')) << c.text;
  }
}

TEST(ConsoleGrid, TwoByteCharactersTakeOneCellUpToTheRowEndAndTheFlush) {
  struct Case {
    int columns;
    std::string bytes;
    std::vector<std::string> puts;
  } cases[] = {
      {5, "abc\xC3\xA4\xC3\xB6xy", {"put 1,0 abc\u00E4\u00F6", "put 2,0 xy"}},
      {5, "\xC3\xA4\xCE\xA9\xDF\xBF\xC2\x80z", {"put 1,0 \u00E4\u03A9\u07FF\u0080z"}},
      // Broken or overlong forms take the character's own round.
      {10, "a\xC3" "b\xC0\x80" "c\xC2", {"put 1,0 a\u2665b\u2007c\u263B"}},
      {1200, std::string(511, 'a') + "\xC3\xA4\xC3\xA4" "b", {"put 1,0 " + std::string(511, 'a') + "\u00E4", "put 1,512 \u00E4b"}},
  };
  // In "a\xC3" "b" the C3 ends at "b" with value 3 and shows as its graphic; C0 80 gives 0, and
  // the trailing C2 ends with the text at value 2. In the 1200-column case, 511 letters and one
  // two-byte character make 512 characters, so the flush puts the second one from column 512.
  for (const Case& c : cases) {
    for (const std::u16string& refused : {std::u16string(), std::u16string(u"\u00E4\u03A9\u0080")}) {
      ConsoleGrid grid(c.columns, 3, 0, 0);
      RecordingSink sink;
      sink.refused = refused;
      grid.writeLine(c.bytes, sink);
      EXPECT_EQ(sink.puts(), c.puts) << c.bytes;
    }
  }
}

// Printable ASCII and the two-byte characters that the sink shows as
// themselves are put as themselves; the sink checks that the text it is
// given holds the cells' codes.
TEST(ConsoleGrid, OnlyRunsPutWhollyAsTheTextsOwnCharactersComeWithTheText) {
  // Per put, whether the sink got the run's text: a refused code, a three-byte character or a
  // control graphic sends the run without it, and a backspace, CR or bell splits the line into
  // separate puts; 513 letters split at the 512-character flush.
  struct Case {
    int columns;
    std::string bytes;
    std::u16string refused;
    std::vector<bool> withText;
  } cases[] = {
      {10, "Hallo", u"", {true}},
      {5, "abcdefghijkl", u"", {true, true, true}},
      {10, "abc\xC3\xA4\xCE\xA9" "d", u"", {true}},
      {10, "abc\xC3\xA4\xCE\xA9" "d", u"\u03A9", {false}},
      {10, "\xCE\xA9" "abc", u"\u03A9", {false}},
      {5, "abcd\xCE\xA9" "efgh", u"\u03A9", {false, true}},
      {10, "\xC2\x85", u"", {true}},
      {10, "a\xE6\x9D\xB1", u"", {false}},
      {10, "ab\x01", u"", {false}},
      {10, "\x01" "ab", u"", {false}},
      {10, "ab\bc", u"", {false, true}},
      {10, "ab\rcd", u"", {true, true}},
      {10, "ab\acd", u"", {true, true}},
      {1200, std::string(513, 'a'), u"", {true, true}},
  };
  for (const Case& c : cases) {
    ConsoleGrid grid(c.columns, 3, 0, 0);
    RecordingSink sink;
    sink.refused = c.refused;
    grid.writeLine(c.bytes, sink);
    EXPECT_EQ(sink.runsWithText, c.withText) << c.bytes;
  }
}

// E8 announces three bytes, but "m" ends the character with value 8, a backspace: the cursor moves
// back over "r" and blanks that cell, so "me" is put from column 1 and the cursor ends at column
// 3.
TEST(ConsoleGrid, BackspaceFromLatin1GraveBlanksTheCellBefore) {
  ConsoleGrid grid(10, 2, 0, 0);
  RecordingSink sink;
  grid.writeLine("Cr\xE8me", sink);
  EXPECT_EQ(rowText(grid, 1), "Cme       ");
  EXPECT_EQ(grid.cursorColumn(), 3);
  EXPECT_EQ(sink.puts(), (std::vector<std::string>{"put 1,0 C ", "put 1,1 me"}));
}

// Cursor at row 0, column 2: the line break takes it to row 1, column 0, so the backspace wraps to
// the last column of row 0 and blanks the "x" there.
TEST(ConsoleGrid, BackspaceAtColumnZeroGoesToTheRowAboveButNotPastTheTopLeft) {
  ConsoleGrid grid(4, 3, 0, 2);
  RecordingSink sink;
  grid.cell(0, 3).code = u'x';
  grid.writeLine("\b", sink);
  EXPECT_EQ(grid.cursorRow(), 0);
  EXPECT_EQ(grid.cursorColumn(), 3);
  EXPECT_EQ(grid.cell(0, 3).code, u' ');
  EXPECT_EQ(sink.events, (std::vector<std::string>{"cursor 1,0", "put 0,3  ", "cursor 0,3", "cursor 0,3", "end"}));

  // The fifth backspace finds the cursor at the top left and changes nothing.
  ConsoleGrid topLeft(4, 2, 0, 0);
  for (int column = 0; column < 4; ++column) topLeft.cell(0, column).code = u'y';
  topLeft.cell(1, 3).code = u'z';
  RecordingSink quiet;
  // The line break puts the cursor at row 1, column 0; the first backspace already wraps to row 0,
  // so the next three blank row 0 leftward and the "z" in row 1 is never touched.
  topLeft.writeLine("\b\b\b\b\b", quiet);
  EXPECT_EQ(topLeft.cursorRow(), 0);
  EXPECT_EQ(topLeft.cursorColumn(), 0);
  EXPECT_EQ(rowText(topLeft, 0), "    ");
  EXPECT_EQ(rowText(topLeft, 1), "   z");
  EXPECT_EQ(quiet.puts(), (std::vector<std::string>{"put 0,3  ", "put 0,2  ", "put 0,1  ", "put 0,0  "}));
}

// CR returns to column 0 of the same row and LF moves down to column 0, so any mix of the two
// lands at the start of one row lower; C0 8A is an overlong LF and acts as one.
TEST(ConsoleGrid, CarriageReturnAndLineFeedAloneAndTogether) {
  struct Case {
    std::string text;
    int row, column;
  } cases[] = {{"ab\r", 1, 0}, {"ab\rc", 1, 1}, {"ab\n", 2, 0}, {"ab\r\n", 2, 0}, {"ab\n\r", 2, 0},
               {"ab\r\r\n", 2, 0}, {"ab\xC0\x8A", 2, 0}};
  for (const Case& c : cases) {
    ConsoleGrid grid(10, 5, 0, 0);
    RecordingSink sink;
    grid.writeLine(c.text, sink);
    EXPECT_EQ(grid.cursorRow(), c.row) << c.text;
    EXPECT_EQ(grid.cursorColumn(), c.column) << c.text;
  }
  // A CR that ends one text and an LF that starts the next are moves of
  // their own, with the next line break between them.
  ConsoleGrid grid(10, 5, 0, 3);
  RecordingSink sink;
  // From row 0 the first break goes to row 1 where the CR stays; the second break goes to row 2
  // and the LF on to row 3.
  grid.writeLine("\r", sink);
  grid.writeLine("\n", sink);
  EXPECT_EQ(grid.cursorRow(), 3);
}

// Filling all five columns wraps the cursor to row 2, so the empty line adds row 3 as a blank and
// "next" lands in row 4.
TEST(ConsoleGrid, LineAsWideAsTheGridIsFollowedByAnEmptyRow) {
  ConsoleGrid grid(5, 6, 0, 0);
  RecordingSink sink;
  grid.writeLine("abcde", sink);
  EXPECT_EQ(grid.cursorRow(), 2);
  EXPECT_EQ(grid.cursorColumn(), 0);
  grid.writeLine("", sink);
  grid.writeLine("next", sink);
  EXPECT_EQ(rowText(grid, 1), "abcde");
  EXPECT_EQ(rowText(grid, 2), "     ");
  EXPECT_EQ(rowText(grid, 3), "     ");
  EXPECT_EQ(rowText(grid, 4), "next ");
}

TEST(ConsoleGrid, PassingTheBottomScrollsTheWholeGrid) {
  // Starting in row 1, the break goes to the last row; the CR LF after "2b" scrolls, pushing the
  // row that held "0" off the top.
  ConsoleGrid grid(4, 3, 1, 0);
  grid.cell(0, 0).code = u'0';
  grid.cell(1, 0).code = u'1';
  grid.cell(2, 0).code = u'2';
  RecordingSink sink;
  grid.writeLine("2b\r\nxy", sink);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"cursor 2,0", "put 2,0 2b", "scroll", "cursor 2,0", "put 2,0 xy",
                                                  "cursor 2,2", "end"}));
  EXPECT_EQ(rowText(grid, 0), "1   ");
  EXPECT_EQ(rowText(grid, 1), "2b  ");
  EXPECT_EQ(rowText(grid, 2), "xy  ");
  EXPECT_EQ(grid.cell(2, 3).attribute, kWritingColour);

  // A wrap in the last row scrolls too, many times over.
  grid.writeLine("abcdefghijklmnopqrstuvwxyz01", sink);
  EXPECT_EQ(rowText(grid, 0), "uvwx");
  EXPECT_EQ(rowText(grid, 1), "yz01");
  EXPECT_EQ(rowText(grid, 2), "    ");
  EXPECT_EQ(grid.cursorRow(), 2);
  EXPECT_EQ(grid.cursorColumn(), 0);
}

// Only what rows hold is blanked when they scroll in again: cells set from
// outside, text, single characters, and cells a backspace blanked.
TEST(ConsoleGrid, RowsScrollInBlankWhateverTheyHeld) {
  ConsoleGrid grid(6, 3, 0, 0);
  // This cell has another attribute and must come back with kWritingColour once its row scrolls
  // away and in again.
  grid.cell(0, 5) = {u'Z', 0x1F};
  RecordingSink sink;
  grid.writeLine("ab\r\nx\x01\r\nabcdef", sink);  // the last row wraps, so the grid scrolls
  grid.writeLine("q\bw", sink);
  // Three more line breaks at the bottom scroll every earlier row off.
  for (int i = 0; i < 3; ++i) grid.writeLine("", sink);
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(rowText(grid, row), "      ") << row;
    for (int column = 0; column < 6; ++column) EXPECT_EQ(grid.cell(row, column).attribute, kWritingColour);
  }
}

// 1100 letters in a 1200-column row go out as puts of 512, 512 and 76, and the cursor moves to the
// end of each flushed put before the next one.
TEST(ConsoleGrid, LongRunIsFlushedEvery512Characters) {
  ConsoleGrid grid(1200, 2, 0, 0);
  RecordingSink sink;
  grid.writeLine(std::string(1100, 'a'), sink);
  EXPECT_EQ(sink.puts(), (std::vector<std::string>{"put 1,0 " + std::string(512, 'a'), "put 1,512 " + std::string(512, 'a'),
                                                  "put 1,1024 " + std::string(76, 'a')}));
  EXPECT_EQ(sink.events[2], "cursor 1,512");
}

// The bell flushes "ab" and moves the cursor before the beep, and "cd" continues at column 2
// because the bell takes no cell.
TEST(ConsoleGrid, BellPutsTheTextBeforeItThenSoundsAndTakesNoCell) {
  ConsoleGrid grid(10, 2, 0, 0);
  RecordingSink sink;
  grid.writeLine("ab\acd", sink);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"cursor 1,0", "put 1,0 ab", "cursor 1,2", "beep", "put 1,2 cd",
                                                  "cursor 1,4", "end"}));
}

// Row 9 and column 30 are held to the last row, 4, and the last column, 9, of a ten-column,
// five-row grid.
TEST(ConsoleGrid, StartCursorIsKeptInsideTheGrid) {
  ConsoleGrid grid(10, 5, 9, 30);
  EXPECT_EQ(grid.cursorRow(), 4);
  EXPECT_EQ(grid.cursorColumn(), 9);
}

}  // namespace
}  // namespace runtime
