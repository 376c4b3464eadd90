#pragma once
// The OS side of the console: its set-up and the device that puts the grid's
// changes on the screen.
#include "runtime/console_grid.h"

namespace runtime {

// Runs the console set-up and gives the grid as the console holds it at the
// start. A console that cannot be had ends the run as unrecoverable failure.
ConsoleGrid setUpConsoleDevice();

// The device, ready once setUpConsoleDevice has run.
ConsoleSink& consoleDevice();

}  // namespace runtime
