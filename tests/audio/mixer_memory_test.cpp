// What the mixer remembers when it is opened again: on the same device the
// values first found stay the ones to put back; on a sound server that came
// back with values of its own, those are.
#include <gtest/gtest.h>

#include "app/mixer_setup.h"
#include "tests/support/audio_doubles.h"

namespace {

TAudioControl *Line(FakeMixer &Mixer) {
  MixerLines lines = FindMixerLines(Mixer.Destinations);
  return VolumeControl(lines.Line->Controls);
}

void Route(FakeMixer &Mixer) {
  Mixer.Open();
  MixerLines lines = FindMixerLines(Mixer.Destinations);
  RouteLineInput(Mixer, lines);
}

}  // namespace

TEST(MixerMemory, OpenedAgainItPutsBackWhatTheDesktopHadBeforeTheProgram) {
  struct Case {
    const char *Name;
    // The line's values on the mixer when it is opened again, or none to find
    // there what the program left (the same device).
    std::vector<int32_t> FoundOnReopen;
    std::vector<int32_t> PutBack;
  };
  const Case cases[] = {
      {"same device", {}, {40000, 40000}},
      {"the program's values, read back a step off", {35530, 65534}, {40000, 40000}},
      {"a server that came back with its own values", {30000, 31000}, {30000, 31000}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FakeMixer mixer;
    Route(mixer);
    mixer.SetLeft(*Line(mixer), 35535);  // the lowered level

    mixer.Layout = mixer.Destinations;  // what the program left on the device
    if (!c.FoundOnReopen.empty())
      VolumeControl(FindMixerLines(mixer.Layout).Line->Controls)->Values = {
          {"", c.FoundOnReopen[0]}, {"", c.FoundOnReopen[1]}};
    Route(mixer);
    mixer.SetLeft(*Line(mixer), 35535);

    const size_t before = mixer.Calls.size();
    mixer.RestoreRemembered();
    ASSERT_GT(mixer.Calls.size(), before);
    EXPECT_EQ(mixer.Calls[before].Control, "Recording:Line/Volume");
    EXPECT_EQ(mixer.Calls[before].Values, c.PutBack);
    EXPECT_EQ(mixer.Calls.size() - before, 8u) << "each control once";

    mixer.RestoreRemembered();
    EXPECT_EQ(mixer.Calls.size() - before, 8u) << "a second restore writes nothing";
  }
}
