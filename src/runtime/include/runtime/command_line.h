#pragma once
// The command line, split into arguments, and the runtime switches that never
// reach the program.
#include <string>
#include <string_view>
#include <vector>

#include "runtime/ascii.h"

namespace runtime {

// Splits a command line: a double quote toggles quoting and is dropped (a
// pair alone makes an empty argument); blank, TAB, CR and LF outside quotes
// end an argument; a backslash has no special meaning.
std::vector<std::u16string> splitCommandLine(std::u16string_view line);

// The runtime's reserved option prefix: two hyphens, a tag and a colon.
inline constexpr char kReservedOptionTag[] = "zv";

// "//" followed by anything, or the reserved option prefix (tag in any case).
template <class CharT>
bool isRuntimeSwitch(std::basic_string_view<CharT> argument) {
  if (argument.size() >= 2 && argument[0] == '/' && argument[1] == '/') return true;
  return argument.size() >= 5 && argument[0] == '-' && argument[1] == '-' && argument[4] == ':' &&
         beginsWithFolded(argument.substr(2, 2), kReservedOptionTag);
}

// The arguments after argument 0 that are no runtime switches, in order.
template <class StringT>
std::vector<StringT> keptArguments(const std::vector<StringT>& all) {
  std::vector<StringT> kept;
  for (size_t i = 1; i < all.size(); ++i)
    if (!isRuntimeSwitch(std::basic_string_view<typename StringT::value_type>(all[i]))) kept.push_back(all[i]);
  return kept;
}

}  // namespace runtime
