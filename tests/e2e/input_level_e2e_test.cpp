// A loud voltage signal lowers the recording level of the line input (both
// channels) on the real mixer and switches the calibration; silence restores
// both. Seen in
// the program's mixer control, in the sound server's source volume, in the
// captured amplitude and in the read-outs.
#include <QProcess>
#include <cmath>
#include <QRegularExpression>

#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/meter_view.h"

namespace {

// The line source's volume on the server, per channel, in the server's own
// units (65536 = 100 %).
struct ServerVolume {
  int Left = -1, Right = -1;
};

ServerVolume LineSourceVolume() {
  QProcess pactl;
  pactl.start("pactl", {"get-source-volume", "tz4_line.monitor"});
  pactl.waitForFinished();
  const QString text = QString::fromUtf8(pactl.readAllStandardOutput());
  const auto channel = [&](const char *Name) {
    const QRegularExpressionMatch match =
        QRegularExpression(QString("%1: (\\d+) /").arg(Name)).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  };
  return {channel("front-left"), channel("front-right")};
}

constexpr int ServerFull = 65536;

// The settings the program's recording line volume holds, left and right.
std::pair<int32_t, int32_t> LineControlValues(const TForm1 &Window) {
  const TAudioControl *control = Window.RecordingLineVolume;
  if (control == nullptr || control->Values.size() < 2)
    return {-1, -1};
  return {control->Values[0].Value, control->Values[1].Value};
}

constexpr double LoweredVoltageGain = 1.565, LoweredCurrentGain = 0.055;
constexpr double FullVoltageGain = 0.865, RestoredCurrentGain = 0.03;
constexpr double CatchUpSeconds = 15;

}  // namespace

using InputLevel = LiveProgram;

TEST_F(InputLevel, LoudLeftSignalLowersBothRecordingLevelsAndSilenceRestoresThem) {
  ASSERT_NE(W().RecordingLineVolume, nullptr) << "the mixer set-up found no recording line";
  EXPECT_EQ(LineControlValues(W()), std::make_pair(65535, 65535));

  // A square wave just below the switching peak first, so that the buffer
  // which lowers the level is loud from end to end; the right channel stays
  // one sine throughout.
  using Wave = ChannelWave;
  const Wave current{Wave::Sine, 30000, 1100};
  const std::vector<int16_t> loud = LineSignal({{{Wave::Square, 28000, 100}, current, 1.5},
                                                {{Wave::Square, 32000, 100}, current, 10}});
  auto player = std::make_unique<LinePlayer>(loud);

  // The pass that lowers the level already reads the samples recorded at the
  // full level with the lowered level's factors, which puts the voltmeter in
  // its 3 V range until the next buffer comes.
  ASSERT_TRUE(P().RunUntilAfterPass([&] { return S().GainReduced == 1; }, CatchUpSeconds));
  EXPECT_TRUE(FindInSent(CapturedBuffer(S().InputSamples), loud).has_value())
      << "the buffer that lowered the level was not recorded at full level";
  EXPECT_EQ(S().VoltageGain, LoweredVoltageGain);
  EXPECT_EQ(S().CurrentGain, LoweredCurrentGain);
  EXPECT_EQ(LineControlValues(W()), std::make_pair(35535, 35535));
  const MeterView atSwitch = ExpectedMeters(S().InputSamples, LoweredVoltageGain, LoweredCurrentGain);
  EXPECT_EQ(ShownMeters(W()), atSwitch);
  EXPECT_EQ(atSwitch.VoltageRange, 3) << atSwitch;
  EXPECT_EQ(atSwitch.CurrentRange, 4) << atSwitch;

  // A buffer recorded wholly at the lowered level: both channels, the left
  // one all of the loud square by then, at 35535/65535 of their amplitude.
  ASSERT_TRUE(P().RunUntilAfterPass(
      [&] {
        const std::vector<int16_t> captured = CapturedBuffer(S().InputSamples);
        return LargestOf(captured, 0) < 24000 && LargestOf(captured, 1) < 24000;
      },
      CatchUpSeconds));
  EXPECT_NEAR(ChannelRms(CapturedBuffer(S().InputSamples), 0) / 32000, 35535.0 / 65535.0, 0.005);
  EXPECT_NEAR(ChannelRms(CapturedBuffer(S().InputSamples), 1) / (30000 / std::sqrt(2.0)),
              35535.0 / 65535.0, 0.01);
  EXPECT_EQ(S().GainReduced, 1) << "a peak above 15000 keeps the level lowered";
  const MeterView lowered = ExpectedMeters(S().InputSamples, LoweredVoltageGain, LoweredCurrentGain);
  EXPECT_EQ(ShownMeters(W()), lowered);
  EXPECT_EQ(lowered.CurrentRange, 4) << lowered;
  ServerVolume server;
  EXPECT_TRUE(RunEventsUntil(
      [&] {
        server = LineSourceVolume();
        return server.Left >= 0 && server.Left < ServerFull;
      },
      5));
  EXPECT_EQ(server.Right, server.Left) << "the current channel is lowered alike";

  player = std::make_unique<LinePlayer>(LineSignal({{{}, {}, 8}}));
  ASSERT_TRUE(P().RunUntilAfterPass(
      [&] { return LargestOf(CapturedBuffer(S().InputSamples), 0) == 0 &&
                   LargestOf(CapturedBuffer(S().InputSamples), 1) == 0; },
      CatchUpSeconds));
  EXPECT_EQ(S().GainReduced, 0);
  EXPECT_EQ(S().VoltageGain, FullVoltageGain);
  EXPECT_EQ(S().CurrentGain, RestoredCurrentGain);
  EXPECT_EQ(LineControlValues(W()), std::make_pair(65535, 65535));
  EXPECT_EQ(ShownMeters(W()), SilentMeters());
  EXPECT_TRUE(RunEventsUntil(
      [&] {
        server = LineSourceVolume();
        return server.Left == ServerFull;
      },
      5));
  EXPECT_EQ(server.Right, ServerFull);
}
