#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "measure/channel_value.h"
#include "tests/support/form_fixture.h"

namespace {

void Pass(FormFixture &f) {
  f.Access().MeasureVoltage();
  f.Access().MeasureCurrent();
}

const std::string LineVolume = "Recording:Line/Volume";

std::vector<std::vector<int32_t>> LineCalls(const FakeMixer &Mixer) {
  std::vector<std::vector<int32_t>> calls;
  for (const FakeMixer::Call &call : Mixer.Calls)
    if (call.Control == LineVolume)
      calls.push_back(call.Values);
  return calls;
}

}  // namespace

TEST(Measurement, ReadsZeroBeforeTheFirstBufferAndCaptionsHiddenPanels) {
  FormFixture f;
  f.Form->Panel2->SetCaption("x");
  f.Form->Panel3->SetCaption("x");
  Pass(f);
  EXPECT_EQ(f.S().VoltageValue, 0.0);
  EXPECT_EQ(f.S().CurrentValue, 0.0);
  EXPECT_EQ(f.Form->Panel2->Caption(), "0.00 V");
  EXPECT_EQ(f.Form->Panel3->Caption(), "0.0 mA");
}

TEST(Measurement, ReadsBothChannelsOfTheLatestBuffer) {
  FormFixture f;
  f.In->Deliver(Frames(1000, 1000));
  Pass(f);
  EXPECT_EQ(f.S().SampleCount, 16000);
  EXPECT_EQ(f.S().VoltagePeak, 1000);
  EXPECT_NEAR(f.S().VoltageValue, 22.152, 0.001);
  EXPECT_NEAR(f.S().CurrentValue, 20.364, 0.001);
  EXPECT_EQ(f.Form->Panel2->Caption(), "0.02 V");
  EXPECT_EQ(f.Form->Panel3->Caption(), "20.4 mA");
}

TEST(Measurement, LevelSwitchAppliesToTheSamePassAndSetsTheLineLeftValue) {
  FormFixture f;
  ASSERT_NE(f.Form->RecordingLineVolume, nullptr);
  const size_t startUpLineCalls = LineCalls(*f.Mixer).size();

  // Loud: the peak reaches 30500, so this very pass reads with the lowered
  // level's factors.
  f.In->Deliver(Frames(31000, 1000));
  Pass(f);
  EXPECT_EQ(f.S().GainReduced, 1);
  const double loudSum = 7688274411792.0;  // 7999 squares of 31000 and the tail
  EXPECT_EQ(f.S().VoltageValue, VoltageValueOf(loudSum, 16000, 1.565));
  EXPECT_NEAR(f.S().CurrentValue, 20.364 * 0.055 / 0.0288, 0.01);
  auto calls = LineCalls(*f.Mixer);
  ASSERT_EQ(calls.size(), startUpLineCalls + 1);
  EXPECT_EQ(calls.back(), (std::vector<int32_t>{35535, 65535}));

  // The same buffer again: the state holds, the mixer is left alone.
  Pass(f);
  EXPECT_EQ(LineCalls(*f.Mixer).size(), startUpLineCalls + 1);

  // Quiet: back to full level, and the current factor is now 0.03.
  f.In->Deliver(Frames(1000, 1000));
  Pass(f);
  EXPECT_EQ(f.S().GainReduced, 0);
  EXPECT_EQ(f.S().VoltageGain, 0.865);
  EXPECT_EQ(f.S().CurrentGain, 0.03);
  EXPECT_NEAR(f.S().CurrentValue, 21.212, 0.001);
  EXPECT_EQ(f.Form->Panel3->Caption(), "21.2 mA");
  calls = LineCalls(*f.Mixer);
  ASSERT_EQ(calls.size(), startUpLineCalls + 2);
  EXPECT_EQ(calls.back(), (std::vector<int32_t>{65535, 65535}));
}

TEST(Measurement, SwitchesTheFactorsWithoutARecordingLineVolume) {
  FormFixture f([](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    for (TDestination &destination : Mixer.Layout)
      std::erase_if(destination.Sources,
                    [](const TSource &s) { return s.Type == TLineType::SrcLine; });
  });
  ASSERT_EQ(f.Form->RecordingLineVolume, nullptr);
  const size_t calls = f.Mixer->Calls.size();

  f.In->Deliver(Frames(-32768, 0));
  Pass(f);
  EXPECT_EQ(f.S().VoltagePeak, 32768);
  EXPECT_EQ(f.S().GainReduced, 1);
  EXPECT_EQ(f.S().VoltageGain, 1.565);
  EXPECT_EQ(f.S().CurrentGain, 0.055);
  EXPECT_EQ(f.Mixer->Calls.size(), calls);
}
