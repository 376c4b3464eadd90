#pragma once
// Local date and time, and the timed wait.
#include <cstdint>
#include <string>

namespace runtime {

// DTOC(DATE()): today's local date in the run's date format.
std::string localDateText();

// TIME(): the local time of day as "hh:mm:ss".
std::string localTimeText();

// Waits the given milliseconds: reads the system clock, then sleeps in steps
// of 20 ms until the clock reaches the mark. Returns "".
std::string MILLISEC(long milliseconds);

// Local date as a Julian day number and time as milliseconds since midnight.
struct LocalStamp {
  uint32_t julianDay;
  uint32_t millisecondsOfDay;
};
LocalStamp localStamp();

}  // namespace runtime
