// What the mixer remembers when it is opened again: on the same device the
// values first found stay the ones to put back; on a sound server that came
// back with values of its own, those are.
#include <gtest/gtest.h>

#include "instrument/mixer_setup.h"
#include "tests/support/audio_doubles.h"

namespace {

using Values = std::vector<int32_t>;

TAudioControl *Line(std::vector<TDestination> &Destinations) {
  return VolumeControl(FindMixerLines(Destinations).Line->Controls);
}
TAudioControl *Mux(std::vector<TDestination> &Destinations) {
  return Multiplexer(FindMixerLines(Destinations).Recording->Controls);
}

// Start-up's routing, then the level switch lowering the line's left value.
void RouteAndLower(FakeMixer &Mixer) {
  Mixer.Open();
  MixerLines lines = FindMixerLines(Mixer.Destinations);
  RouteLineInput(Mixer, lines);
  Mixer.SetLeft(*Line(Mixer.Destinations), 35535);
}

const FakeMixer::Call *LastCallOf(const FakeMixer &Mixer, size_t From, const std::string &Control) {
  const FakeMixer::Call *last = nullptr;
  for (size_t i = From; i < Mixer.Calls.size(); ++i)
    if (Mixer.Calls[i].Control == Control)
      last = &Mixer.Calls[i];
  return last;
}

}  // namespace

TEST(MixerMemory, OpenedAgainItPutsBackWhatTheDesktopHadBeforeTheProgram) {
  struct Case {
    const char *Name;
    // What the mixer holds when it is opened again; empty: what the program
    // left there (the same device).
    Values LineOnReopen, MuxOnReopen;
    Values LinePutBack, MuxPutBack;
  };
  const Values foundLine = {40000, 40000}, foundMux = {0, 1, 0, 0, 0};
  const Case cases[] = {
      {"same device", {}, {}, foundLine, foundMux},
      {"the program's values read back a step off", {35530, 65534}, {}, foundLine, foundMux},
      {"a server that came back with its own values", {30000, 31000}, {0, 0, 0, 1, 0},
       {30000, 31000}, {0, 0, 0, 1, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FakeMixer mixer;
    RouteAndLower(mixer);
    mixer.Layout = mixer.Destinations;
    const auto set = [](TAudioControl *Control, const Values &To) {
      for (size_t i = 0; i < To.size(); ++i)
        Control->Values[i].Value = To[i];
    };
    set(Line(mixer.Layout), c.LineOnReopen);
    set(Mux(mixer.Layout), c.MuxOnReopen);
    RouteAndLower(mixer);

    const size_t before = mixer.Calls.size();
    mixer.RestoreRemembered();
    EXPECT_EQ(mixer.Calls.size() - before, 8u) << "each control once";
    ASSERT_NE(LastCallOf(mixer, before, "Recording:Line/Volume"), nullptr);
    EXPECT_EQ(LastCallOf(mixer, before, "Recording:Line/Volume")->Values, c.LinePutBack);
    ASSERT_NE(LastCallOf(mixer, before, "Recording/Mux"), nullptr);
    EXPECT_EQ(LastCallOf(mixer, before, "Recording/Mux")->Values, c.MuxPutBack);

    mixer.RestoreRemembered();
    EXPECT_EQ(mixer.Calls.size() - before, 8u) << "a second restore writes nothing";
  }
}
