#include "runtime/console_grid.h"

#include <algorithm>

// Printable ASCII is scanned and stored sixteen bytes at a time where SSE2 is
// built (bench/README.md, "Fast paths kept"); the loops after the blocks do
// the same for what is left, and for everything where SSE2 is not built.
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace runtime {
namespace {

constexpr char16_t kCarriageReturn = 13;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kBackspace = 8;
constexpr char16_t kBell = 7;
constexpr int kCharactersPerFlush = 512;

// Code page 437's graphics for the codes 1 to 31.
constexpr char16_t kControlGraphics[32] = {
    0,      0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Printable ASCII: one byte, one cell, shown as it is on every device.
bool isPrintableAscii(char byte) { return byte >= 0x20 && byte < 0x7F; }

// A well-formed two-byte UTF-8 character at pos: a code from 0x80 to 0x7FF,
// which a cell shows as itself, in one cell.
bool isTwoByteCharacter(std::string_view text, size_t pos) {
  if (pos + 1 >= text.size()) return false;
  const unsigned char first = static_cast<unsigned char>(text[pos]);
  const unsigned char next = static_cast<unsigned char>(text[pos + 1]);
  return first >= 0xC2 && first <= 0xDF && (next & 0xC0) == 0x80;
}

char16_t twoByteCode(std::string_view text, size_t pos) {
  return static_cast<char16_t>((text[pos] & 0x1F) << 6 | (text[pos + 1] & 0x3F));
}

// The code of a two-byte character at pos that the sink shows as itself, or
// 0 when there is none. Such a character is put as printable ASCII is.
char16_t plainTwoByteCode(std::string_view text, size_t pos, const ConsoleSink& sink) {
  if (!isTwoByteCharacter(text, pos)) return 0;
  const char16_t code = twoByteCode(text, pos);
  return sink.showsAsItself(code) ? code : 0;
}

#ifdef __SSE2__
// Bit i set when byte i of the sixteen at bytes is printable ASCII.
unsigned printableMask(const char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // Signed compares: bytes from 0x80 on count as below the blank.
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(block, _mm_set1_epi8(0x1F)),
                                          _mm_cmplt_epi8(block, _mm_set1_epi8(0x7F)));
  return static_cast<unsigned>(_mm_movemask_epi8(printable));
}

// Cells in the writing colour for sixteen bytes (widen16) or eight (widen8).
void widen16(ConsoleCell* out, const char* bytes) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_set1_epi16(kWritingColour);
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i low = _mm_unpacklo_epi8(block, zero);
  const __m128i high = _mm_unpackhi_epi8(block, zero);
  __m128i* const cells = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(cells, _mm_unpacklo_epi16(low, colour));
  _mm_storeu_si128(cells + 1, _mm_unpackhi_epi16(low, colour));
  _mm_storeu_si128(cells + 2, _mm_unpacklo_epi16(high, colour));
  _mm_storeu_si128(cells + 3, _mm_unpackhi_epi16(high, colour));
}

void widen8(ConsoleCell* out, const char* bytes) {
  const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i codes = _mm_unpacklo_epi8(block, _mm_setzero_si128());
  const __m128i colour = _mm_set1_epi16(kWritingColour);
  __m128i* const cells = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(cells, _mm_unpacklo_epi16(codes, colour));
  _mm_storeu_si128(cells + 1, _mm_unpackhi_epi16(codes, colour));
}
#endif

// How many of the length bytes from pos on are printable ASCII, up to the
// first that is not. With SSE2 the last few bytes are looked at as the end
// of a block that ends with them, when the text reaches back that far.
size_t printableLength(std::string_view text, size_t pos, size_t length) {
  size_t done = 0;
#ifdef __SSE2__
  for (; done + 16 <= length; done += 16) {
    const unsigned mask = printableMask(text.data() + pos + done);
    if (mask != 0xFFFF) return done + static_cast<size_t>(__builtin_ctz(~mask));
  }
  const size_t left = length - done;
  const size_t end = pos + length;
  if (left > 0 && end >= 16) {
    const unsigned mask = printableMask(text.data() + end - 16) >> (16 - left);
    return done + static_cast<size_t>(__builtin_ctz(~mask));  // bit left of the mask is clear
  }
#endif
  while (done < length && isPrintableAscii(text[pos + done])) ++done;
  return done;
}

// Cells for count printable ASCII bytes. With SSE2, eight bytes or more go
// by blocks, and a block that would pass the end is moved back to end with
// it, storing some cells again.
void putPlainCells(ConsoleCell* out, const char* bytes, size_t count) {
#ifdef __SSE2__
  static_assert(sizeof(ConsoleCell) == 4, "a cell is its code, then its attribute, in 32 bits");
  if (count >= 16) {
    size_t done = 0;
    for (; done + 16 <= count; done += 16) widen16(out + done, bytes + done);
    if (done < count) widen16(out + count - 16, bytes + count - 16);
    return;
  }
  if (count >= 8) {
    widen8(out, bytes);
    widen8(out + count - 8, bytes + count - 8);
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) out[i] = {static_cast<char16_t>(bytes[i]), kWritingColour};
}

}  // namespace

