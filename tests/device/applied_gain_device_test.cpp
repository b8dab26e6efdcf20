// The gain each backend reports once the level switch lowered the recording
// line, against the volume the private server itself reports: right after
// the setting returns, and read afresh by a mixer opened later.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <pulse/volume.h>

#include "audio/alsa/alsa_mixer.h"
#include "audio/pulse/pulse_mixer.h"
#include "instrument/mixer_setup.h"
#include "tests/device/sound_server_tools.h"

namespace {

// One step of the server's volume near 0.54 of the amplitude.
constexpr double ServerStep = 3.1e-5;
constexpr double Lowered = 35535.0 / 65535.0;

class AppliedGainDevice : public ServerVolumesTest {};

TAudioControl *LineVolume(TAudioMixer &Mixer) {
  MixerLines lines = FindMixerLines(Mixer.Destinations);
  return lines.Line ? VolumeControl(lines.Line->Controls) : nullptr;
}

TEST_F(AppliedGainDevice, LoweredLineReadsAsTheServersOwnVolume) {
  struct Backend {
    const char *Name;
    std::function<std::unique_ptr<TAudioMixer>()> Make;
  };
  const Backend backends[] = {
      {"server's mixer", [] { return std::make_unique<PulseMixer>(); }},
      {"ALSA's default control device", [] { return std::make_unique<AlsaMixer>(); }},
  };
  for (const Backend &backend : backends) {
    SCOPED_TRACE(backend.Name);
    ResetServerVolumes();
    std::unique_ptr<TAudioMixer> mixer = backend.Make();
    mixer->Open();
    TAudioControl *line = LineVolume(*mixer);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Values.size(), 2u);
    EXPECT_NEAR(mixer->AppliedGain(*line, 0).value_or(-1), 1.0, ServerStep) << "as opened";

    mixer->SetAllChannels(*line, 35535);
    ASSERT_TRUE(line->Usable);
    const std::vector<long> server = PactlVolumes("source", "tz4_line.monitor");
    ASSERT_EQ(server.size(), 2u);
    std::unique_ptr<TAudioMixer> later = backend.Make();
    later->Open();
    TAudioControl *laterLine = LineVolume(*later);
    ASSERT_NE(laterLine, nullptr);
    for (int channel : {0, 1}) {
      SCOPED_TRACE(channel);
      const double reported = pa_sw_volume_to_linear(static_cast<pa_volume_t>(server[channel]));
      const std::optional<double> gain = mixer->AppliedGain(*line, channel);
      ASSERT_TRUE(gain.has_value());
      EXPECT_NEAR(*gain, reported, ServerStep);
      EXPECT_NEAR(*gain, Lowered, ServerStep) << "the designed factor, to the server's step";
      EXPECT_NEAR(later->AppliedGain(*laterLine, channel).value_or(-1), reported, ServerStep);
    }
    EXPECT_EQ(mixer->AppliedGain(*line, 2), std::nullopt);
  }
}

}  // namespace
