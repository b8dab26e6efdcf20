/*
 * Moves the amplitude and frequency sliders of a form built on fake audio devices and checks what
 * follows in the shared state, the captions and the sound output. Moving a slider runs its change
 * handler, which updates the values that later buffers are filled from. The fake output records
 * each filled buffer, so the tests can tell a running output left alone from a stopped one started
 * again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/form_fixture.h"

TEST(AmplitudeSlider, SetsAmplitudeNeedleAndBothVoltageReadouts) {
  struct Row { int Position; int32_t Amplitude; int32_t NeedleX; const char *Voltage; };
  // The amplitude is the position times 100 and the needle the position times 2.4, rounded: 327
  // gives 784.8, so 785. The voltages are not plain rounding to hundredths: position 100 is a
  // third of the 1.00 V at 300, yet reads 0.34.
  const Row rows[] = {
      {0, 0, 0, "0.00 V"},         {2, 200, 5, "0.00 V"},        {3, 300, 7, "0.02 V"},
      {30, 3000, 72, "0.10 V"},    {100, 10000, 240, "0.34 V"},  {300, 30000, 720, "1.00 V"},
      {327, 32700, 785, "1.10 V"},
  };
  FormFixture f;
  for (const Row &r : rows) {
    // A user's action raises the change event even when the position stays.
    f.Form->TrackBar1->SetPosition(r.Position);
    f.Form->TrackBar1Change(nullptr);
    EXPECT_EQ(f.S().Amplitude, r.Amplitude) << "position " << r.Position;
    EXPECT_EQ(f.S().SourceNeedleX, r.NeedleX) << "position " << r.Position;
    EXPECT_EQ(f.Form->Panel10->Caption(), QString(r.Voltage)) << "position " << r.Position;
    EXPECT_EQ(f.Form->Panel6->Caption(), QString(r.Voltage)) << "position " << r.Position;
  }
}

TEST(AmplitudeSlider, LeavesARunningOutputAloneAndStartsAStoppedOne) {
  FormFixture running;
  running.Form->TrackBar1->SetPosition(100);
  EXPECT_TRUE(running.Out->Active());
  // The four buffers are those filled when the output started.
  EXPECT_EQ(running.Out->Played.size(), 4u);  // nothing refilled, nothing restarted

  // Both start attempts at start-up failed: moving the slider starts the tone,
  // from index 0 and with the new amplitude.
  FormFixture silent([](FakeAudioIn &, FakeAudioOut &Out, FakeMixer &) { Out.FailStarts = 2; });
  ASSERT_FALSE(silent.Out->Active());
  silent.Form->TrackBar1->SetPosition(327);
  ASSERT_TRUE(silent.Out->Active());
  ASSERT_EQ(silent.Out->Played.size(), 4u);
  EXPECT_EQ(silent.Out->Played[0][0], 0);
  // Sample 0 is zero at any amplitude, so only the next one shows that the new amplitude was used:
  // about 466 at 32700, but 43 at 3000.
  EXPECT_EQ(silent.Out->Played[0][1],
            static_cast<int16_t>(std::nearbyint(std::sin(1 / 22050.0 * 3.14159 * 2 * 50) * 32700)));
}

TEST(FrequencySlider, SetsFrequencyAndBothCaptions) {
  struct Row { int Position; int32_t Hertz; const char *Panel; const char *Caption; };
  // The first row leaves the slider's starting position of 50 and each later row differs from the
  // one before, so SetPosition alone raises the change event.
  const Row rows[] = {
      {999, 999, "999 Hz", "frekvence [999Hz]"},
      {20, 20, "20 Hz", "frekvence [20Hz]"},
      {50, 50, "50 Hz", "frekvence [50Hz]"},
  };
  FormFixture f;
  for (const Row &r : rows) {
    f.Form->TrackBar2->SetPosition(r.Position);
    EXPECT_EQ(f.Form->ToneFrequency, r.Hertz);
    EXPECT_EQ(f.Form->Panel5->Caption(), QString(r.Panel));
    EXPECT_EQ(f.Form->Panel18->Caption(), QString(r.Caption));
  }
}

TEST(FrequencySlider, NeverGoesBelow20Hz) {
  FormFixture f;
  // Only reachable if the slider's range ever starts lower than 20.
  f.Form->TrackBar2->setMinimum(0);
  f.Form->TrackBar2->SetPosition(5);
  EXPECT_EQ(f.Form->ToneFrequency, 20);
  // The handler moves the slider itself back to 20, so that position, frequency and captions
  // agree.
  EXPECT_EQ(f.Form->TrackBar2->Position(), 20);
  EXPECT_EQ(f.Form->Panel5->Caption(), QStringLiteral("20 Hz"));
  EXPECT_EQ(f.Form->Panel18->Caption(), QStringLiteral("frekvence [20Hz]"));
}
