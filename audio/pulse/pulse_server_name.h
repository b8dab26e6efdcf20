#pragma once
// Which pulse server a client meets, named the same way whoever asks: two
// panels that would share one server's volumes must find that they do,
// whether their environments spell the server "unix:/run/user/1000/pulse/native",
// "/run/user/1000/pulse/native" or reach it through a linked folder.

#include <string>

// The server libpulse looks for when nothing else is configured, from the
// environment: PULSE_SERVER (its first entry), else the socket under
// PULSE_RUNTIME_PATH or XDG_RUNTIME_DIR, else under /run/user/UID.
std::string ExpectedServer();

// A server string as libpulse gives or takes it ("{machine}unix:/path",
// "unix:/path", "/path", "tcp:host:port"): a local socket becomes the
// canonical path of its folder and its own name (the socket itself may be
// missing while the server restarts); anything else stays as written.
std::string CanonicalServerName(const std::string &Server);
