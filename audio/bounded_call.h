#pragma once
// A call into a sound library that can wait on a server for ever (a plugin
// waiting for the answer of a server that is stopped or gone) runs on a thread
// of its own while the caller waits a bounded time. A call that has not
// returned by then is abandoned: its thread goes on alone, so the call must
// own everything it uses (capture by value or through shared pointers) and
// must leave the caller's objects alone.

#include <chrono>
#include <functional>

// Runs Call on a fresh thread and waits at most Limit for it. True when it
// returned in time; false when it is still running (or, without a thread to
// run it on, never ran).
bool RunBounded(std::function<void()> Call, std::chrono::milliseconds Limit);

// How long the user-interface thread waits for one call into a mixer: well
// under half a second, yet long enough for a healthy server on a loaded
// machine.
constexpr std::chrono::milliseconds DeviceCallLimit{300};
// How long the opening of a device may take (a plugin connects to its server
// first, which takes longer than a setting).
constexpr std::chrono::milliseconds DeviceOpenLimit{450};
// How long closing a stream may take: its sound is dropped, nothing is waited
// for, so a healthy device closes in a few milliseconds.
constexpr std::chrono::milliseconds StreamCloseLimit{100};
