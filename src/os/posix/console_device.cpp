// POSIX side of the console: the controlling terminal stands in for the
// console window. Its contents cannot be read, so only changed cells are written.
#include "runtime/console_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "posix/console_text.h"
#include "posix/termination_signals.h"
#include "runtime/errors.h"
#include "runtime/text_encoding.h"

namespace runtime {
namespace {

constexpr int kCursorReportTimeoutMs = 200;

int terminal = -1;

void writeAll(const char* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    ssize_t written = ::write(terminal, bytes + done, count - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a failed console write is ignored
    done += static_cast<size_t>(written);
  }
}

// Puts the decimal digits of a value of 0 or more at out.
char* putDecimal(char* out, int value) {
  if (value >= 0 && value < 100) {  // every row and column of a usual terminal
    if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
    *out++ = static_cast<char>('0' + value % 10);
    return out;
  }
  char digits[12];
  int count = 0;
  unsigned rest = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

// The longest cursor sequence: ESC [ and two numbers of up to ten digits.
constexpr size_t kCursorSequenceLength = 24;

// ESC [ row ; column H, counted from 1, put at out.
char* putCursor(char* out, int row, int column) {
  *out++ = '\x1b';
  *out++ = '[';
  out = putDecimal(out, row + 1);
  *out++ = ';';
  out = putDecimal(out, column + 1);
  *out++ = 'H';
  return out;
}

// Extra room after the bytes of a run of cells: printable ASCII is stored
// sixteen bytes at a time, even where fewer of them are kept.
constexpr size_t kBlockSlack = 16;

#ifdef __SSE2__
// The codes of sixteen cells, packed to bytes, and which of them are printable ASCII.
struct PackedCodes {
  __m128i bytes;
  unsigned printable;
};

PackedCodes packCodes(__m128i first, __m128i second, __m128i third, __m128i fourth) {
  const __m128i codeMask = _mm_set1_epi32(0xFFFF);
  const __m128i belowSpace = _mm_set1_epi8(0x1F);
  const __m128i deleteCode = _mm_set1_epi8(0x7F);
  // Saturating packs keep every code above 0xFF above 0x7E; signed
  // compares then count bytes from 0x80 on as below the blank.
  const __m128i bytes = _mm_packus_epi16(
      _mm_packs_epi32(_mm_and_si128(first, codeMask), _mm_and_si128(second, codeMask)),
      _mm_packs_epi32(_mm_and_si128(third, codeMask), _mm_and_si128(fourth, codeMask)));
  const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, belowSpace), _mm_cmplt_epi8(bytes, deleteCode));
  return {bytes, static_cast<unsigned>(_mm_movemask_epi8(printable))};
}
#endif

// Puts the codes of the cells from the start that hold printable ASCII, up
// to count, at out, one byte each, and returns how many there are. Lines are
// mostly such text, so with SSE2 sixteen cells are tested and packed at once,
// then the whole groups of four that are left; the last few go one by one.
int putPrintableCells(char* out, const ConsoleCell* cells, int count) {
  int done = 0;
#ifdef __SSE2__
  static_assert(sizeof(ConsoleCell) == 4, "a cell is its code in the low half of 32 bits");
  for (; count - done >= 16; done += 16) {
    const __m128i* block = reinterpret_cast<const __m128i*>(cells + done);
    const PackedCodes packed = packCodes(_mm_loadu_si128(block), _mm_loadu_si128(block + 1),
                                         _mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), packed.bytes);
    if (packed.printable != 0xFFFF) return done + __builtin_ctz(~packed.printable);
  }
  if (const int groups = (count - done) / 4) {
    // Code 0 past the groups, which ends the run.
    const __m128i* block = reinterpret_cast<const __m128i*>(cells + done);
    const __m128i none = _mm_setzero_si128();
    const PackedCodes packed = packCodes(_mm_loadu_si128(block), groups > 1 ? _mm_loadu_si128(block + 1) : none,
                                         groups > 2 ? _mm_loadu_si128(block + 2) : none, none);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), packed.bytes);
    const int printable = __builtin_ctz(~packed.printable);
    if (printable < 4 * groups) return done + printable;
    done += 4 * groups;
  }
