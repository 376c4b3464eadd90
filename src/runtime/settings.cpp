#include "runtime/settings.h"

#include "runtime/strings.h"

namespace runtime {

RunSettings& runSettings() {
  static RunSettings settings;
  return settings;
}

void __SETCENTURY(const std::string& value) {
  std::string word = UPPER(value);
  if (word == "ON") runSettings().century = true;
  if (word == "OFF") runSettings().century = false;
}

void setDateFormat(const std::string& format) { runSettings().dateFormat = format; }

bool notEqual(const std::string& a, const std::string& b) {
  return !(a.size() >= b.size() && a.compare(0, b.size(), b) == 0);
}

}  // namespace runtime
