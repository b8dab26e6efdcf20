/*
 * Builds the form through the fixture and checks the shared state's values before any command,
 * sample or timer tick arrives.
 */
#include <gtest/gtest.h>

#include "tests/support/form_fixture.h"

TEST(StartUp, GivesTheSharedStateItsFirstValues) {
  FormFixture f;
  const ProcessState &s = f.S();
  EXPECT_EQ(f.Form->ToneFrequency, 50);
  EXPECT_EQ(s.Amplitude, 3000);
  EXPECT_DOUBLE_EQ(s.VoltageGain, 0.865);
  EXPECT_DOUBLE_EQ(s.CurrentGain, 0.0288);
  EXPECT_EQ(s.GainReduced, 0);
  EXPECT_EQ(s.SourceMeterStopped, 0);
  EXPECT_FALSE(f.Form->Timer1->Enabled());
}
