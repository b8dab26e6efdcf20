// The mixer on the private server's "default" control device: the lines the
// program routes are found, and the recording line's left value scales the
// left channel's amplitude by value/65535.
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/mixer_setup.h"
#include "audio/alsa/alsa_mixer.h"
#include "audio/alsa/alsa_pcm_in.h"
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

class MixerDevice : public ServerVolumesTest {};

TEST_F(MixerDevice, SoundServerMixerGivesTheOutputAndTheRecordingLine) {
  AlsaMixer mixer;
  mixer.Open();
  MixerLines lines = FindMixerLines(mixer.Destinations);
  ASSERT_NE(lines.Output, nullptr);
  ASSERT_NE(lines.Line, nullptr);
  TAudioControl *master = VolumeControl(lines.Output->Controls);
  TAudioControl *line = VolumeControl(lines.Line->Controls);
  ASSERT_NE(master, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(master->Name, "Master");
  EXPECT_EQ(line->Name, "Capture");
  // The server's volumes are cubic; a full-volume start reads as 65535.
  EXPECT_EQ(mixer.LawOf(*line), TVolumeLaw::Cubic);
  ASSERT_EQ(line->Values.size(), 2u);
  EXPECT_EQ(line->Values[0].Value, 65535);
  EXPECT_EQ(line->Values[1].Value, 65535);
}

TEST_F(MixerDevice, LeftLineValueScalesOnlyTheLeftAmplitude) {
  LinePlayer player(TwoTones(20));
  RunEventsFor(0.2);
  AlsaMixer mixer;
  mixer.Open();
  MixerLines lines = FindMixerLines(mixer.Destinations);
  TAudioControl *line = RouteLineInput(mixer, lines);
  ASSERT_NE(line, nullptr);

  AlsaPcmIn in;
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
  ASSERT_GT(fullRight, 10000);

  mixer.SetLeft(*line, 35535);
  ASSERT_TRUE(line->Usable);
  ASSERT_TRUE(settle());
  EXPECT_NEAR(ChannelRms(last, 0) / fullLeft, 35535.0 / 65535.0, 0.02 * 35535.0 / 65535.0);
  EXPECT_NEAR(ChannelRms(last, 1) / fullRight, 1.0, 0.02);

  mixer.SetLeft(*line, 65535);
  ASSERT_TRUE(settle());
  EXPECT_NEAR(ChannelRms(last, 0) / fullLeft, 1.0, 0.02);
  EXPECT_NEAR(ChannelRms(last, 1) / fullRight, 1.0, 0.02);
}

}  // namespace
