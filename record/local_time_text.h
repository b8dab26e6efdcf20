#pragma once
// A moment as ISO 8601 local time with milliseconds and the offset from UTC,
// "2026-12-15T17:05:03.125+01:00": unambiguous also across a change of
// daylight-saving time, and read as a date and time by spreadsheets.

#include <cstdint>
#include <string>

// UnixMs: milliseconds since 1970-01-01 00:00 UTC. In the process's time zone.
std::string LocalIsoTime(int64_t UnixMs);
