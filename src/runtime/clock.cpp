/*
 * Reads the local clock and formats it: the date by the run's date format, the time as hh:mm:ss,
 * and a stamp of Julian day number plus milliseconds since midnight. It also holds the timed wait,
 * which polls the system clock.
 */
#include "runtime/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "runtime/ascii.h"
#include "runtime/settings.h"

namespace runtime {
namespace {

std::tm localNow(long* millis = nullptr) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The milliseconds come from the same clock reading as the seconds, so the stamp's parts agree.
  if (millis) {
    auto sinceEpoch = now.time_since_epoch();
    *millis = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
  }
  // One thread: the shared buffer of localtime is safe here.
  return *std::localtime(&seconds);
}

std::string twoDigits(int value) {
  char text[8];
  // Only the last two digits are kept, so a year of 1999 gives "99".
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

uint32_t julianDayNumber(int year, int month, int day) {
  // January and February get a = 1 and count as months 10 and 11 of the year before, so m is 0 for
  // March.
  int a = (14 - month) / 12;
  int y = year + 4800 - a;
  int m = month + 12 * a - 3;
  return static_cast<uint32_t>(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

}  // namespace

std::string localDateText() {
  std::tm now = localNow();
  const std::string& format = runSettings().dateFormat;
  std::string out;
  for (size_t i = 0; i < format.size();) {
    char c = lowerAscii(format[i]);
    // The format is read in runs of one letter, in either case: "DD.MM.YYYY" gives the day, ".",
    // the month, "." and the four-digit year. A run of any other byte is copied as it is.
    size_t run = 1;
    while (i + run < format.size() && lowerAscii(format[i + run]) == c) ++run;
    if (c == 'd') {
      out += twoDigits(now.tm_mday);
    } else if (c == 'm') {
      out += twoDigits(now.tm_mon + 1);
    } else if (c == 'y') {
      int year = now.tm_year + 1900;
      // A "yy" run gives two digits unless the century setting is on.
      out += (runSettings().century || run >= 4) ? std::to_string(year) : twoDigits(year);
    } else {
      out.append(format, i, run);
    }
    i += run;
  }
  return out;
}

std::string localTimeText() {
  std::tm now = localNow();
  return twoDigits(now.tm_hour) + ":" + twoDigits(now.tm_min) + ":" + twoDigits(now.tm_sec);
}

std::string MILLISEC(long milliseconds) {
  using std::chrono::system_clock;
  // A zero or negative wait returns at once; otherwise the wait may pass the mark by up to a sleep
  // step.
  auto mark = system_clock::now() + std::chrono::milliseconds(milliseconds);
  while (system_clock::now() < mark) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return "";
}

LocalStamp localStamp() {
  long millis = 0;
  std::tm now = localNow(&millis);
  // At 01:02:03 and 456 ms, this is (62 * 60 + 3) * 1000 + 456 = 3723456.
  uint32_t ms = static_cast<uint32_t>(((now.tm_hour * 60 + now.tm_min) * 60 + now.tm_sec) * 1000 + millis);
  return {julianDayNumber(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday), ms};
}

}  // namespace runtime
