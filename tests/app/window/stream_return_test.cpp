// A sound stream lost under the running program and its return: the readings
// fall to zero while the input is gone, and the mixer routing of start-up is
// applied again, once, when the device is back.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "instrument/mixer_setup.h"
#include "tests/support/form_fixture.h"

namespace {

using Values = std::vector<int32_t>;

bool SameCalls(const std::vector<FakeMixer::Call> &A, const std::vector<FakeMixer::Call> &B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const auto &a, const auto &b) {
    return a.Control == b.Control && a.Values == b.Values;
  });
}

// Everything the window shows of the two input readings.
struct Readings {
  QString Voltage, Current;
  int32_t VoltageNeedleX, CurrentNeedleX;
  bool operator==(const Readings &) const = default;
};

Readings ReadingsOf(FormFixture &f) {
  return {f.Form->Panel2->Caption(), f.Form->Panel3->Caption(), f.S().VoltageNeedleX,
          f.S().CurrentNeedleX};
}

}  // namespace

TEST(StreamLoss, ALostInputReadsAsNoInput) {
  // What a start without a capture device shows.
  FormFixture never([](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) { In.FailStart = true; });
  never.Access().Pass();
  const Readings none = ReadingsOf(never);
  ASSERT_EQ(none.Voltage, "0.00 V");
  ASSERT_EQ(none.Current, "0.0 mA");

  // Loud enough to lower the recording level.
  FormFixture f;
  f.In->Deliver(Frames(31000, 20000));
  f.Access().Pass();
  ASSERT_EQ(f.S().GainReduced, 1);
  ASSERT_NE(ReadingsOf(f), none);

  f.In->Lose();
  EXPECT_TRUE(std::all_of(f.S().InputSamples.begin(), f.S().InputSamples.end(),
                          [](int32_t v) { return v == 0; }));
  f.Access().Pass();
  EXPECT_EQ(ReadingsOf(f), none);
  // The level switching follows its rule on silence: back to full level.
  EXPECT_EQ(f.S().GainReduced, 0);
  EXPECT_EQ(f.Mixer->Calls.back().Control, "Recording:Line/Volume");
  EXPECT_EQ(f.Mixer->Calls.back().Values, (Values{65535, 65535}));

  // A lost output leaves the readings alone.
  FormFixture g;
  g.In->Deliver(Frames(1000, 1000));
  g.Out->Lose();
  g.Access().Pass();
  EXPECT_EQ(g.Form->Panel2->Caption(), "0.02 V");
  EXPECT_TRUE(f.Errors.empty() && g.Errors.empty());
}

