#pragma once
// What one client may cost the program. The defaults are the server's; tests
// make the times short.

#include <chrono>
#include <cstddef>
#include <cstdint>

struct ScpiServerLimits {
  int MaxClients = 4;
  // A longer line is thrown away whole (-223), without being kept.
  std::size_t MaxLineBytes = 4096;
  // A client that sends nothing for this long is closed.
  std::chrono::milliseconds IdleTimeout = std::chrono::minutes(10);
  // A query for the next buffer gives up (-240) when none comes in this
  // time: the sound is gone, say. A buffer takes about 0.18 s.
  std::chrono::milliseconds ReadingTimeout = std::chrono::seconds(5);
  // Answers a client has left unread beyond this close it: the program never
  // waits for a client, nor keeps its answers without bound.
  int64_t MaxUnreadAnswerBytes = 1 << 20;
  // Lines run in one go before others (the window, other clients) get their
  // turn, so a client sending thousands of queries cannot stall them.
  int LinesPerTurn = 64;
};
