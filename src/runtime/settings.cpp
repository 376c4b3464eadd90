#include "runtime/settings.h"

#include "runtime/ascii.h"

namespace runtime {

RunSettings& runSettings() {
  static RunSettings settings;
  return settings;
}

void SETCENTURY(std::string_view value) {
  if (sameFolded(value, "on")) runSettings().century = true;
  if (sameFolded(value, "off")) runSettings().century = false;
}

void setDateFormat(const std::string& format) { runSettings().dateFormat = format; }

bool doesNotBeginWith(std::string_view a, std::string_view b) { return a.substr(0, b.size()) != b; }

}  // namespace runtime
