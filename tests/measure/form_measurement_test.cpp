#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "measure/channel_value.h"
#include "measure/phasor_calibration.h"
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

// A tone as the line input records it: each channel's amplitude scaled by
// its recording level, as a server mixer with separate left and right
// values does.
std::vector<int16_t> RecordedTone(const TAudioControl *Line, double FrequencyHz, double Left,
                                  double Right, double RightLeadsRad) {
  const auto level = [&](size_t Channel) {
    if (!Line)
      return 1.0;
    const size_t i = std::min(Channel, Line->Values.size() - 1);
    return Line->Values[i].Value / 65535.0;
  };
  std::vector<int16_t> buffer(16000);
  for (size_t m = 0; m < 8000; ++m) {
    const double t = 2 * std::numbers::pi * FrequencyHz * static_cast<double>(m) / 44100.0;
    buffer[2 * m] = static_cast<int16_t>(std::lround(Left * level(0) * std::cos(t)));
    buffer[2 * m + 1] =
        static_cast<int16_t>(std::lround(Right * level(1) * std::cos(t + RightLeadsRad)));
  }
  return buffer;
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

TEST(Measurement, LevelSwitchAppliesToTheSamePassAndSetsBothLineValues) {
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
  EXPECT_EQ(calls.back(), (std::vector<int32_t>{35535, 35535}));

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

TEST(Measurement, AOneValueLineVolumeGetsTheOneValue) {
  FormFixture f([](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    for (TDestination &destination : Mixer.Layout)
      for (TSource &source : destination.Sources)
        if (source.Type == TLineType::SrcLine)
          for (TAudioControl &control : source.Controls)
            if (control.Kind == TControlKind::Volume)
              control.Values.resize(1);
  });
  ASSERT_NE(f.Form->RecordingLineVolume, nullptr);
  const size_t startUpLineCalls = LineCalls(*f.Mixer).size();
  f.In->Deliver(Frames(31000, 1000));
  Pass(f);
  f.In->Deliver(Frames(1000, 1000));
  Pass(f);
  const auto calls = LineCalls(*f.Mixer);
  ASSERT_EQ(calls.size(), startUpLineCalls + 2);
  EXPECT_EQ(calls[startUpLineCalls], (std::vector<int32_t>{35535}));
  EXPECT_EQ(calls.back(), (std::vector<int32_t>{65535}));
}

TEST(Measurement, TheFundamentalHoldsAcrossTheLevelSwitch) {
  // The right channel (current) stays at 9000 and the left carries 200 Hz
  // that rises through the switch and falls back; the fake card records
  // both channels at the level the mixer holds. U1 is read against the
  // level's own gain, so it follows the tone; I1 and φ stay put within
  // 0.1 %, before, during and after the lowered level. The buffer recorded
  // while the level switched holds both levels and gives no fundamental.
  FormFixture f;
  const TAudioControl *line = f.Form->RecordingLineVolume;
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(line->Values.size(), 2u);
  const double volts16000 = 16000 * VoltsPerPeakCount(44100);
  const double amperes = 9000 * AmperesPerPeakCount(44100);

  int switches = 0, withoutFundamental = 0;
  int32_t level = f.S().GainReduced;
  bool switchedBefore = false;
  for (double left : {16000.0, 20000.0, 28000.0, 32000.0, 32000.0, 32000.0, 20000.0, 16000.0,
                      8000.0, 8000.0, 16000.0}) {
    SCOPED_TRACE(left);
    f.In->Deliver(RecordedTone(line, 200, left, 9000, 1.0));
    f.Access().Pass();
    const bool switched = f.S().GainReduced != level;
    level = f.S().GainReduced;
    switches += switched;
    if (switchedBefore) {
      // Recorded while the level changed.
      EXPECT_FALSE(f.S().Fundamental);
      ++withoutFundamental;
    } else {
      ASSERT_TRUE(f.S().Fundamental);
      EXPECT_NEAR(f.S().Fundamental->Volts->Value, volts16000 * left / 16000,
                  1e-3 * volts16000 * left / 16000);
      EXPECT_NEAR(f.S().Fundamental->Amperes->Value, amperes, 1e-3 * amperes);
      EXPECT_NEAR(f.S().Fundamental->PhaseDegrees->Value, -57.3, 0.1);
    }
    switchedBefore = switched;
  }
  EXPECT_EQ(switches, 2);
  EXPECT_EQ(withoutFundamental, 2);
}

TEST(Measurement, TheFundamentalIsMeasuredOncePerBufferAndGoesWithTheInput) {
  FormFixture f;
  f.Access().Pass();
  EXPECT_FALSE(f.S().Fundamental) << "no buffer yet";

  f.In->Deliver(RecordedTone(nullptr, 1000, 12000, 9000, 1.0));
  f.Access().Pass();
  ASSERT_TRUE(f.S().Fundamental);
  EXPECT_NEAR(f.S().Fundamental->FrequencyHz, 1000, 0.1);
  EXPECT_NEAR(f.S().Fundamental->PhaseDegrees->Value, -57.3, 0.1);
  // 12000 counts are 213.7 mV (the voltmeter reads less at 1 kHz: its
  // filter); 9000 counts 135.0 mA, at the full level's factor from the start.
  EXPECT_NEAR(f.S().Fundamental->Volts->Value, 0.21375, 0.0001);
  EXPECT_NEAR(f.S().Fundamental->Amperes->Value, 0.13499, 0.0001);
  EXPECT_LT(f.S().VoltageValue, 0.95 * 213.7);

  // Further passes over the same buffer leave it alone.
  f.S().Fundamental->Volts->Value = -1;
  f.Access().Pass();
  EXPECT_EQ(f.S().Fundamental->Volts->Value, -1);

  // A lost input is silence: no reading.
  f.In->Lose();
  f.Access().Pass();
  EXPECT_FALSE(f.S().Fundamental);
}
