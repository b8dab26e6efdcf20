/*
 * Feeds values into the form's three meters and checks the range picked, the pointer's pixel
 * position and when the face is repainted. The form tests set fields of the shared ProcessState,
 * call an update method, then read the results from that same state and the bitmaps. The source
 * meter differs in that its value is derived from the amplitude, and it can be stopped. Rounding
 * and extreme values are tested on NeedleX and PickRange directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "meters/meter_ranges.h"
#include "tests/support/form_fixture.h"

namespace {
// Which flag of a ScaleShown array is set; -1 unless exactly one is.
template <size_t N>
int ShownRange(const std::array<int32_t, N> &Flags) {
  // Ranges count from 1 here, while PickRange returns an index from 0. Two flags set at once give
  // -1, so an old flag left standing after a range change is caught.
  int shown = -1, count = 0;
  for (size_t r = 0; r < N; ++r)
    if (Flags[r] != 0) {
      shown = static_cast<int>(r) + 1;
      ++count;
    }
  return count == 1 ? shown : -1;
}
}  // namespace

TEST(AutoRanging, AmmeterRangePointerAndUnitAtEveryBound) {
  struct Case {
    double Milliamperes;
    int Range, X;
    const char *Unit;
  } const cases[] = {
      {0, 1, 50, "mA"},       {5, 1, 400, "mA"},     {9.99, 1, 749, "mA"},
      {10, 2, 283, "mA"},     {30, 3, 120, "A"},     {300, 4, 260, "A"},
      {1000, 5, 283, "A"},    {3000, 6, 260, "A"},   {10000, 7, 283, "A"},
      {50000, 7, 1217, "A"},  {9.99, 1, 749, "mA"},  // back down from the top
  };
  // One form serves the whole table, so each case starts from the range and pointer the previous
  // one left; that makes the last row a real step down from range 7.
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  for (const Case &c : cases) {
    s.CurrentValue = c.Milliamperes;
    form.UpdateCurrentMeter();
    EXPECT_EQ(ShownRange(s.CurrentScaleShown), c.Range) << c.Milliamperes;
    // Range 1 runs 70 pixels per mA from its zero at 50, so 5 mA gives 50 + 350 = 400. At 50000 mA
    // the position is 1217, past the 800-pixel face, and is not cut back to it.
    EXPECT_EQ(s.CurrentNeedleX, c.X) << c.Milliamperes;
    EXPECT_EQ(s.CurrentNeedleOldX, c.X) << c.Milliamperes;
    EXPECT_EQ(f.Form->Panel11->Caption(), c.Unit) << c.Milliamperes;
  }
}

TEST(AutoRanging, VoltmeterRangeAndPointerAtEveryBound) {
  struct Case {
    double Millivolts;
    // The second range has its own zero: 300 and 500 mV are 148 pixels apart, about 0.74 per mV,
    // which puts 0 near pixel 11 instead of 50.
    int Range, X;
  } const cases[] = {
      {0, 1, 50},      {299.9, 1, 750},  {300, 2, 233},    {500, 2, 381},
      {999.9, 2, 752}, {1000, 3, 283},   {3000, 4, 260},   {10000, 5, 283},
  };
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  for (const Case &c : cases) {
    s.VoltageValue = c.Millivolts;
    form.UpdateVoltageMeter();
    EXPECT_EQ(ShownRange(s.VoltageScaleShown), c.Range) << c.Millivolts;
    EXPECT_EQ(s.VoltageNeedleX, c.X) << c.Millivolts;
    EXPECT_EQ(s.VoltageNeedleOldX, c.X) << c.Millivolts;
  }
}

TEST(AutoRanging, SourceMeterFollowsTheAmplitude) {
  struct Case {
    int32_t Amplitude;
    double Millivolts;
    int Range, X;
  } const cases[] = {
      {0, 0, 1, 50},          {3000, 102.857, 1, 290},  {8700, 298.29, 1, 746},
      {8800, 301.71, 2, 234}, {29200, 1001.14, 3, 284}, {32700, 1121.14, 3, 312},
  };
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  for (const Case &c : cases) {
    s.Amplitude = c.Amplitude;
    form.UpdateSourceMeter();
    // The values work out to amplitude * 12 / 350, so 3000 gives 102.857; the tolerance covers the
    // table's rounding.
    EXPECT_NEAR(s.SourceValue, c.Millivolts, 0.005) << c.Amplitude;
    EXPECT_EQ(ShownRange(s.SourceScaleShown), c.Range) << c.Amplitude;
    EXPECT_EQ(s.SourceNeedleX, c.X) << c.Amplitude;
    EXPECT_EQ(s.SourceNeedleOldX, c.X) << c.Amplitude;
  }
}

TEST(AutoRanging, PointerTiesGoToTheEvenNeighbour) {
  // 50.5 goes down to 50, 51.5 and 52.5 both to 52.
  const MeterRange unit{0, 1.0L, 50, "mA"};
  EXPECT_EQ(NeedleX(unit, 0.5), 50);
  EXPECT_EQ(NeedleX(unit, 1.5), 52);
  EXPECT_EQ(NeedleX(unit, 2.5), 52);
}

TEST(AutoRanging, ValuesBeyondAnyImageDoNotOverflowThePosition) {
  const MeterRange &top = CurrentRanges.back();
  EXPECT_GT(NeedleX(top, 1e300), 1'000'000);
  // Staying below half the int32 range leaves room to add offsets to the position without
  // overflow.
  EXPECT_LT(NeedleX(top, 1e300), std::numeric_limits<int32_t>::max() / 2);
  EXPECT_EQ(NeedleX(top, std::numeric_limits<double>::infinity()), NeedleX(top, 1e300));
  // A value that is not a number shows as zero on the first range.
  EXPECT_EQ(PickRange(CurrentRanges, std::nan("")), 0);
  // Converting a NaN to an integer is undefined in C++, so it must be replaced before the position
  // becomes an int.
  EXPECT_EQ(NeedleX(CurrentRanges[0], std::nan("")), 50);
}

TEST(AutoRanging, ScaleIsPaintedOnlyWhenTheRangeChanges) {
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  const QImage &face = *f.Form->Image3->Bitmap();
  constexpr QRgb Scribble = qRgb(255, 0, 255);

  s.VoltageValue = 100;
  form.UpdateVoltageMeter();
  // Row 50 lies in the scale band, above the pointer's track, so repainting the scale wipes the
  // mark and moving the pointer does not.
  const_cast<QImage &>(face).setPixel(600, 50, Scribble);
  s.VoltageValue = 200;  // same range, pointer moves
  form.UpdateVoltageMeter();
  EXPECT_EQ(face.pixel(600, 50), Scribble);
  EXPECT_EQ(s.VoltageNeedleOldX, 517);

  s.VoltageValue = 400;  // next range: its scale replaces the band
  form.UpdateVoltageMeter();
  EXPECT_NE(face.pixel(600, 50), Scribble);
}

TEST(AutoRanging, InDigitalModeNothingIsPaintedButTheStateFollows) {
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  s.CurrentAnalogOff = 1;
  const QImage before = *f.Form->Image1->Bitmap();
  s.CurrentValue = 20;
  form.UpdateCurrentMeter();
  EXPECT_EQ(*f.Form->Image1->Bitmap(), before);
  EXPECT_EQ(ShownRange(s.CurrentScaleShown), 2);
  EXPECT_EQ(s.CurrentNeedleX, 517);
  EXPECT_EQ(s.CurrentNeedleOldX, 517);
  EXPECT_EQ(f.Form->Panel11->Caption(), "mA");

  s.VoltageAnalogOff = 1;
  s.SourceAnalogOff = 1;
  const QImage voltmeter = *f.Form->Image3->Bitmap();
  const QImage source = *f.Form->Image2->Bitmap();
  s.VoltageValue = 2000;
  form.UpdateVoltageMeter();
  form.UpdateSourceMeter();
  EXPECT_EQ(*f.Form->Image3->Bitmap(), voltmeter);
  EXPECT_EQ(*f.Form->Image2->Bitmap(), source);
  EXPECT_EQ(ShownRange(s.VoltageScaleShown), 3);
  // The amplitude is not set in this test, so the start-up one applies: 3000 gives 102.857 mV and
  // pixel 50 + 240 = 290.
  EXPECT_EQ(s.SourceNeedleOldX, 290);
}

TEST(AutoRanging, StoppedSourceMeterChangesNothing) {
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  form.UpdateSourceMeter();  // amplitude 3000: range 1, x = 290
  s.SourceMeterStopped = 1;
  // This amplitude would mean about 685.7 mV and the second range, so an update that went through
  // would change the fields compared below.
  s.Amplitude = 20000;
  const ProcessState before = s;
  const QImage face = *f.Form->Image2->Bitmap();
  form.UpdateSourceMeter();
  EXPECT_EQ(s.SourceValue, before.SourceValue);
  EXPECT_EQ(s.SourceNeedleX, before.SourceNeedleX);
  EXPECT_EQ(s.SourceNeedleOldX, before.SourceNeedleOldX);
  EXPECT_EQ(s.SourceScaleShown, before.SourceScaleShown);
  EXPECT_EQ(*f.Form->Image2->Bitmap(), face);
}
