// The program's left and right values on the server's channel layouts, and
// the amplitude fraction a value stands for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "audio/pulse/pulse_volume.h"

namespace {

// Checks the conversion between the program's 0 to 65535 channel values and the server's volumes,
// first for single numbers and then across channel layouts. Layout builds the map that each table
// case hands to the functions under test. The second test writes values through VolumeFor and
// reads them back through ValuesOf. The third fills a server volume by hand and asks ChannelVolume
// which entry drives program channel 0 (left) or 1 (right).
pa_channel_map Layout(std::initializer_list<pa_channel_position_t> Positions) {
  pa_channel_map map;
  // Leaves channels at 0, so the loop can use it as both append index and final count.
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
  // Out-of-range input is clamped: 70000 gives the same volume as 65535, and -5 gives silence.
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
    // How many program values the layout takes: 2 only when it has both a left and a right
    // position, otherwise 1.
    int Channels;
    std::vector<pa_volume_t> Expected;  // for left 35535, right 65535
  };
  // Volumes follow the position, not the index, so "right first" expects the pair swapped. Centre
  // and LFE belong to neither side and are expected at full here, while in "left only" the LFE
  // takes the single value.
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
    // Must hold before the next check, which reads as many entries as volume.channels says.
    ASSERT_EQ(volume.channels, c.Map.channels);
    EXPECT_EQ(std::vector<pa_volume_t>(volume.values, volume.values + volume.channels), c.Expected);
    // Exact equality works for these values: on the cubic scale 35535 lies at about 53440.96, and
    // the whole volume 53441 reads back within 0.1 of it. Other values may come back up to 2 off,
    // as the first test allows.
    EXPECT_EQ(ValuesOf(volume, c.Map), values) << "read back as written";
  }
}

// Which of the server's channel volumes the gain of a program channel is
// read from, and that the server's quantisation leaves 35535 within a step
// of value/65535.
TEST(PulseVolume, GainOfAChannelIsItsSidesServerVolume) {
  const pa_volume_t low = ServerVolume(35535), full = PA_VOLUME_NORM;
  const double lowGain = ServerGain(low);
  // One step of the server's volume near 0.54 is 3.0e-5 of the amplitude.
  EXPECT_NEAR(lowGain, 35535.0 / 65535.0, 1.6e-5);
  EXPECT_DOUBLE_EQ(ServerGain(full), 1.0);
  // The amplitude is the cube of the volume ratio, 1.5 * 1.5 * 1.5 = 3.375. Unlike ProgramValue,
  // the gain is not capped at full.
  EXPECT_NEAR(ServerGain(PA_VOLUME_NORM * 3 / 2), 3.375, 1e-4) << "above 100 % it amplifies";

  struct Case {
    const char *Name;
    pa_channel_map Map;
    std::vector<pa_volume_t> Volumes;
    std::optional<pa_volume_t> Left, Right;
  };
  const std::vector<Case> cases = {
      {"mono: one value for both", Layout({PA_CHANNEL_POSITION_MONO}), {low}, low, low},
      {"right first", Layout({PA_CHANNEL_POSITION_FRONT_RIGHT, PA_CHANNEL_POSITION_FRONT_LEFT}),
       {full, low}, low, full},
      {"centre first",
       Layout({PA_CHANNEL_POSITION_FRONT_CENTER, PA_CHANNEL_POSITION_FRONT_LEFT,
               PA_CHANNEL_POSITION_FRONT_RIGHT}),
       {full, low, low}, low, low},
      {"one side only: the loudest for both",
       Layout({PA_CHANNEL_POSITION_FRONT_LEFT, PA_CHANNEL_POSITION_LFE}), {low, full}, full, full},
      {"no volume read", Layout({PA_CHANNEL_POSITION_MONO}), {}, std::nullopt, std::nullopt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    pa_cvolume volume;
    pa_cvolume_init(&volume);
    // With no volumes the count stays 0 although the map has a channel, and both sides must then
    // read as nullopt.
    volume.channels = static_cast<uint8_t>(c.Volumes.size());
    std::copy(c.Volumes.begin(), c.Volumes.end(), volume.values);
    EXPECT_EQ(ChannelVolume(volume, c.Map, 0), c.Left);
    EXPECT_EQ(ChannelVolume(volume, c.Map, 1), c.Right);
    EXPECT_EQ(ChannelVolume(volume, c.Map, 2), std::nullopt);
    EXPECT_EQ(ChannelVolume(volume, c.Map, -1), std::nullopt);
  }
}

}  // namespace
