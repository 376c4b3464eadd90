#include "runtime/settings.h"

#include "runtime/ascii.h"

namespace runtime {

namespace {

// A plain object rather than one made on first use: the console asks for the
// settings at every line, and nothing reads them before the run starts.
RunSettings settings;

}  // namespace

RunSettings& runSettings() { return settings; }

void SETCENTURY(std::string_view value) {
  if (sameFolded(value, "on")) runSettings().century = true;
  if (sameFolded(value, "off")) runSettings().century = false;
}

void setDateFormat(const std::string& format) { runSettings().dateFormat = format; }

bool doesNotBeginWith(std::string_view a, std::string_view b) { return a.substr(0, b.size()) != b; }

}  // namespace runtime
