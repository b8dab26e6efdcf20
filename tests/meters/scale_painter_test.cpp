/*
 * Paints the scales of the three meters into off-screen images and checks pixels for exact colour,
 * which works because strokes and numerals are drawn without antialiasing. Some tests go through
 * the form's own painters, and where they paint one scale over another, the order of the Draw
 * calls matters. The others call PaintScale on a fresh face, apart from the form's state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "meters/face_painter.h"
#include "meters/scale_painter.h"
#include "tests/support/form_fixture.h"

namespace {
constexpr QRgb Black = qRgb(0, 0, 0);

struct PainterCase {
  const char *Name;
  // Calling it with the access object runs the member function on that object, so one table can
  // hold painters of all three meters.
  std::function<void(TForm1TestAccess &)> Paint;
  TImage *TForm1::*Image;
  MeterHue Hue;
  int LastMarkX;  // 740 on the 23/115/230 pattern, 750 on the others
  int MarkRow;    // a row every major mark crosses
  int BandRow;    // a row inside the band, clear of marks and numerals
};

const PainterCase Painters[] = {
    {"DrawCurrentScale1", &TForm1TestAccess::DrawCurrentScale1, &TForm1::Image1, MeterHue::Yellow, 750, 126, 12},
    {"DrawCurrentScale2", &TForm1TestAccess::DrawCurrentScale2, &TForm1::Image1, MeterHue::Yellow, 740, 126, 12},
    {"DrawCurrentScale3", &TForm1TestAccess::DrawCurrentScale3, &TForm1::Image1, MeterHue::Yellow, 740, 126, 12},
    {"DrawCurrentScale4", &TForm1TestAccess::DrawCurrentScale4, &TForm1::Image1, MeterHue::Yellow, 750, 126, 12},
    {"DrawCurrentScale5", &TForm1TestAccess::DrawCurrentScale5, &TForm1::Image1, MeterHue::Yellow, 740, 146, 12},
    {"DrawCurrentScale6", &TForm1TestAccess::DrawCurrentScale6, &TForm1::Image1, MeterHue::Yellow, 750, 146, 12},
    {"DrawCurrentScale7", &TForm1TestAccess::DrawCurrentScale7, &TForm1::Image1, MeterHue::Yellow, 740, 40, 60},
    {"DrawVoltageScale1", &TForm1TestAccess::DrawVoltageScale1, &TForm1::Image3, MeterHue::Cyan, 740, 126, 12},
    {"DrawVoltageScale2", &TForm1TestAccess::DrawVoltageScale2, &TForm1::Image3, MeterHue::Cyan, 750, 126, 12},
    {"DrawVoltageScale3", &TForm1TestAccess::DrawVoltageScale3, &TForm1::Image3, MeterHue::Cyan, 740, 126, 12},
    {"DrawVoltageScale4", &TForm1TestAccess::DrawVoltageScale4, &TForm1::Image3, MeterHue::Cyan, 750, 126, 12},
    {"DrawVoltageScale5", &TForm1TestAccess::DrawVoltageScale5, &TForm1::Image3, MeterHue::Cyan, 740, 40, 60},
    {"DrawSourceScale1", &TForm1TestAccess::DrawSourceScale1, &TForm1::Image2, MeterHue::Grey, 740, 126, 12},
    {"DrawSourceScale2", &TForm1TestAccess::DrawSourceScale2, &TForm1::Image2, MeterHue::Grey, 750, 126, 12},
    {"DrawSourceScale3", &TForm1TestAccess::DrawSourceScale3, &TForm1::Image2, MeterHue::Grey, 740, 126, 12},
    {"DrawSourceScale4", &TForm1TestAccess::DrawSourceScale4, &TForm1::Image2, MeterHue::Grey, 750, 126, 12},
    {"DrawSourceScale5", &TForm1TestAccess::DrawSourceScale5, &TForm1::Image2, MeterHue::Grey, 740, 40, 60},
};

// Gives each caller an image of its own, 800 by 165, with the face in Hue and no scale on it yet.
QImage Face(MeterHue Hue) {
  QImage image(800, 165, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  TCanvas canvas(image);
  PaintMeterFace(canvas, Hue);
  return image;
}
}  // namespace

TEST(Scales, EachPainterDrawsItsPatternOnItsOwnMeterInItsHue) {
  for (const PainterCase &c : Painters) {
    // A new form for each row keeps the marks of an earlier painter from satisfying the checks.
    FormFixture f;
    auto form = f.Access();
    const auto bitmap = [&](TImage *TForm1::*Image) { return *(f.Form.get()->*Image)->Bitmap(); };
    // Copies by value, taken before painting. Their order, Image1, Image3, Image2, is the one the
    // indexes 0, 1, 2 in images rely on.
    const QImage before[] = {bitmap(&TForm1::Image1), bitmap(&TForm1::Image3), bitmap(&TForm1::Image2)};
    c.Paint(form);
    const QImage image = bitmap(c.Image);
    // x = 400 is the band's brightest stroke and no mark stands there.
    EXPECT_EQ(image.pixel(400, c.BandRow), HueColor(c.Hue, 255)) << c.Name;
    // Both patterns have a mark at column 50, so this alone can't tell them apart; the next two
    // checks do.
    EXPECT_EQ(image.pixel(50, c.MarkRow), Black) << c.Name;
    EXPECT_EQ(image.pixel(c.LastMarkX, c.MarkRow), Black) << c.Name;
    // A painter whose last mark is at 740 is probed at column 754, and one ending at 750 at column
    // 744.
    const int otherEnd = c.LastMarkX == 740 ? 750 : 740;
    EXPECT_NE(image.pixel(otherEnd + 4, c.MarkRow), Black) << c.Name;
    // The other two meters are left alone.
    const std::pair<TImage *TForm1::*, int> images[] = {{&TForm1::Image1, 0}, {&TForm1::Image3, 1}, {&TForm1::Image2, 2}};
    for (const auto &[other, index] : images)
      if (other != c.Image)
        EXPECT_EQ(bitmap(other), before[index]) << c.Name;
  }
}

TEST(Scales, OnlyBandColoursAndBlackInTheBand) {
  // No antialiasing anywhere: every band pixel is the band's stroke colour for
  // its column or black (marks and numerals), for every scale of every meter.
  struct Meter {
    std::span<const ScaleLayout> Scales;
    MeterHue Hue;
  } const meters[] = {{CurrentScales, MeterHue::Yellow}, {VoltageScales, MeterHue::Cyan}, {SourceScales, MeterHue::Grey}};
  for (const Meter &m : meters)
    for (size_t i = 0; i < m.Scales.size(); ++i) {
      const ScaleLayout &layout = m.Scales[i];
      QImage image = Face(m.Hue);
      TCanvas canvas(image);
      PaintScale(canvas, m.Hue, layout);
      // The reference is the same face and band without marks or numerals, so the stroke colour of
      // a column can be looked up by pixel.
      QImage bandOnly = Face(m.Hue);
      TCanvas bandCanvas(bandOnly);
      bandCanvas.SetPenWidth(3);
      PaintBand(bandCanvas, {layout.BandTop, layout.BandBottom, true, 255, 1.0}, m.Hue);
      int black = 0;
      // The rows are clamped to the image, since a band that starts above row 0 or ends below the
      // last row has rows QImage::pixel can't read.
      for (int y = std::max(layout.BandTop, 0); y < std::min(layout.BandBottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QRgb p = image.pixel(x, y);
          if (p == Black)
            ++black;
          else
            ASSERT_EQ(p, bandOnly.pixel(x, y)) << "scale " << i + 1 << " at " << x << "," << y;
        }
      // Had PaintScale drawn nothing over the band, the loop above would find no difference; the
      // count makes sure that marks and numerals are there.
      EXPECT_GT(black, 5000) << "scale " << i + 1;
    }
}

TEST(Scales, PaintingTwiceChangesNothing) {
  for (std::span<const ScaleLayout> scales : {CurrentScales, VoltageScales})
    for (const ScaleLayout &layout : scales) {
      QImage image = Face(MeterHue::Cyan);
      TCanvas canvas(image);
      PaintScale(canvas, MeterHue::Cyan, layout);
      const QImage once = image;
      PaintScale(canvas, MeterHue::Cyan, layout);
      EXPECT_EQ(image, once);
    }
}

TEST(Scales, ShallowScaleLeavesTheDeepScalesLowerRowsInPlace) {
  FormFixture f;
  auto form = f.Access();
  // A reference, so it shows each later paint, while copy() below takes rows 128 to 147 as they
  // are at that moment.
  const QImage &face = *f.Form->Image1->Bitmap();
  form.DrawCurrentScale5();
  const QImage deep = face.copy(0, 128, 800, 20);
  form.DrawCurrentScale1();
  EXPECT_EQ(face.copy(0, 128, 800, 20), deep);
  // ...while the rows above are the shallow scale's: its major mark at x = 750.
  EXPECT_EQ(face.pixel(750, 120), Black);
}

TEST(Scales, SourceScaleOfTenVoltsDiffersFromTheVoltmetersOnlyInItsZero) {
  // Both faces are grey, so the meters' usual hues add no differences.
  QImage voltmeter = Face(MeterHue::Grey), source = Face(MeterHue::Grey);
  TCanvas v(voltmeter), s(source);
  PaintScale(v, MeterHue::Grey, VoltageScales[3]);
  PaintScale(s, MeterHue::Grey, SourceScales[3]);
  for (int y = 0; y < 165; ++y)
    for (int x = 0; x < 800; ++x)
      if (voltmeter.pixel(x, y) != source.pixel(x, y))
        ASSERT_LT(x, 100) << "differs at " << x << "," << y;
  // The loop also passes when the images are equal; this requires that the zeros do differ.
  EXPECT_NE(voltmeter, source);
}

TEST(Scales, TopRangeScaleIsVisibleAndClearsTheLowerScales) {
  // From the deep 10 A scale up to the top range and back down to the 10 V
  // scale: the top range's own marks and numerals show; going down leaves none
  // of its numerals below the shallow band.
  FormFixture f;
  auto form = f.Access();
  form.DrawCurrentScale6();
  form.DrawCurrentScale7();
  const QImage &ammeter = *f.Form->Image1->Bitmap();
  EXPECT_EQ(ammeter.pixel(740, 10), Black);   // a major mark of the 23 pattern
  EXPECT_NE(ammeter.pixel(120, 110), Black);  // the 10 A scale's major mark is gone

  form.DrawVoltageScale5();
  // A copy, because the next Draw call repaints the same bitmap; voltmeter below is a reference
  // and shows the result.
  const QImage top = *f.Form->Image3->Bitmap();
  form.DrawVoltageScale4();
  const QImage &voltmeter = *f.Form->Image3->Bitmap();
  for (int y = 128; y < 139; ++y)
    for (int x = 0; x < 800; ++x)
      ASSERT_NE(voltmeter.pixel(x, y), Black) << x << "," << y;
  EXPECT_NE(top, voltmeter);
}
