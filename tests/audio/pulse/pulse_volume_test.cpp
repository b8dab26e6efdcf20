// The program's left and right values on the server's channel layouts, and
// the amplitude fraction a value stands for.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/pulse/pulse_volume.h"

namespace {

pa_channel_map Layout(std::initializer_list<pa_channel_position_t> Positions) {
  pa_channel_map map;
  pa_channel_map_init(&map);
  for (pa_channel_position_t p : Positions)
    map.map[map.channels++] = p;
  return map;
}

TEST(PulseVolume, ValueIsTheFractionOfFullAmplitudeTheServerLeaves) {
  for (int32_t value : {0, 1, 8192, 35535, 65534, 65535}) {
    SCOPED_TRACE(value);
    const pa_volume_t volume = ServerVolume(value);
    // The server's own conversion back to an amplitude factor.
    EXPECT_NEAR(pa_sw_volume_to_linear(volume), value / 65535.0, 3e-5);
    // Near full scale one step of the server's volume is about 3 program units.
    EXPECT_NEAR(ProgramValue(volume), value, 2);
  }
  EXPECT_EQ(ServerVolume(65535), PA_VOLUME_NORM);
  EXPECT_EQ(ServerVolume(70000), PA_VOLUME_NORM);
  EXPECT_EQ(ServerVolume(-5), PA_VOLUME_MUTED);
  EXPECT_EQ(ProgramValue(PA_VOLUME_NORM * 3 / 2), 65535) << "above 100 % reads as full";
}

TEST(PulseVolume, LeftAndRightSpreadOverTheSidesOfEachLayout) {
  using P = pa_channel_position_t;
  const pa_volume_t low = ServerVolume(35535), full = PA_VOLUME_NORM;
  struct Case {
    const char *Name;
    pa_channel_map Map;
    int Channels;
    std::vector<pa_volume_t> Expected;  // for left 35535, right 65535
  };
  const std::vector<Case> cases = {
      {"mono", Layout({PA_CHANNEL_POSITION_MONO}), 1, {low}},
      {"stereo", Layout({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_FRONT_RIGHT}), 2,
       {low, full}},
      {"right first",
       Layout({PA_CHANNEL_POSITION_FRONT_RIGHT, PA_CHANNEL_POSITION_FRONT_LEFT}), 2, {full, low}},
      {"5.1",
       Layout({P(PA_CHANNEL_POSITION_FRONT_LEFT), P(PA_CHANNEL_POSITION_FRONT_RIGHT),
               P(PA_CHANNEL_POSITION_FRONT_CENTER), P(PA_CHANNEL_POSITION_LFE),
               P(PA_CHANNEL_POSITION_REAR_LEFT), P(PA_CHANNEL_POSITION_REAR_RIGHT)}),
       2,
       {low, full, full, full, low, full}},
      {"left only", Layout({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_LFE}), 1,
       {low, low}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(ControlChannels(c.Map), c.Channels);
    const std::vector<int32_t> values =
        c.Channels == 2 ? std::vector<int32_t>{35535, 65535} : std::vector<int32_t>{35535};
    const pa_cvolume volume = VolumeFor(values, c.Map);
    ASSERT_EQ(volume.channels, c.Map.channels);
    EXPECT_EQ(std::vector<pa_volume_t>(volume.values, volume.values + volume.channels), c.Expected);
    EXPECT_EQ(ValuesOf(volume, c.Map), values) << "read back as written";
  }
}

}  // namespace
