#pragma once
// Whether the program listens for remote control (SCPI over TCP), and where.
// Off unless asked for; on the loopback address unless the file names
// another, so that nothing outside this computer can drive the instrument
// by default.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RemoteSettings {
  bool Enabled = false;
  uint16_t Port = 5025;  // the usual port of SCPI over raw TCP
  std::string Address = "127.0.0.1";
};

inline constexpr const char *RemoteEnabledKey = "remote/enabled";
inline constexpr const char *RemotePortKey = "remote/port";
inline constexpr const char *RemoteAddressKey = "remote/address";

struct RemoteSettingsReading {
  RemoteSettings Values;
  // One line per entry that was not used, saying which and why.
  std::vector<std::string> Complaints;
};

// Entries missing from the map keep their defaults without a complaint; a bad
// one keeps its default and is named in a complaint.
RemoteSettingsReading ReadRemoteSettings(const std::map<std::string, std::string> &Entries);

// How the file holds the switch: "true" or "false".
std::string RemoteEnabledText(bool Enabled);
