// Writes texts into the console the way QOUT does, through the terminal
// device or through a sink that places the cursor before every run of cells,
// every scroll and at the end of every text. An end-to-end test compares the
// two screens in a terminal emulator.
//
//   show_texts [--explicit] FILE
//
// FILE holds one text per line, in hex. After set-up the program sends
// ESC ] zv-start;ROW;COLUMN BEL with the grid's start cursor, and after every
// text ESC ] zv-text BEL; neither comes from the console's own bytes.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "posix/console_text.h"
#include "runtime/console_device.h"

namespace {

int terminal = -1;

void send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(terminal, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return;
    done += static_cast<size_t>(written);
  }
}

std::string cursorSequence(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The cells' codes as the terminal device sends them.
std::string encode(const runtime::ConsoleCell* cells, int count) {
  std::string out;
  char code[runtime::kTerminalCodeLength];
  for (int i = 0; i < count; ++i) out.append(code, runtime::putTerminalCode(code, cells[i].code));
  return out;
}

// Every run, every scroll and the end of every text placed explicitly.
class ExplicitPlacementSink : public runtime::ConsoleSink {
 public:
  explicit ExplicitPlacementSink(int rows) : rows_(rows) {}

  bool showsAsItself(char16_t code) const override { return runtime::goesOutAsItself(code); }
  void putCells(int row, int column, const runtime::ConsoleCell* cells, int count, std::string_view) override {
    pending_ += cursorSequence(row, column) + encode(cells, count);
    placed_ = false;
  }
  void scrollUp() override {
    pending_ += cursorSequence(rows_ - 1, 0) + "\n";
    placed_ = false;
  }
  void setCursor(int row, int column) override {
    row_ = row;
    column_ = column;
    placed_ = false;
  }
  void beep() override {
    place();
    pending_ += '\a';
  }
  void endOfText() override {
    place();
    send(pending_);
    pending_.clear();
  }

 private:
  void place() {
    if (!placed_) pending_ += cursorSequence(row_, column_);
    placed_ = true;
  }

  int rows_;
  int row_ = 0;
  int column_ = 0;
  bool placed_ = true;
  std::string pending_;
};

std::string fromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  bool explicitPlacement = argc == 3 && std::string(argv[1]) == "--explicit";
  if (argc != 2 && !explicitPlacement) {
    std::fprintf(stderr, "usage: show_texts [--explicit] FILE\n");
    return 2;
  }
  std::vector<std::string> texts;
  std::ifstream file(argv[argc - 1]);
  for (std::string line; std::getline(file, line);) texts.push_back(fromHex(line));

  runtime::ConsoleGrid grid = runtime::setUpConsoleDevice();
  terminal = ::open("/dev/tty", O_WRONLY | O_CLOEXEC);
  ExplicitPlacementSink explicitSink(grid.rows());
  runtime::ConsoleSink& sink = explicitPlacement ? explicitSink : runtime::consoleDevice();
  send("\x1b]zv-start;" + std::to_string(grid.cursorRow()) + ";" + std::to_string(grid.cursorColumn()) + "\a");
  for (const std::string& text : texts) {
    grid.writeLine(text, sink);
    send("\x1b]zv-text\a");
  }
  return 0;
}
