/*
 * Runs sets of file entries through ReadRemoteSettings and checks the values to use and the number
 * of complaints, one for each refused entry. The last lines check that the text written for the
 * on/off switch is one the reader accepts.
 */
#include <gtest/gtest.h>

#include "settings/remote_settings.h"

TEST(RemoteSettings, OffOnLoopbackUnlessTheFileSaysOtherwiseAndABadEntryKeepsItsDefault) {
  struct Case {
    const char *Name;
    std::map<std::string, std::string> Entries;
    bool Enabled;
    uint16_t Port;
    std::string Address;
    size_t Complaints;
  };
  // Ports 0 and 65536 lie just outside the range 1 to 65535. The upper one must be refused before
  // it is narrowed to uint16_t, where it would wrap to 0. Blanks around a number are accepted, as
  // " 6000 " shows.
  const Case cases[] = {
      {"empty file", {}, false, 5025, "127.0.0.1", 0},
      {"all given",
       {{"remote/enabled", "true"}, {"remote/port", " 6000 "}, {"remote/address", "0.0.0.0"}},
       true, 6000, "0.0.0.0", 0},
      {"1 and an IPv6 loopback", {{"remote/enabled", "1"}, {"remote/address", "::1"}}, true, 5025,
       "::1", 0},
      {"switched off", {{"remote/enabled", "false"}}, false, 5025, "127.0.0.1", 0},
      {"port 0", {{"remote/port", "0"}}, false, 5025, "127.0.0.1", 1},
      {"port too large", {{"remote/port", "65536"}}, false, 5025, "127.0.0.1", 1},
      {"port with junk", {{"remote/port", "50x"}, {"remote/enabled", "yes"}}, false, 5025,
       "127.0.0.1", 2},
      // A host name would be looked up; the file names addresses only.
      {"host name and garbage",
       {{"remote/address", "example.org"}, {"remote/port", "-1"}}, false, 5025, "127.0.0.1", 2},
      {"address with a port", {{"remote/address", "127.0.0.1:80"}}, false, 5025, "127.0.0.1", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const RemoteSettingsReading reading = ReadRemoteSettings(c.Entries);
    EXPECT_EQ(reading.Values.Enabled, c.Enabled);
    EXPECT_EQ(reading.Values.Port, c.Port);
    EXPECT_EQ(reading.Values.Address, c.Address);
    EXPECT_EQ(reading.Complaints.size(), c.Complaints);
  }
  EXPECT_EQ(RemoteEnabledText(true), "true");
  // The complaints are checked, not the value: off is also the default, so a refused "false" would
  // give the same value.
  EXPECT_EQ(ReadRemoteSettings({{RemoteEnabledKey, RemoteEnabledText(false)}}).Complaints.size(), 0u);
}
