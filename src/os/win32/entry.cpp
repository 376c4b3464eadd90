// Win32 side of the process start: the command line is split here by the
// runtime's own rules, not by CommandLineToArgvW or the C runtime, whose
// backslash and quote rules differ.
#include <windows.h>

#include <string>
#include <vector>

#include "runtime/command_line.h"
#include "runtime/process.h"
#include "runtime/text_encoding.h"

namespace runtime {

std::vector<std::string> startProcess(int, char**) {
  std::u16string line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  std::vector<std::string> kept;
  for (const std::u16string& argument : keptArguments(splitCommandLine(line)))
    kept.push_back(utf16UnitsToUtf8(argument));
  return kept;
}

}  // namespace runtime
