// The instrument core driven without a window: buffers in, readings out, as
// the window reads them; the sliders' positions into the tone; a sweep's
// steps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "generator/amplitude_readout.h"
#include "generator/tone.h"
#include "instrument/instrument.h"
#include "tests/support/form_fixture.h"

namespace {

// A running core on the doubles, measuring by itself as a headless run does.
struct CoreFixture {
  CoreFixture() {
    Core = std::make_unique<TInstrument>(MakeFakeDevices(&In, &Out, &Mixer));
    Core->RunPassesOnChanges();
    QObject::connect(Core.get(), &TInstrument::ReadingMeasured, [this] { ++Readings; });
    Core->Start();
  }
  // Hands one buffer over and lets the core's pass run.
  void Deliver(const std::vector<int16_t> &Buffer) {
    In->Deliver(Buffer);
    QCoreApplication::processEvents();
  }
  FakeAudioIn *In = nullptr;
  FakeAudioOut *Out = nullptr;
  FakeMixer *Mixer = nullptr;
  std::unique_ptr<TInstrument> Core;
  int Readings = 0;
};

// A cosine of Left and Right peak at Hertz, as the line input records it.
std::vector<int16_t> Tone(double Hertz, double Left, double Right) {
  std::vector<int16_t> buffer(16000);
  for (size_t m = 0; m < 8000; ++m) {
    const double c = std::cos(2 * std::numbers::pi * Hertz * static_cast<double>(m) / 44100.0);
    buffer[2 * m] = static_cast<int16_t>(std::lround(Left * c));
    buffer[2 * m + 1] = static_cast<int16_t>(std::lround(Right * c));
  }
  return buffer;
}

}  // namespace

// The same buffers give the same readings, bit for bit, headless and in the
// window, through the level switch and back; one reading per buffer.
TEST(Instrument, ReadsEachBufferAsTheWindowDoes) {
  const std::vector<std::vector<int16_t>> buffers = {
      Frames(0, 0),          Tone(50, 12000, 9000), Tone(1000, 12000, 9000),
      Tone(50, 32000, 30000),  // loud: the input level is lowered
      Tone(50, 32000, 30000), Tone(50, 600, 400),   // quiet: back to full level
      Tone(50, 600, 400),    Tone(5000, 3000, 3000)};
  CoreFixture headless;
  FormFixture window;
  std::vector<int32_t> levels;
  for (size_t i = 0; i < buffers.size(); ++i) {
    SCOPED_TRACE(i);
    headless.Deliver(buffers[i]);
    window.In->Deliver(buffers[i]);
    window.Access().Pass();
    const ProcessState &h = headless.Core->State(), &w = window.S();
    EXPECT_EQ(h.VoltageValue, w.VoltageValue);
    EXPECT_EQ(h.CurrentValue, w.CurrentValue);
    EXPECT_EQ(h.GainReduced, w.GainReduced);
    ASSERT_EQ(h.Fundamental.has_value(), w.Fundamental.has_value());
    if (h.Fundamental) {
      EXPECT_EQ(h.Fundamental->Volts->Value, w.Fundamental->Volts->Value);
      EXPECT_EQ(h.Fundamental->PhaseDegrees->Value, w.Fundamental->PhaseDegrees->Value);
    }
    EXPECT_EQ(headless.Readings, static_cast<int>(i + 1));
    levels.push_back(h.GainReduced);
  }
  // The loud buffers lowered the level, the quiet ones raised it again.
  EXPECT_NE(std::find(levels.begin(), levels.end(), 1), levels.end());
  EXPECT_EQ(levels.back(), 0);
}

// The sliders' positions, moved as a slider moves, are what the output plays.
TEST(Instrument, SliderPositionsSetTheTone) {
  struct Case {
    int32_t Amplitude, Frequency;  // positions asked for
    int32_t Hertz;                 // the tone played
  };
  const Case cases[] = {{31, 50, 50}, {327, 999, 999}, {0, 440, 440}, {400, 5, 20}, {-3, 2000, 999}};
  CoreFixture f;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Frequency);
    f.Core->SetAmplitudePosition(c.Amplitude);
    f.Core->SetFrequencyPosition(c.Frequency);
    const int32_t amplitude = AmplitudeReadoutFor(f.Core->AmplitudeSlider.Position).Amplitude;
    EXPECT_EQ(f.Core->ToneFrequency, c.Hertz);
    EXPECT_EQ(f.Core->State().Amplitude, amplitude);
    f.Out->PlayOne();
    const std::vector<int16_t> &played = f.Out->Played.back();
    const int32_t count = static_cast<int32_t>(played.size());
    const int64_t filled = f.Out->FilledBuffers() - 1;  // as it was while this one filled
    for (int32_t i = 0; i < count; i += 97)
      ASSERT_EQ(played[i], ToneSample(ToneIndex(count, filled, i), 22050, c.Hertz, amplitude));
  }
}

