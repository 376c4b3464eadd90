// Win32 side of the console: the process's own console, written cell by cell
// into its screen buffer. Calls that fail while writing are ignored.
#include "runtime/console_device.h"

#include <windows.h>

#include <vector>

#include "runtime/errors.h"
#include "runtime/process.h"

namespace runtime {
namespace {

HANDLE output = INVALID_HANDLE_VALUE;
HANDLE input = INVALID_HANDLE_VALUE;

// Ctrl+Break and the closing of the console are taken as handled; every
// other event goes on to the system.
BOOL WINAPI controlHandler(DWORD event) { return event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT; }

HANDLE openDevice(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

CHAR_INFO toCharInfo(const ConsoleCell& cell) {
  CHAR_INFO info;
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.code);
  info.Attributes = cell.attribute;
  return info;
}

class ScreenBufferDevice : public ConsoleSink {
 public:
  void setSize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
  }

  // A cell of the screen buffer shows any code as itself; the text of a run
  // is not needed, since the cells are written as they are.
  bool showsAsItself(char16_t) const override { return true; }

  void putCells(int row, int column, const ConsoleCell* cells, int count, std::string_view) override {
    buffer_.clear();
    for (int i = 0; i < count; ++i) buffer_.push_back(toCharInfo(cells[i]));
    SMALL_RECT region = {static_cast<SHORT>(column), static_cast<SHORT>(row), static_cast<SHORT>(column + count - 1),
                         static_cast<SHORT>(row)};
    WriteConsoleOutputW(output, buffer_.data(), {static_cast<SHORT>(count), 1}, {0, 0}, &region);
  }

  // The rows below the top one move up and the bottom row they leave is
  // filled; Wine refuses the form that moves the whole buffer above row 0.
  void scrollUp() override {
    SMALL_RECT kept = {0, 1, static_cast<SHORT>(columns_ - 1), static_cast<SHORT>(rows_ - 1)};
    SMALL_RECT whole = {0, 0, static_cast<SHORT>(columns_ - 1), static_cast<SHORT>(rows_ - 1)};
    CHAR_INFO blank = toCharInfo(ConsoleCell{u' ', kWritingColour});
    ScrollConsoleScreenBufferW(output, &kept, &whole, {0, 0}, &blank);
  }

  void setCursor(int row, int column) override {
    SetConsoleCursorPosition(output, {static_cast<SHORT>(column), static_cast<SHORT>(row)});
  }

  // The cells before it are already in the screen buffer.
  void beep() override { Beep(700, 164); }

  void endOfText() override {}

 private:
  int columns_ = 80;
  int rows_ = 25;
  std::vector<CHAR_INFO> buffer_;
};

ScreenBufferDevice device;

// The visible window's cells go into the grid at their place in the buffer.
void readVisibleWindow(const CONSOLE_SCREEN_BUFFER_INFO& info, ConsoleGrid& grid) {
  SMALL_RECT window = info.srWindow;
  int width = window.Right - window.Left + 1;
  int height = window.Bottom - window.Top + 1;
  if (width <= 0 || height <= 0) return;
  std::vector<CHAR_INFO> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
  if (!ReadConsoleOutputW(output, cells.data(), {static_cast<SHORT>(width), static_cast<SHORT>(height)}, {0, 0},
                          &window))
    return;
  for (int row = window.Top; row <= window.Bottom && row < grid.rows(); ++row)
    for (int column = window.Left; column <= window.Right && column < grid.columns(); ++column) {
      const CHAR_INFO& read = cells[static_cast<size_t>(row - info.srWindow.Top) * static_cast<size_t>(width) +
                                    static_cast<size_t>(column - info.srWindow.Left)];
      grid.cell(row, column) = {static_cast<char16_t>(read.Char.UnicodeChar), static_cast<uint8_t>(read.Attributes)};
    }
}

}  // namespace

ConsoleGrid setUpConsoleDevice() {
  if (environmentVariable("OSTYPE") == "msys") FreeConsole();
  AllocConsole();

  if (GetStdHandle(STD_INPUT_HANDLE) == INVALID_HANDLE_VALUE)
    unrecoverableFailure(kFailureConsole, "Can't allocate console");
  SetConsoleCtrlHandler(controlHandler, TRUE);

  output = openDevice(L"CONOUT$");
  if (output == INVALID_HANDLE_VALUE) unrecoverableFailure(kFailureConsole, "Can't allocate console (output)");
  input = openDevice(L"CONIN$");
  if (input == INVALID_HANDLE_VALUE) unrecoverableFailure(kFailureConsole, "Can't allocate console (input)");

  // A buffer whose size cannot be read is taken as the classic 80 by 25.
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  bool known = GetConsoleScreenBufferInfo(output, &info) && info.dwSize.X > 0 && info.dwSize.Y > 0;
  int columns = known ? info.dwSize.X : 80;
  int rows = known ? info.dwSize.Y : 25;
  ConsoleGrid grid(columns, rows, info.dwCursorPosition.Y, info.dwCursorPosition.X);
  if (known) readVisibleWindow(info, grid);
  device.setSize(columns, rows);

  SetConsoleMode(input, ENABLE_MOUSE_INPUT);
  return grid;
}

ConsoleSink& consoleDevice() { return device; }

}  // namespace runtime
