#pragma once
// How the console's codes look on a terminal: the display rules of console
// cells, in UTF-8, with nothing in them that a terminal would obey.
#include <string>
#include <string_view>

namespace runtime {

// The longest UTF-8 form that putTerminalCode gives for one code.
constexpr size_t kTerminalCodeLength = 3;

// The code a terminal is sent for a console code: the graphic that a cell
// shows for it (displayedCode), and U+FFFD for a C1 control, which a terminal
// would obey, and for a lone UTF-16 surrogate, which has no UTF-8 form.
char16_t terminalCode(char16_t code);

// The UTF-8 form of terminalCode(code) at out, 1 to 3 bytes; returns the end.
char* putTerminalCode(char* out, char16_t code);

// A whole text, read as the console reads it (readUtf8Character), for a
// terminal: its line breaks (CR LF, or LF alone) stay as they are, a high
// surrogate followed by a low one gives the character they stand for, and
// every other code goes out as putTerminalCode puts it.
std::string terminalText(std::string_view text);

}  // namespace runtime