// A sweep runs on the core's own timer and entries: past the slider's end
// the first step takes the slider's 999 Hz, the next ones their own.
TEST(Instrument, ASweepStepsThroughItsEntriesWithoutAWindow) {
  CoreFixture f;
  std::vector<int32_t> steps;
  QObject::connect(f.Core.get(), &TInstrument::SweepStepSet,
                   [&](int32_t) { steps.push_back(f.Core->ToneFrequency); });
  f.Core->SetSweepEntries({"700", "1200", "1", "100"});
  f.Core->StartOrStopSweep();
  EXPECT_TRUE(f.Core->SweepTimer->Enabled());
  while (f.Core->SweepTimer->Enabled() && steps.size() < 50)
    f.Core->StepSweep();
  EXPECT_EQ(steps, (std::vector<int32_t>{700, 800, 900, 999, 1100, 1200}));
  EXPECT_EQ(f.Core->State().SweepRunning, 0);
  // A bad entry refuses the start and says why; nothing runs.
  f.Core->SetSweepEntries({"abc", "1200", "1", "100"});
  EXPECT_THROW(f.Core->StartOrStopSweep(), std::runtime_error);
  EXPECT_FALSE(f.Core->SweepTimer->Enabled());
}

// A frequency set from outside the slider plays as a sweep's step does: the
// slider rests at the end it reaches (its handler run as for the user's move)
// and the tone plays what was set; beyond 10..the output's limit nothing
// changes.
TEST(Instrument, TheToneIsSetToAnyWholeHertzUpToTheOutputsLimit) {
  struct Case {
    int32_t Asked;
    bool Taken;
    int32_t Slider, Hertz;  // afterwards
  };
  const Case cases[] = {{440, true, 440, 440},   {10, true, 20, 10},      {5000, true, 999, 5000},
                        {9922, true, 999, 9922}, {9923, false, 999, 9922}, {9, false, 999, 9922},
                        {999, true, 999, 999},   {20, true, 20, 20}};
  CoreFixture f;
  ASSERT_EQ(f.Core->ToneLimitHz(), 9922);
  int changes = 0;
  QObject::connect(f.Core.get(), &TInstrument::FrequencyChanged, [&] { ++changes; });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Asked);
    changes = 0;
    EXPECT_EQ(f.Core->SetToneFrequency(c.Asked), c.Taken);
    EXPECT_EQ(f.Core->FrequencySlider.Position, c.Slider);
    EXPECT_EQ(f.Core->ToneFrequency, c.Hertz);
    EXPECT_EQ(changes > 0, c.Taken);
  }
  // What is played is the frequency set, past the slider's end.
  ASSERT_TRUE(f.Core->SetToneFrequency(5000));
  f.Out->PlayOne();
  const std::vector<int16_t> &played = f.Out->Played.back();
  const int32_t count = static_cast<int32_t>(played.size());
  const int64_t filled = f.Out->FilledBuffers() - 1;
  for (int32_t i = 0; i < count; i += 97)
    ASSERT_EQ(played[i], ToneSample(ToneIndex(count, filled, i), 22050, 5000, f.Core->State().Amplitude));
}

// A sweep whose steps pass the output's limit runs as planned, and the core
// says so until a sweep within the limit starts.
TEST(Instrument, ASweepBeyondTheOutputsLimitRunsAndIsMarked) {
  CoreFixture f;
  int signs = 0;
  QObject::connect(f.Core.get(), &TInstrument::SweepBeyondOutputChanged, [&] { ++signs; });
  std::vector<int32_t> steps;
  QObject::connect(f.Core.get(), &TInstrument::SweepStepSet,
                   [&](int32_t) { steps.push_back(f.Core->ToneFrequency); });
  f.Core->SetSweepEntries({"9000", "10000", "1", "500"});
  f.Core->StartOrStopSweep();
  EXPECT_EQ(f.Core->SweepBeyondOutputLimitHz(), 9922);
  EXPECT_EQ(signs, 1);
  while (f.Core->SweepTimer->Enabled() && steps.size() < 50)
    f.Core->StepSweep();
  // The step on which the slider reaches its end plays 999 Hz, as designed.
  EXPECT_EQ(steps, (std::vector<int32_t>{9000, 999, 10000}));
  // It stays with the sweep that caused it, also once that one has ended.
  EXPECT_EQ(f.Core->SweepBeyondOutputLimitHz(), 9922);
  f.Core->SetSweepEntries({"9000", "9500", "1", "500"});
  f.Core->StartOrStopSweep();
  EXPECT_EQ(f.Core->SweepBeyondOutputLimitHz(), std::nullopt);
  EXPECT_EQ(signs, 2);
}
