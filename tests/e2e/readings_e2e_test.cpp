// The voltmeter and the ammeter on the line input: what they show for silence
// and for tones of known amplitudes is what the measurement and the range
// tables give for the very samples that were captured, and the captured
// samples are the ones that were sent.
#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/meter_view.h"

namespace {

// Calibration at full recording level, before any return to it.
constexpr double StartVoltageGain = 0.865, StartCurrentGain = 0.0288;

// Long enough for the capture to catch up with a change of signal.
constexpr double SignalSeconds = 8, CatchUpSeconds = 15;

}  // namespace

using Readings = LiveProgram;

TEST_F(Readings, SilenceAtStartReadsZero) {
  ASSERT_TRUE(P().RunUntilAfterPass([] { return true; }, 5));
  EXPECT_EQ(ShownMeters(W()), SilentMeters());
}

TEST_F(Readings, TonesOnBothChannelsAndThenSilenceShowWhatTheCapturedSamplesGive) {
  using Wave = ChannelWave;
  struct Case {
    const char *Name;
    ChannelWave Left, Right;
    int VoltageRange, CurrentRange;  // where the case is meant to land
  };
  // Sines below the peak that lowers the recording level; the two channels
  // differ in amplitude and frequency, so a swapped channel shows. The last
  // row makes sure silence after sound brings every meter back to zero.
  const Case cases[] = {
      {"0.1 V, 6 mA", {Wave::Sine, 8000, 1000}, {Wave::Sine, 400, 1500}, 1, 1},
      {"0.03 V, 20 mA", {Wave::Sine, 2000, 1000}, {Wave::Sine, 1400, 1500}, 1, 2},
      {"0.4 V, 0.1 A", {Wave::Sine, 25000, 1000}, {Wave::Sine, 8000, 1500}, 2, 3},
      {"0.45 V, 0.4 A", {Wave::Sine, 28000, 700}, {Wave::Sine, 30000, 1100}, 2, 4},
      {"silence", {}, {}, 1, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<int16_t> sent = LineSignal({{c.Left, c.Right, SignalSeconds}});
    LinePlayer player(sent);
    // Wait for a whole buffer of this signal, sample for sample.
    ASSERT_TRUE(P().RunUntilAfterPass(
        [&] { return FindInSent(CapturedBuffer(S().InputSamples), sent).has_value(); },
        CatchUpSeconds));

    const MeterView expected = ExpectedMeters(S().InputSamples, StartVoltageGain, StartCurrentGain);
    EXPECT_EQ(ShownMeters(W()), expected);
    EXPECT_EQ(expected.VoltageRange, c.VoltageRange) << expected;
    EXPECT_EQ(expected.CurrentRange, c.CurrentRange) << expected;
    EXPECT_EQ(S().GainReduced, 0);
  }
  EXPECT_EQ(ShownMeters(W()), SilentMeters());
}
