#pragma once
// Run settings, fixed at start-up for the whole run.
#include <string>

namespace runtime {

struct RunSettings {
  bool exclusiveOpen = true;    // a table opened without a sharing request is exclusive
  bool deletedHidden = false;   // records marked as deleted are visited
  bool exactCompare = false;    // string tests follow the begins-with rule
  bool hardCommit = true;       // a commit flushes written files to disk
  bool century = false;         // four-digit years
  std::string dateFormat = "mm/dd/yy";
  bool consoleOutput = true;    // setting number 17
  std::string codePage;         // the run's text encoding, "UTF8" after the kit's start-up
  std::string errorLanguage = "EN";
};

RunSettings& runSettings();

// Sets four-digit years on or off from "on"/"off".
void __SETCENTURY(const std::string& value);

// SET of the date format, e.g. "dd.mm.yyyy".
void setDateFormat(const std::string& format);

// Begins-with rule of string tests with exact comparison off:
// a != b is false when a begins with b byte for byte.
bool notEqual(const std::string& a, const std::string& b);

}  // namespace runtime
