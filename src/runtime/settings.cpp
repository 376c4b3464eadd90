#include "runtime/settings.h"

#include "runtime/ascii.h"

namespace runtime {

namespace {

// Nothing reads the settings before main runs, so a plain object serves.
RunSettings settings;

}  // namespace

RunSettings& runSettings() { return settings; }

void SETCENTURY(std::string_view value) {
  if (sameFolded(value, "on")) runSettings().century = true;
  if (sameFolded(value, "off")) runSettings().century = false;
}

void setDateFormat(const std::string& format) { runSettings().dateFormat = format; }

}  // namespace runtime
