// The gain a mixer without a device of its own to ask (the test double)
// reports: the values the device last took, per channel.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/audio_doubles.h"

namespace {

using Gains = std::vector<std::optional<double>>;

// Left, right and a third channel that no control has.
Gains GainsOf(const TAudioMixer &Mixer, const TAudioControl &Control) {
  return {Mixer.AppliedGain(Control, 0), Mixer.AppliedGain(Control, 1),
          Mixer.AppliedGain(Control, 2)};
}

// Fractions of full scale 65535: about 0.542 for the lowered setting and 0.610 for what the fake
// holds when opened.
constexpr double Lowered = 35535.0 / 65535.0, Found = 40000.0 / 65535.0;

// Adds a control with a single value to the fake's first destination. It has to be in Layout
// before Open, and the accessors go by position, so the order of the controls matters: Uniform
// comes third, after Stereo and Mute.
struct Mixer : FakeMixer {
  Mixer() {
    TAudioControl uniform;
    uniform.Name = "Uniform";
    uniform.Values = {{"", 65535}};
    Layout[0].Controls.push_back(uniform);
    Open();
  }
  TAudioControl &Stereo() { return Destinations[0].Controls[0]; }
  TAudioControl &Mute() { return Destinations[0].Controls[1]; }
  TAudioControl &Uniform() { return Destinations[0].Controls[2]; }
  TAudioControl &Mux() { return Destinations[1].Controls[1]; }
};

TEST(AppliedGain, FollowsWhatTheDeviceTookPerChannel) {
  Mixer mixer;
  EXPECT_EQ(GainsOf(mixer, mixer.Stereo()), (Gains{Found, Found, std::nullopt})) << "as opened";
  mixer.SetAllChannels(mixer.Stereo(), 35535);
  EXPECT_EQ(GainsOf(mixer, mixer.Stereo()), (Gains{Lowered, Lowered, std::nullopt}));
  // Changes channel 1 alone; the left channel must keep its lowered gain.
  mixer.SetRight(mixer.Stereo(), 65535);
  EXPECT_EQ(GainsOf(mixer, mixer.Stereo()), (Gains{Lowered, 1.0, std::nullopt}));

  mixer.SetAllChannels(mixer.Uniform(), 35535);
  EXPECT_EQ(GainsOf(mixer, mixer.Uniform()), (Gains{Lowered, Lowered, std::nullopt}))
      << "one value stands for both channels";
  // A channel below the range gives no value, just like one above it.
  EXPECT_EQ(mixer.AppliedGain(mixer.Stereo(), -1), std::nullopt);
  // A mute and a multiplexer have no gain to report on any channel.
  EXPECT_EQ(GainsOf(mixer, mixer.Mute()), (Gains{std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(GainsOf(mixer, mixer.Mux()), (Gains{std::nullopt, std::nullopt, std::nullopt}));

  mixer.Away = true;
  EXPECT_EQ(mixer.AppliedGain(mixer.Stereo(), 0), std::nullopt) << "nothing to tell while away";
}

TEST(AppliedGain, ARefusedSettingLeavesWhatTheDeviceHeldBefore) {
  struct Case {
    const char *Name;
    bool TakenFirst;  // a setting the device took before the refused one
    double Held;
  };
  for (const Case &c : {Case{"refused at the first change", false, Found},
                        Case{"refused after one taken", true, Lowered}}) {
    SCOPED_TRACE(c.Name);
    Mixer mixer;
    if (c.TakenFirst)
      mixer.SetAllChannels(mixer.Stereo(), 35535);
    // Set after the optional first change, so that one is still taken. Refusal goes by the
    // control's handle.
    mixer.Refusing = {mixer.Stereo().Handle};
    // 20000 differs from both possible held values, so a refused setting that was recorded anyway
    // would show.
    mixer.SetAllChannels(mixer.Stereo(), 20000);
    // Confirms that the setting really was refused; without that the comparison below would prove
    // nothing.
    ASSERT_FALSE(mixer.Stereo().Usable);
    EXPECT_EQ(GainsOf(mixer, mixer.Stereo()), (Gains{c.Held, c.Held, std::nullopt}));
  }
}

}  // namespace
