#pragma once
// The console: text goes into the console's screen buffer at the cursor,
// never to the standard output stream.
#include <string>
#include <string_view>

namespace runtime {

// Set-up before MAIN: own console, control handler, output and input devices,
// the grid from the screen buffer, input mode. A console that cannot be had
// ends the run as unrecoverable failure 10001.
void openConsole();

// QOUT: a line break (CR LF), then the text, whose bytes go out as they are.
void QOUT();
void QOUT(const std::string& text);

// SET with 17 and a string: the console output switch. Returns the state
// before the call. The string switches it on by "on" and off by "off" (its
// first two or three letters, in any case); any other string leaves it.
bool SET_CONSOLE(std::string_view value);

}  // namespace runtime
