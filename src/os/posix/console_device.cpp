// POSIX side of the console: the controlling terminal stands in for the
// console window. Its contents cannot be read, so only changed cells are written.
#include "runtime/console_device.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "posix/console_text.h"
#include "posix/termination_signals.h"
#include "posix/transfer.h"
#include "runtime/errors.h"

namespace runtime {
namespace {

constexpr int kCursorReportTimeoutMs = 200;

int terminal = -1;


// Puts the decimal digits of a value of 0 or more at out.
char* putDecimal(char* out, int value) {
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

  bool showsAsItself(char16_t code) const override { return goesOutAsItself(code); }

  void putCells(int row, int column, const ConsoleCell* cells, int count, std::string_view text) override {
    char* out = room(kCursorSequenceLength + kTerminalCodeLength * static_cast<size_t>(count));
    if (!terminalAt(row, column)) out = putCursor(out, row, column);
    bool oneColumnEach = true;
    keep(putRun(out, cells, count, text, oneColumnEach));
    // After a character in the last column terminals differ: some wrap at
    // once, others wait for the next character.
    if (column + count < columns_ && oneColumnEach)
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
    // A failed console write is ignored.
    if (pendingLength_ > 0) writeAll(terminal, pending_.data(), pendingLength_);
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
    writeAll(terminal, "\x1b[6n", 4);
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
