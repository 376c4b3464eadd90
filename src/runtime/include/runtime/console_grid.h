#pragma once
// The console's screen buffer as the run sees it: cells, cursor, and the
// writer that reads text as UTF-8 and hands its changes to a device.
#include <cstdint>
#include <string_view>
#include <vector>

namespace runtime {

// A cell holds a code in the form it shows in (see displayedCode).
struct ConsoleCell {
  char16_t code = u' ';
  // A byte: foreground in the low four bits, background in the high four.
  // Kept in 16 bits, as the console keeps it, so that a cell has no padding.
  uint16_t attribute = 7;
};

// Light grey on black: every written character and every row that scrolls in.
constexpr uint8_t kWritingColour = 7;

// Reads one character of UTF-8 at pos and moves pos past it. Never checks
// validity; keeps the low 16 bits of the code.
char16_t readUtf8Character(std::string_view text, size_t& pos);

// The character that a cell with this code shows.
char16_t displayedCode(char16_t code);

// Where the grid's changes go, in the order they happen.
class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  // True when the device shows a cell of this code as the code itself, one
  // column wide. Printable ASCII always shows so; the grid asks only of the
  // two-byte codes (0x80 to 0x7FF) that a cell shows as themselves.
  virtual bool showsAsItself(char16_t code) const = 0;
  // A run of cells in one row. When every cell of the run was put from the
  // text as its character itself, printable ASCII and well-formed two-byte
  // UTF-8 for which showsAsItself holds, text holds those bytes, the cells'
  // codes in UTF-8; otherwise it is empty.
  virtual void putCells(int row, int column, const ConsoleCell* cells, int count, std::string_view text) = 0;
  // The whole grid moved up by a row; the new bottom row is blanks in the writing colour.
  virtual void scrollUp() = 0;
  virtual void setCursor(int row, int column) = 0;
  // Everything put before is due on the screen before the tone.
  virtual void beep() = 0;
  // The text is written; everything put must be on the screen now.
  virtual void endOfText() = 0;
};

class ConsoleGrid {
 public:
  // A grid of blanks in the writing colour; the cursor is kept inside it.
  ConsoleGrid(int columns, int rows, int cursorRow, int cursorColumn);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }

  // A cell to be changed from outside: its row counts as holding text.
  ConsoleCell& cell(int row, int column);
  const ConsoleCell& cell(int row, int column) const;

  // Writes a line break (CR LF) and then the text at the cursor, and shows
  // them through the sink.
  void writeLine(std::string_view text, ConsoleSink& sink);

 private:
  void put(std::string_view text, ConsoleSink& sink);
  void putCharacter(char16_t code, ConsoleSink& sink);
  void putPlainBytes(std::string_view text, size_t& pos, ConsoleSink& sink);
  void backspace(ConsoleSink& sink);
  void nextRow(ConsoleSink& sink);
  void markChanged(int column, ConsoleSink& sink);
  void putChangedRun(ConsoleSink& sink);
  void flush(ConsoleSink& sink);
  size_t ringRow(int row) const;
  ConsoleCell* rowCells(int row);
  // The row's columns up to end count as holding text from now on.
  void noteUsed(int row, int end);

  int columns_;
  int rows_;
  int cursorRow_;
  int cursorColumn_;
  // Rows are kept as a ring: a scroll moves no cells (bench/README.md, "Fast paths kept").
  int topRow_ = 0;
  std::vector<ConsoleCell> cells_;
  std::vector<ConsoleCell> blankRow_;  // what a row that scrolls in holds
  // Per ring row, the columns from 0 on that may hold other cells than
  // blanks; a row that scrolls in is blanked only that far (bench/README.md).
  std::vector<int> usedColumns_;

  // The cells changed since the last flush: [runStart_, runEnd_) of the cursor's row.
  int runStart_ = 0;
  int runEnd_ = 0;
  // The text that the whole run was put from, or empty (see putCells).
  std::string_view runText_;
  int charactersSinceFlush_ = 0;
};

}  // namespace runtime