TEST(StreamReturn, AppliesTheStartUpRoutingOnceWithTheLevelOfTheMoment) {
  struct Case {
    const char *Name;
    std::string Lost;      // "i" input, "o" output, in order
    std::string Restored;  // the same
    bool Loud;             // a loud signal lowered the level before the loss
    bool Lowered;          // the line's values after the routing: 35535
  };
  const Case cases[] = {
      {"server gone, input back first", "io", "io", false, false},
      {"server gone, output back first", "oi", "oi", false, false},
      // The input's loss brings the level back to full by its own rule.
      {"loud signal, server gone", "io", "oi", true, false},
      // The input ran on: the level stays lowered on the new mixer.
      {"loud signal, output card gone", "o", "o", true, true},
      {"input card gone", "i", "i", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    FormFixture f;
    // A reopened mixer starts from the same values, so the routing repeats
    // the start-up calls exactly.
    std::vector<FakeMixer::Call> expected = f.Mixer->Calls;
    if (c.Lowered)
      expected.push_back({"Recording:Line/Volume", {35535, 35535}});
    if (c.Loud) {
      f.In->Deliver(Frames(31000, 1000));
      f.Access().Pass();
      ASSERT_EQ(f.S().GainReduced, 1);
    }
    for (char which : c.Lost)
      which == 'i' ? f.In->Lose() : f.Out->Lose();
    f.Access().Pass();
    f.Mixer->Calls.clear();

    for (char which : c.Restored)
      which == 'i' ? f.In->Restore() : f.Out->Restore();

    EXPECT_EQ(f.Mixer->Calls.size(), expected.size()) << "not applied exactly once";
    EXPECT_TRUE(SameCalls(f.Mixer->Calls, expected));
    // The level switching works on the reopened tree.
    MixerLines lines = FindMixerLines(f.Mixer->Destinations);
    ASSERT_NE(lines.Line, nullptr);
    EXPECT_EQ(f.Form->RecordingLineVolume, VolumeControl(lines.Line->Controls));
    EXPECT_TRUE(f.Errors.empty());
  }
}

TEST(StreamReturn, AStartWithoutAMixerIsRoutedWhenTheDeviceAppears) {
  FormFixture f([](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    Mixer.OpenError = "No mixer device present in this system.";
  });
  ASSERT_EQ(f.Errors.size(), 1u);
  ASSERT_EQ(f.Form->RecordingLineVolume, nullptr);

  // Still no mixer at the first return: one line on stderr, no error box.
  testing::internal::CaptureStderr();
  f.In->Restore();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("No mixer device present in this system."), std::string::npos);
  EXPECT_TRUE(f.Mixer->Calls.empty());

  // The next return finds it, without a loss in between (a stream that
  // started with no server reports only its device's arrival).
  f.Mixer->OpenError.clear();
  f.Out->Restore();
  EXPECT_FALSE(f.Mixer->Calls.empty());
  EXPECT_NE(f.Form->RecordingLineVolume, nullptr);
  const size_t calls = f.Mixer->Calls.size();
  f.In->Restore();
  EXPECT_EQ(f.Mixer->Calls.size(), calls) << "routed twice for one return";
  EXPECT_EQ(f.Errors.size(), 1u);
}

// The mixer's own server goes away while the streams run on (a PipeWire
// desktop's pulse service restarting): the sign says so while it is away,
// and on its return the routing is made again with the level the level
// switching holds at that moment, also when it switched during the outage.
TEST(MixerReturn, TheRoutingAndTheLoweredLevelComeBackWithTheMixersServer) {
  FormFixture f;
  const std::vector<FakeMixer::Call> startUp = f.Mixer->Calls;
  const auto sign = [&] {
    const QString caption = f.Form->windowTitle();
    const int dash = caption.indexOf(QStringLiteral(" — "));
    return dash < 0 ? QString() : caption.mid(dash + 3);
  };
  ASSERT_EQ(sign(), QString());

  f.Mixer->Away = true;
  f.Mixer->OnLost();
  EXPECT_EQ(sign(), QStringLiteral("bez mixéru: úrovně vstupu nejsou nastaveny"));
  // A loud signal meanwhile switches the calibration; the mixer cannot
  // follow yet.
  f.Mixer->Calls.clear();
  f.In->Deliver(Frames(31000, 1000));
  f.Access().Pass();
  ASSERT_EQ(f.S().GainReduced, 1);
  EXPECT_TRUE(f.Mixer->Calls.empty()) << "nothing is set while the server is away";

  // Back, but the mixer cannot be opened yet: one line per reason, tried
  // again at the next retry.
  f.Mixer->Away = false;
  f.Mixer->OpenError = "Function mixerOpen failed";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.Mixer->OnReturned());
  EXPECT_FALSE(f.Mixer->OnReturned());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "tz4panel: mixer not set up again: Function mixerOpen failed\n");
  EXPECT_EQ(sign(), QStringLiteral("bez mixéru: úrovně vstupu nejsou nastaveny"));

  f.Mixer->OpenError.clear();
  f.Mixer->Calls.clear();
  EXPECT_TRUE(f.Mixer->OnReturned());
  std::vector<FakeMixer::Call> expected = startUp;
  expected.push_back({"Recording:Line/Volume", {35535, 35535}});
  EXPECT_TRUE(SameCalls(f.Mixer->Calls, expected)) << f.Mixer->Calls.size() << " calls";
  EXPECT_EQ(sign(), QString());
  // A stream's return right after finds the routing in place.
  f.Mixer->Calls.clear();
  f.In->Restore();
  EXPECT_TRUE(f.Mixer->Calls.empty());
  EXPECT_TRUE(f.Errors.empty());
}
