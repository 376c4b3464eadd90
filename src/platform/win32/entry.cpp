// Win32 side of the process entry: the command line is split here by the
// runtime's own rules, not by CommandLineToArgvW or the C runtime, whose
// backslash and quote rules differ.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/process.h"
#include "platform/startup.h"
#include "platform/text_encoding.h"

int main() {
  std::u16string line(reinterpret_cast<const char16_t*>(GetCommandLineW()));
  std::vector<std::u16string> all = platform::splitCommandLine(line);
  std::vector<std::string> kept;
  for (const std::u16string& argument : platform::keptArguments(all))
    kept.push_back(platform::utf16UnitsToUtf8(argument));
  platform::startRun(kept);
}
