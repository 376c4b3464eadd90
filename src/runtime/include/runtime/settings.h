#pragma once
// Run settings, fixed at start-up for the whole run.
#include <string>
#include <string_view>

namespace runtime {

struct RunSettings {
  bool exclusiveOpen = true;    // a table opened without a sharing request is exclusive
  bool hardCommit = true;       // a commit flushes written files to disk
  bool century = false;         // four-digit years
  std::string dateFormat = "mm/dd/yy";
  bool consoleOutput = true;    // setting number 17
};

RunSettings& runSettings();

// __SETCENTURY: four-digit years on or off from "on"/"off" in any case. A
// name with two leading underscores is reserved in C++, so it goes without them.
void SETCENTURY(std::string_view value);

// SET of the date format, e.g. "dd.mm.yyyy".
void setDateFormat(const std::string& format);

}  // namespace runtime