char16_t readUtf8Character(std::string_view text, size_t& pos) {
  unsigned char first = static_cast<unsigned char>(text[pos++]);
  int further;
  unsigned code;
  if (first < 0xC0 || first >= 0xFE) return first;
  if (first < 0xE0) {
    further = 1;
    code = first & 0x1F;
  } else if (first < 0xF0) {
    further = 2;
    code = first & 0x0F;
  } else if (first < 0xF8) {
    further = 3;
    code = first & 0x07;
  } else if (first < 0xFC) {
    further = 4;
    code = first & 0x03;
  } else {
    further = 5;
    code = first & 0x01;
  }
  for (; further > 0 && pos < text.size(); --further) {
    unsigned char next = static_cast<unsigned char>(text[pos]);
    if ((next & 0xC0) != 0x80) break;
    code = (code << 6) | (next & 0x3F);
    ++pos;
  }
  return static_cast<char16_t>(code & 0xFFFF);
}

char16_t displayedCode(char16_t code) {
  if (code == 0) return 0x2007;
  if (code < 32) return kControlGraphics[code];
  if (code == 127) return 0x2302;
  return code;
}

ConsoleGrid::ConsoleGrid(int columns, int rows, int cursorRow, int cursorColumn)
    : columns_(columns),
      rows_(rows),
      cursorRow_(std::clamp(cursorRow, 0, rows - 1)),
      cursorColumn_(std::clamp(cursorColumn, 0, columns - 1)),
      cells_(static_cast<size_t>(columns) * static_cast<size_t>(rows)),
      blankRow_(static_cast<size_t>(columns)),
      usedColumns_(static_cast<size_t>(rows)) {}

size_t ConsoleGrid::ringRow(int row) const {
  int ring = topRow_ + row;
  if (ring >= rows_) ring -= rows_;
  return static_cast<size_t>(ring);
}

ConsoleCell* ConsoleGrid::rowCells(int row) { return &cells_[ringRow(row) * static_cast<size_t>(columns_)]; }

void ConsoleGrid::noteUsed(int row, int end) {
  int& used = usedColumns_[ringRow(row)];
  used = std::max(used, end);
}

ConsoleCell& ConsoleGrid::cell(int row, int column) {
  noteUsed(row, columns_);
  return rowCells(row)[column];
}

