#include "audio/reconnect_trace.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Opened once, on first use, and kept for the process's life.
FILE *TraceFile() {
  static FILE *const file = [] () -> FILE * {
    const char *where = std::getenv("TZ4_TRACE_RECONNECT");
    if (!where || !*where || (where[0] == '0' && !where[1]))
      return nullptr;
    if (where[0] != '/')
      return stderr;
    FILE *opened = std::fopen(where, "a");
    if (opened)
      setvbuf(opened, nullptr, _IOLBF, 0);
    return opened;
  }();
  return file;
}

}  // namespace

bool ReconnectTraceOn() { return TraceFile() != nullptr; }

void TraceReconnectLine(const char *Format, ...) {
  FILE *file = TraceFile();
  if (!file)
    return;
  timeval now;
  gettimeofday(&now, nullptr);
  tm local;
  localtime_r(&now.tv_sec, &local);
  char line[512];
  int used = std::snprintf(line, sizeof line, "%02d:%02d:%02d.%03ld tz4 reconnect: ", local.tm_hour,
                           local.tm_min, local.tm_sec, static_cast<long>(now.tv_usec / 1000));
  va_list args;
  va_start(args, Format);
  std::vsnprintf(line + used, sizeof line - used - 1, Format, args);
  va_end(args);
  // One write per line: lines from the sound thread and the window's thread
  // do not interleave.
  std::fprintf(file, "%s\n", line);
  std::fflush(file);
}
