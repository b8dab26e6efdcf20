#pragma once
// A trace of how the sound-server connections find their server again: the
// connection's state changes, the retry timer's firings, each stream's state
// and each reopen. Off unless TZ4_TRACE_RECONNECT is set: "1" writes to
// stderr, a path (starting with '/') appends to that file, which keeps the
// lines apart from what the program itself says on stderr. Each line starts
// with the wall-clock time of day (HH:MM:SS.mmm), to be read beside a test
// server's own timed record. Safe from any thread; one branch when off.

#include <cstdarg>

bool ReconnectTraceOn();
void TraceReconnectLine(const char *Format, ...) __attribute__((format(printf, 1, 2)));

#define TRACE_RECONNECT(...)       \
  do {                             \
    if (ReconnectTraceOn())        \
      TraceReconnectLine(__VA_ARGS__); \
  } while (0)
