#pragma once
// How the console's codes look on a terminal: the display rules of console
// cells, in UTF-8, with nothing in them that a terminal would obey.
#include <string>
#include <string_view>

#include "runtime/console_grid.h"

namespace runtime {

// The longest UTF-8 form that putTerminalCode gives for one code.
constexpr size_t kTerminalCodeLength = 3;

// The rule for what goes to a terminal as itself: true when a terminal is
// sent the code unchanged (terminalCode keeps it) and draws it one column
// wide: printable ASCII and the Latin, Greek and Cyrillic letters and signs.
// C1 codes are replaced; the soft hyphen, combining marks, wide and other
// codes may take more or fewer columns. The terminal device answers
// ConsoleSink::showsAsItself with it.
bool goesOutAsItself(char16_t code);

// The code a terminal is sent for a console code: the graphic that a cell
// shows for it (displayedCode), and U+FFFD for a C1 control, which a terminal
// would obey, for a lone UTF-16 surrogate, which has no UTF-8 form, and for
// the non-characters U+FFFE and U+FFFF, which some terminals draw in no column.
char16_t terminalCode(char16_t code);

// The UTF-8 form of terminalCode(code) at out, 1 to 3 bytes; returns the end.
char* putTerminalCode(char* out, char16_t code);

// A run of cells at out as the terminal is sent it, at most
// kTerminalCodeLength bytes a cell; returns the end. The text that the grid
// gives with a run (ConsoleSink::putCells) goes out as it is, since all its
// characters go out as themselves (bench/README.md, "Fast paths kept").
// Without one every code goes out as putTerminalCode puts it, and
// oneColumnEach is cleared when a code does not go out as itself.
char* putRun(char* out, const ConsoleCell* cells, int count, std::string_view text, bool& oneColumnEach);

// A whole text, read as the console reads it (readUtf8Character), for a
// terminal: its line breaks (CR LF, or LF alone) stay as they are, a high
// surrogate followed by a low one gives the character they stand for, and
// every other code goes out as putTerminalCode puts it.
std::string terminalText(std::string_view text);

}  // namespace runtime
