// The choice of device on the ALSA path, on the private server reached
// through ALSA's pulse plugin: the plugin is offered by name, a chosen PCM
// opens at once under the running stream, and a PCM that does not exist
// leaves the stream on "default" until it opens.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/alsa/alsa_pcm_in.h"
#include "tests/device/sound_server_tools.h"

TEST(AlsaDeviceChoice, AChosenPcmTakesTheRunningStreamAndAMissingOneLeavesItOnDefault) {
  REQUIRE_TEST_SOUND_SERVER();
  LinePlayer player(std::vector<int16_t>(2 * 44100 * 20, 1000));
  AlsaPcmIn in;
  int buffers = 0, changes = 0;
  in.OnBufferFilled = [&](void *, int32_t &) {
    ++buffers;
    return true;
  };
  in.OnDeviceChanged = [&] { ++changes; };

  const std::vector<TSoundDevice> offered = in.Devices();
  ASSERT_TRUE(std::any_of(offered.begin(), offered.end(),
                          [](const TSoundDevice &D) { return D.Name == "pulse"; }));
  EXPECT_FALSE(std::any_of(offered.begin(), offered.end(),
                           [](const TSoundDevice &D) { return D.Name == "null"; }))
      << "plugins that only wrap another device are not offered";

  ASSERT_TRUE(in.Start()) << in.ErrorText();
  EXPECT_EQ(in.DeviceInUse(), "default");
  in.ChooseDevice("pulse");
  EXPECT_EQ(in.DeviceInUse(), "pulse");
  EXPECT_EQ(in.DirectedDevice(), "pulse");
  EXPECT_EQ(changes, 1);
  const int before = buffers;
  EXPECT_TRUE(RunEventsUntil([&] { return buffers >= before + 3; }, 15));

  in.ChooseDevice("tz4_no_such_pcm");
  EXPECT_EQ(in.DeviceInUse(), "default");
  EXPECT_EQ(in.DirectedDevice(), "");
  EXPECT_EQ(changes, 2);
  const int onDefault = buffers;
  EXPECT_TRUE(RunEventsUntil([&] { return buffers >= onDefault + 3; }, 15));
  EXPECT_EQ(in.DeviceInUse(), "default") << "a missing PCM is looked for, not switched to";
}
