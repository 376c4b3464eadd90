#include "runtime/console.h"

#include <optional>

#include "runtime/console_device.h"
#include "runtime/settings.h"

namespace runtime {
namespace {

std::optional<ConsoleGrid> grid;

bool startsWithFolded(const std::string& value, const char* word, size_t length) {
  if (value.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = value[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

void openConsole() { grid.emplace(setUpConsoleDevice()); }

void QOUT() { QOUT(std::string()); }

// Before openConsole there is no console to write into.
void QOUT(const std::string& text) {
  if (!runSettings().consoleOutput || !grid) return;
  grid->writeLine(text, consoleDevice());
}

bool SET_CONSOLE(bool on) {
  bool before = runSettings().consoleOutput;
  runSettings().consoleOutput = on;
  return before;
}

bool SET_CONSOLE(const std::string& value) {
  bool before = runSettings().consoleOutput;
  if (startsWithFolded(value, "on", 2)) runSettings().consoleOutput = true;
  if (startsWithFolded(value, "off", 3)) runSettings().consoleOutput = false;
  return before;
}

}  // namespace runtime
