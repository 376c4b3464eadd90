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
// would obey, for a lone UTF-16 surrogate, which has no UTF-8 form, and for
// the non-characters U+FFFE and U+FFFF, which some terminals draw in no column.
char16_t terminalCode(char16_t code);

// True when terminals draw the code one column wide: Latin, Greek and
// Cyrillic letters and signs. Wide, combining and other codes may take more
// or fewer columns.
bool takesOneColumn(char16_t code);

// UTF-8 text of printable ASCII and well-formed two-byte characters, put at
// out as it is when it can go to a terminal so, each character one column
// wide: when for every character terminalCode keeps the code and
// takesOneColumn holds. Returns the end, or null for text that cannot; then
// out holds any of its bytes. It decides by lead bytes, so a few characters
// that could are refused too.
char* putAsWritten(char* out, std::string_view text);

// The UTF-8 form of terminalCode(code) at out, 1 to 3 bytes; returns the end.
char* putTerminalCode(char* out, char16_t code);

// A whole text, read as the console reads it (readUtf8Character), for a
// terminal: its line breaks (CR LF, or LF alone) stay as they are, a high
// surrogate followed by a low one gives the character they stand for, and
// every other code goes out as putTerminalCode puts it.
std::string terminalText(std::string_view text);

}  // namespace runtime
