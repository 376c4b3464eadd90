/*
 * Holds the run's one console grid and routes QOUT text into it, gated by the output switch that
 * SET_CONSOLE turns.
 */
#include "runtime/console.h"

#include <optional>

#include "runtime/ascii.h"
#include "runtime/console_device.h"
#include "runtime/settings.h"

namespace runtime {
namespace {

std::optional<ConsoleGrid> grid;

}  // namespace

void openConsole() { grid.emplace(setUpConsoleDevice()); }

void QOUT() { QOUT(std::string()); }

// Before openConsole there is no console to write into.
void QOUT(const std::string& text) {
  if (!runSettings().consoleOutput || !grid) return;
  grid->writeLine(text, consoleDevice());
}

bool SET_CONSOLE(std::string_view value) {
  bool before = runSettings().consoleOutput;
  // "On" and "ONE" switch output on, and "off" or "Offset" switch it off; "o" alone matches
  // neither, so the switch is left as it is.
  if (beginsWithFolded(value, "on")) runSettings().consoleOutput = true;
  else if (beginsWithFolded(value, "off")) runSettings().consoleOutput = false;
  return before;
}

}  // namespace runtime