#endif
  for (; done < count && cells[done].code >= 0x20 && cells[done].code < 0x7F; ++done)
    out[done] = static_cast<char>(cells[done].code);
  return done;
}

// The cells' codes at out as the terminal is sent them, 1 to 3 bytes each.
// A cell holds its code as it shows, so printable ASCII and the two-byte
// codes past the C1 controls go out as they are; the rest take the full rule.
// Clears allOneColumn when a code may not take exactly one column.
char* putCodes(char* out, const ConsoleCell* cells, int count, bool& allOneColumn) {
  int i = 0;
  while (true) {
    const int plain = putPrintableCells(out, cells + i, count - i);
    out += plain;
    i += plain;
    if (i == count) return out;
    const char16_t code = cells[i++].code;
    if (!takesOneColumn(code)) allOneColumn = false;
    out = code >= 0xA0 && code < 0x800 ? putUtf8(out, code) : putTerminalCode(out, code);
  }
}

// Collects what one text changes, so that it reaches the terminal in one write.
// It keeps track of where the terminal's cursor stands after the bytes it has
// sent and places the cursor only where the next bytes would land elsewhere.
class TerminalDevice : public ConsoleSink {
 public:
  void setSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }

  // The program before may have left attributes set (reverse, underline, a
  // colour). The console writes in light grey on black, which on a terminal
  // is its default colours, so they are reset; the reset goes out with the
  // first text.
  void resetAttributes() {
    static constexpr char kReset[] = "\x1b[0m";
    keep(std::copy_n(kReset, sizeof kReset - 1, room(sizeof kReset - 1)));
  }

  void putCells(int row, int column, const ConsoleCell* cells, int count, std::string_view text) override {
    char* out = room(kCursorSequenceLength + 3 * static_cast<size_t>(count) + kBlockSlack);
    if (!terminalAt(row, column)) out = putCursor(out, row, column);
    bool allOneColumn = true;
    char* written = text.empty() ? nullptr : putAsWritten(out, text);
    keep(written ? written : putCodes(out, cells, count, allOneColumn));
    // After a character in the last column terminals differ: some wrap at
    // once, others wait for the next character.
    if (column + count < columns_ && allOneColumn)
      terminalCursorIs(row, column + count);
    else
      terminalCursorUnknown();
  }

  // A line feed at the last row, so that the terminal keeps the row in its scrollback.
  void scrollUp() override {
    char* out = room(kCursorSequenceLength + 1);
    if (terminalKnown_ && terminalRow_ == rows_ - 1) {
      if (terminalColumn_ != 0) *out++ = '\r';
    } else {
      out = putCursor(out, rows_ - 1, 0);
    }
    *out++ = '\n';
    keep(out);
    terminalCursorIs(rows_ - 1, 0);
  }

  void setCursor(int row, int column) override {
    cursorRow_ = row;
    cursorColumn_ = column;
  }

  // The BEL byte follows the text in the same stream, so it sounds once that
  // text is shown. What a terminal does with the cursor meanwhile is its own.
  void beep() override {
    placeCursor();
    char* out = room(1);
    *out++ = '\a';
    keep(out);
    terminalCursorUnknown();
  }

  void endOfText() override {
    placeCursor();
    if (pendingLength_ > 0) writeAll(pending_.data(), pendingLength_);
    pendingLength_ = 0;
  }

 private:
  void placeCursor() {
    if (terminalAt(cursorRow_, cursorColumn_)) return;
    keep(putCursor(room(kCursorSequenceLength), cursorRow_, cursorColumn_));
    terminalCursorIs(cursorRow_, cursorColumn_);
  }

  bool terminalAt(int row, int column) const {
    return terminalKnown_ && terminalRow_ == row && terminalColumn_ == column;
  }
  void terminalCursorIs(int row, int column) {
    terminalKnown_ = true;
    terminalRow_ = row;
    terminalColumn_ = column;
  }
  void terminalCursorUnknown() { terminalKnown_ = false; }

  // Where up to count more bytes go; keep(end) then takes them.
  char* room(size_t count) {
    if (pending_.size() - pendingLength_ < count) pending_.resize(2 * (pendingLength_ + count));
    return pending_.data() + pendingLength_;
  }
  void keep(const char* end) { pendingLength_ = static_cast<size_t>(end - pending_.data()); }

  int columns_ = 80;
  int rows_ = 25;
  // Where the grid's cursor stands, to be shown at the end of the text.
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  // Where the terminal's cursor stands after the bytes sent so far. Unknown
  // at the start, where the cursor report may have been late or missing.
  bool terminalKnown_ = false;
  int terminalRow_ = 0;
  int terminalColumn_ = 0;
  std::vector<char> pending_;
  size_t pendingLength_ = 0;
};

