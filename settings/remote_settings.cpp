/*
 * Reads the remote control's switch, port and address from the settings entries, each on its own:
 * a missing entry keeps its default silently, and an unusable one keeps it with a complaint.
 */
#include "settings/remote_settings.h"

#include <arpa/inet.h>

#include <charconv>

namespace {

std::string Trimmed(const std::string &Text) {
  const auto first = Text.find_first_not_of(" \t\r\n");
  // A text of blanks alone has no first character to cut from and gives an empty string.
  if (first == std::string::npos)
    return {};
  return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

// A numeric IPv4 or IPv6 address; a host name would need a look-up that a
// settings file has no business asking for.
bool NumericAddress(const std::string &Text) {
  // Sixteen bytes hold an IPv6 address, the larger of the two results. inet_pton returns 1 only on
  // success.
  unsigned char bytes[16];
  return inet_pton(AF_INET, Text.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, Text.c_str(), bytes) == 1;
}

}  // namespace

RemoteSettingsReading ReadRemoteSettings(const std::map<std::string, std::string> &Entries) {
  RemoteSettingsReading reading;
  RemoteSettings &v = reading.Values;
  // Returns a pointer into Entries, or null when the key is missing, so an empty entry is still
  // seen as present.
  const auto text = [&](const char *Key) -> const std::string * {
    const auto entry = Entries.find(Key);
    return entry == Entries.end() ? nullptr : &entry->second;
  };
  if (const std::string *enabled = text(RemoteEnabledKey)) {
    const std::string t = Trimmed(*enabled);
    // The comparison is case-sensitive: "True" draws a complaint.
    if (t == "true" || t == "1")
      v.Enabled = true;
    else if (t != "false" && t != "0")
      reading.Complaints.push_back(std::string(RemoteEnabledKey) + " = \"" + *enabled +
                                   "\" is neither true nor false; remote control stays off");
  }
  if (const std::string *port = text(RemotePortKey)) {
    const std::string t = Trimmed(*port);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The range is checked before narrowing, since 70000 would wrap to 4464 as a uint16_t. Signs,
    // trailing text and an empty entry fail the first two tests.
    if (error == std::errc() && end == t.data() + t.size() && value >= 1 && value <= 65535)
      v.Port = static_cast<uint16_t>(value);
    else
      reading.Complaints.push_back(std::string(RemotePortKey) + " = \"" + *port +
                                   "\" is not a port from 1 to 65535; using 5025");
  }
  if (const std::string *address = text(RemoteAddressKey)) {
    const std::string t = Trimmed(*address);
    if (NumericAddress(t))
      v.Address = t;
    else
      reading.Complaints.push_back(std::string(RemoteAddressKey) + " = \"" + *address +
                                   "\" is not a numeric IP address; using 127.0.0.1");
  }
  return reading;
}

// Writes the words ReadRemoteSettings accepts; the two must change together.
std::string RemoteEnabledText(bool Enabled) { return Enabled ? "true" : "false"; }
