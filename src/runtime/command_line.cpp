/*
 * Turns a command line into arguments in one pass, tracking whether a quote is open and whether an
 * argument has begun.
 */
#include "runtime/command_line.h"

namespace runtime {

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::u16string current;
  // An argument begins even with no text, so a "b c" "" gives a, b c and an empty argument.
  bool open = false;
  bool quoted = false;
  for (char16_t unit : line) {
    if (unit == u'"') {
      quoted = !quoted;
      open = true;
    } else if (!quoted && (unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n')) {
      if (open) arguments.push_back(current);
      current.clear();
      open = false;
    } else {
      current += unit;
      open = true;
    }
  }
  if (open) arguments.push_back(current);
  return arguments;
}

}  // namespace runtime
