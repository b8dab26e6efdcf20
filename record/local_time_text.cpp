/*
 * Splits a millisecond count into whole seconds and a remainder, converts the seconds to local
 * time and prints both with the offset in force at that moment.
 */
#include "record/local_time_text.h"

#include <cstdio>
#include <ctime>

std::string LocalIsoTime(int64_t UnixMs) {
  // Floor division, so that a moment before 1970 keeps a positive fraction.
  int64_t seconds = UnixMs / 1000;
  int64_t millis = UnixMs % 1000;
  // -1 ms divides to 0 s and -1 ms, which becomes -1 s and 999 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const auto time = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&time, &local);
  const long offsetMinutes = local.tm_gmtoff / 60;
  // The sign is printed apart: -210 minutes gives "-03:30".
  const long offset = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02ld:%02ld",
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(millis), offsetMinutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}