TerminalDevice device;

bool holdsUnreadInput() {
  int unread = 0;
  return ioctl(terminal, FIONREAD, &unread) == 0 && unread > 0;
}

// Reads the answer to the cursor question up to its closing 'R', for at most
// kCursorReportTimeoutMs; false when it does not come in time.
bool readCursorReport(std::string& answer) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCursorReportTimeoutMs);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Past the deadline an answer that has already arrived still counts: a
    // busy machine may have kept the run from looking in time.
    pollfd wait = {terminal, POLLIN, 0};
    int ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char byte;
    ssize_t got = ::read(terminal, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    answer += byte;
    if (byte == 'R') return true;
  }
}

// Asks the terminal where its cursor stands (ESC [ 6 n); false when it does
// not answer in time or is not asked. Only the modes that keep the answer off
// the screen are changed, and only for the question. A run in the background
// is not asked, since changing the modes would stop it, nor is a terminal
// that holds unread input: those keys belong to the next program.
bool askCursorPosition(int& row, int& column) {
  if (tcgetpgrp(terminal) != getpgrp() || holdsUnreadInput()) return false;
  TerminationSignalsBlocked blocked;  // the modes are restored whatever arrives
  termios saved;
  if (tcgetattr(terminal, &saved) != 0) return false;
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  quiet.c_cc[VMIN] = 0;
  quiet.c_cc[VTIME] = 0;
  if (tcsetattr(terminal, TCSANOW, &quiet) != 0) return false;

  // With line editing on, only whole lines count as unread; now a started one does too.
  bool complete = false;
  std::string answer;
  if (!holdsUnreadInput()) {
    writeAll("\x1b[6n", 4);
    complete = readCursorReport(answer);
  }
  tcsetattr(terminal, TCSANOW, &saved);

  // Keys typed during the question may precede the answer.
  size_t start = answer.rfind("\x1b[");
  if (!complete || start == std::string::npos) return false;
  int answeredRow = 0;
  int answeredColumn = 0;
  if (std::sscanf(answer.c_str() + start, "\x1b[%d;%dR", &answeredRow, &answeredColumn) != 2) return false;
  row = answeredRow - 1;
  column = answeredColumn - 1;
  return true;
}

// The terminal's size in cells, when it gives one that a screen can show.
bool terminalSize(int& columns, int& rows) {
  constexpr int kLargestSide = 4096;  // any more would only cost the grid's memory
  winsize size = {};
  if (ioctl(terminal, TIOCGWINSZ, &size) != 0) return false;
  if (size.ws_col == 0 || size.ws_row == 0 || size.ws_col > kLargestSide || size.ws_row > kLargestSide) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

}  // namespace

// Ctrl+C, Ctrl+\ and Ctrl+Z change nothing from here on, as on the console,
// whose input mode makes them ordinary keys. A run stopped and resumed would
// draw at the positions that its grid remembers, which the screen no longer holds.
ConsoleGrid setUpConsoleDevice() {
  terminal = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (terminal < 0) unrecoverableFailure(kFailureConsole, "Can't allocate console (output)");
  signal(SIGINT, SIG_IGN);
  signal(SIGQUIT, SIG_IGN);
  signal(SIGTSTP, SIG_IGN);

  int columns = 80;
  int rows = 25;
  terminalSize(columns, rows);
  int cursorRow = rows - 1;
  int cursorColumn = 0;
  askCursorPosition(cursorRow, cursorColumn);

  device.setSize(columns, rows);
  device.resetAttributes();
  return ConsoleGrid(columns, rows, cursorRow, cursorColumn);
}

ConsoleSink& consoleDevice() { return device; }

}  // namespace runtime
