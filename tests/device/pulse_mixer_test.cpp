// The sound server's mixer: the tree holds the default sink and source, a
// value is written before the call returns, and value/65535 is the fraction
// of the amplitude the server leaves.
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/mixer_setup.h"
#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_mixer.h"
#include "tests/device/sound_server_tools.h"

namespace {

// 1 kHz on the left, 1.5 kHz on the right, both at half of full scale.
std::vector<int16_t> TwoTones(double Seconds) {
  std::vector<int16_t> samples;
  const int frames = static_cast<int>(Seconds * 44100);
  for (int k = 0; k < frames; ++k) {
    samples.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 1000 * k / 44100.0))));
    samples.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 1500 * k / 44100.0))));
  }
  return samples;
}

class PulseMixerDevice : public ServerVolumesTest {};

TEST_F(PulseMixerDevice, TreeHoldsTheDefaultSinkAsOutputAndTheDefaultSourceAsLine) {
  Pactl({"set-source-volume", "tz4_line.monitor", "50%", "100%"});
  PulseMixer mixer;
  mixer.Open();
  EXPECT_EQ(mixer.SinkName(), "tz4_out");
  EXPECT_EQ(mixer.SourceName(), "tz4_line.monitor");
  MixerLines lines = FindMixerLines(mixer.Destinations);
  ASSERT_NE(lines.Output, nullptr);
  ASSERT_NE(lines.Recording, nullptr);
  ASSERT_NE(lines.Line, nullptr);
  EXPECT_EQ(lines.WaveOut, nullptr);
  EXPECT_EQ(Multiplexer(lines.Recording->Controls), nullptr);
  TAudioControl *master = VolumeControl(lines.Output->Controls);
  TAudioControl *line = VolumeControl(lines.Line->Controls);
  ASSERT_NE(master, nullptr);
  ASSERT_NE(line, nullptr);
  // The output sink is mono: one value for all its channels.
  ASSERT_EQ(master->Values.size(), 1u);
  EXPECT_EQ(master->Values[0].Value, 65535);
  ASSERT_EQ(line->Values.size(), 2u);
  EXPECT_EQ(line->Values[0].Value, 8192) << "50 % of the server's scale is 1/8 of the amplitude";
  EXPECT_EQ(line->Values[1].Value, 65535);
}

TEST_F(PulseMixerDevice, ValuesReachTheServerBeforeTheCallReturnsAsAmplitudeFractions) {
  PulseMixer mixer;
  mixer.Open();
  MixerLines lines = FindMixerLines(mixer.Destinations);
  TAudioControl *line = RouteLineInput(mixer, lines);
  ASSERT_NE(line, nullptr);
  TAudioControl *master = VolumeControl(lines.Output->Controls);
  const long full = PA_VOLUME_NORM;

  struct Case {
    int32_t Value;
    long Raw;
  };
  for (const Case &c : {Case{35535, 53441}, Case{0, 0}, Case{65535, full}, Case{20000, 44123}}) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(static_cast<long>(pa_sw_volume_from_linear(c.Value / 65535.0)), c.Raw);
    mixer.SetLeft(*line, c.Value);
    ASSERT_TRUE(line->Usable);
    EXPECT_EQ(PactlVolumes("source", "tz4_line.monitor"), (std::vector<long>{c.Raw, full}));
    mixer.SetLeft(*master, c.Value);
    EXPECT_EQ(PactlVolumes("sink", "tz4_out"), std::vector<long>{c.Raw});
  }
  mixer.SetLeft(*master, 65535);
  mixer.SetLeft(*line, 65535);

  // What the server does with the lowered level, measured on the recording.
  LinePlayer player(TwoTones(20));
  RunEventsFor(0.2);
  PulseIn in;
  std::vector<int16_t> last;
  int buffers = 0;
  in.OnBufferFilled = [&](void *Buffer, int32_t &Size) {
    const auto *samples = static_cast<const int16_t *>(Buffer);
    last.assign(samples, samples + Size / 2);
    ++buffers;
    return true;
  };
  ASSERT_TRUE(in.Start()) << in.ErrorText();
  // A buffer recorded wholly after a change: the change plus two more.
  const auto settle = [&] {
    const int target = buffers + 3;
    return RunEventsUntil([&] { return buffers >= target; }, 10);
  };
  ASSERT_TRUE(settle());
  const double fullLeft = ChannelRms(last, 0), fullRight = ChannelRms(last, 1);
  ASSERT_GT(fullLeft, 10000);
  mixer.SetLeft(*line, 35535);
  ASSERT_TRUE(settle());
  EXPECT_NEAR(ChannelRms(last, 0) / fullLeft, 35535.0 / 65535.0, 0.001);
  EXPECT_NEAR(ChannelRms(last, 1) / fullRight, 1.0, 0.001);
}

}  // namespace
