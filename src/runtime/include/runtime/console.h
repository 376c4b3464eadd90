#pragma once
// The console: text goes into the console's screen buffer at the cursor,
// never to the standard output stream.
#include <string>

namespace runtime {

// Set-up before MAIN: own console, control handler, output and input devices,
// the grid from the screen buffer, input mode. A console that cannot be had
// ends the run as unrecoverable failure 10001.
void openConsole();

// QOUT: a line break (CR LF), then the text, whose bytes go out as they are.
void QOUT();
void QOUT(const std::string& text);

// SET with 17: the console output switch. Returns the state before the call.
// "on"/"off" (by their first two or three letters, any case) switch it.
bool SET_CONSOLE(bool on);
bool SET_CONSOLE(const std::string& value);

}  // namespace runtime