const ConsoleCell& ConsoleGrid::cell(int row, int column) const {
  const size_t at = ringRow(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
  return cells_[at];
}

void ConsoleGrid::writeLine(std::string_view text, ConsoleSink& sink) {
  nextRow(sink);  // the line break, as put takes CR LF
  flush(sink);
  put(text, sink);
  flush(sink);
  sink.endOfText();
}

void ConsoleGrid::put(std::string_view text, ConsoleSink& sink) {
  size_t pos = 0;
  while (pos < text.size()) {
    if (isPrintableAscii(text[pos]) || plainTwoByteCode(text, pos, sink) != 0) {
      putPlainBytes(text, pos, sink);
      continue;
    }
    char16_t code = readUtf8Character(text, pos);
    if (code == kCarriageReturn) {
      size_t afterNext = pos;
      if (pos < text.size() && readUtf8Character(text, afterNext) == kLineFeed) {
        pos = afterNext;
        nextRow(sink);
      } else {
        putChangedRun(sink);
        cursorColumn_ = 0;
      }
      flush(sink);
    } else if (code == kLineFeed) {
      nextRow(sink);
      flush(sink);
    } else if (code == kBackspace) {
      backspace(sink);
      flush(sink);
    } else if (code == kBell) {
      flush(sink);
      sink.beep();
    } else {
      putCharacter(code, sink);
    }
  }
}

// The same as putCharacter for each character, for as many printable ASCII
// bytes and plain two-byte characters from pos as reach the end of the row or
// the next flush. They show as themselves, one cell each, so they are stored
// without a character's own round (bench/README.md, "Fast paths kept"), and
// the run they make alone comes with its text.
void ConsoleGrid::putPlainBytes(std::string_view text, size_t& pos, ConsoleSink& sink) {
  const size_t room = static_cast<size_t>(std::min(columns_ - cursorColumn_, kCharactersPerFlush - charactersSinceFlush_));
  const size_t start = pos;
  ConsoleCell* const out = rowCells(cursorRow_) + cursorColumn_;
  size_t length = 0;
  while (length < room) {
    const size_t plain = std::min(text.size() - pos, room - length);
    const size_t stored = printableLength(text, pos, plain);
    putPlainCells(out + length, text.data() + pos, stored);
    pos += stored;
    length += stored;
    const char16_t code = length < room ? plainTwoByteCode(text, pos, sink) : 0;
    if (code == 0) break;
    out[length++] = {code, kWritingColour};
    pos += 2;
  }
  int count = static_cast<int>(length);
  noteUsed(cursorRow_, cursorColumn_ + count);

  const bool joinsRun = runEnd_ > runStart_ && cursorColumn_ >= runStart_ - 1 && cursorColumn_ <= runEnd_;
  markChanged(cursorColumn_, sink);
  runEnd_ = std::max(runEnd_, cursorColumn_ + count);
  if (!joinsRun) runText_ = text.substr(start, pos - start);
  charactersSinceFlush_ += count;
  cursorColumn_ += count;
  if (cursorColumn_ == columns_) {
    nextRow(sink);
    flush(sink);
  } else if (charactersSinceFlush_ >= kCharactersPerFlush) {
    flush(sink);
  }
}

void ConsoleGrid::putCharacter(char16_t code, ConsoleSink& sink) {
  rowCells(cursorRow_)[cursorColumn_] = {displayedCode(code), kWritingColour};
  noteUsed(cursorRow_, cursorColumn_ + 1);
  markChanged(cursorColumn_, sink);
  ++charactersSinceFlush_;
  if (cursorColumn_ == columns_ - 1) {
    nextRow(sink);
    flush(sink);
    return;
  }
  ++cursorColumn_;
  if (charactersSinceFlush_ >= kCharactersPerFlush) flush(sink);
}

void ConsoleGrid::backspace(ConsoleSink& sink) {
  if (cursorColumn_ > 0) {
    --cursorColumn_;
  } else {
    if (cursorRow_ == 0) return;
    putChangedRun(sink);
    --cursorRow_;
    cursorColumn_ = columns_ - 1;
  }
  rowCells(cursorRow_)[cursorColumn_] = {u' ', kWritingColour};
  markChanged(cursorColumn_, sink);
}

void ConsoleGrid::nextRow(ConsoleSink& sink) {
  putChangedRun(sink);
  cursorColumn_ = 0;
  if (cursorRow_ < rows_ - 1) {
    ++cursorRow_;
    return;
  }
  // The top row becomes the bottom one, blanked.
  int& used = usedColumns_[ringRow(0)];
  std::copy(blankRow_.begin(), blankRow_.begin() + used, rowCells(0));
  used = 0;
  if (++topRow_ == rows_) topRow_ = 0;
  sink.scrollUp();
}

// The run only ever grows by a neighbouring cell; anything else starts a new run.
void ConsoleGrid::markChanged(int column, ConsoleSink& sink) {
  if (runEnd_ > runStart_ && (column < runStart_ - 1 || column > runEnd_)) putChangedRun(sink);
  runText_ = {};
  if (runEnd_ == runStart_) {
    runStart_ = column;
    runEnd_ = column + 1;
    return;
  }
  runStart_ = std::min(runStart_, column);
  runEnd_ = std::max(runEnd_, column + 1);
}

void ConsoleGrid::putChangedRun(ConsoleSink& sink) {
  if (runEnd_ == runStart_) return;
  sink.putCells(cursorRow_, runStart_, rowCells(cursorRow_) + runStart_, runEnd_ - runStart_, runText_);
  runStart_ = runEnd_ = 0;
  runText_ = {};
}

void ConsoleGrid::flush(ConsoleSink& sink) {
  putChangedRun(sink);
  sink.setCursor(cursorRow_, cursorColumn_);
  charactersSinceFlush_ = 0;
}

}  // namespace runtime
