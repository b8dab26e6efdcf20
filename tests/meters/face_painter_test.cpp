/*
 * Paints meter faces and compares sample pixels with levels worked out by hand, first on a plain
 * image and then on the bitmaps of a started form. Across 800 columns the level k rises by one
 * every two pixels to 200 at x = 400 and falls again; the bands use k as it is, scaled or with an
 * offset. Rim and separator stay grey, while scale band and track take the meter's hue.
 */
#include <gtest/gtest.h>

#include "meters/face_painter.h"
#include "tests/support/form_fixture.h"

namespace {
constexpr QRgb White = qRgb(255, 255, 255);

// The white fill makes the unpainted gaps recognisable. The size equals that of the ammeter's
// bitmap, which a whole-image comparison needs.
QImage PaintedFace(MeterHue Hue) {
  QImage image(800, 165, QImage::Format_RGB32);
  image.fill(White);
  TCanvas canvas(image);
  PaintMeterFace(canvas, Hue);
  return image;
}
}  // namespace

TEST(MeterFace, BandsRampUpToTheMiddleInEachMetersHue) {
  struct Sample {
    // Y comes before X here, the reverse of pixel(). At x = 600, k is (800 - 600) / 2 = 100, hence
    // 155 in the scale band and 140 in the track.
    int Y, X;
    bool InMeterHue;
    int Level;  // -1: left as it was
  } const samples[] = {
      // rim, rows 1..7, grey: k up to 200 and back down
      {1, 0, false, 0}, {7, 100, false, 50}, {4, 400, false, 200}, {4, 600, false, 100}, {4, 799, false, 0},
      // scale band, rows 10..127: 55 up to 255
      {10, 0, true, 55}, {60, 100, true, 105}, {127, 400, true, 255}, {60, 600, true, 155},
      // where two strokes overlap, the later one shows
      {60, 399, true, 255}, {60, 401, true, 254}, {60, 101, true, 106},
      // separator, row 131 only, grey: 0.6 k rounded
      {131, 0, false, 0}, {131, 100, false, 30}, {131, 400, false, 120}, {131, 600, false, 60}, {131, 798, false, 1},
      // track, rows 135 to the bottom: 40 up to 240
      {135, 0, true, 40}, {164, 100, true, 90}, {150, 400, true, 240}, {150, 600, true, 140},
      // the gaps between the bands stay as they were
      {0, 400, false, -1}, {8, 400, false, -1}, {9, 400, false, -1}, {128, 400, false, -1},
      {130, 400, false, -1}, {132, 400, false, -1}, {134, 400, false, -1},
  };
  for (MeterHue hue : {MeterHue::Yellow, MeterHue::Cyan, MeterHue::Grey}) {
    const QImage face = PaintedFace(hue);
    for (const Sample &s : samples) {
      // The expected colour comes from HueColor itself, so this checks levels and bands; the
      // HueColours test pins the channels.
      const QRgb expected =
          s.Level < 0 ? White : HueColor(s.InMeterHue ? hue : MeterHue::Grey, s.Level);
      EXPECT_EQ(face.pixel(s.X, s.Y), expected)
          << "hue " << static_cast<int>(hue) << " at (" << s.X << ", " << s.Y << ")";
    }
  }
}

TEST(MeterFace, HueColours) {
  EXPECT_EQ(HueColor(MeterHue::Yellow, 200), qRgb(200, 200, 0));
  EXPECT_EQ(HueColor(MeterHue::Cyan, 200), qRgb(0, 200, 200));
  EXPECT_EQ(HueColor(MeterHue::Grey, 200), qRgb(200, 200, 200));
}

TEST(MeterFace, StartUpPaintsTheThreeFacesAndBothStrips) {
  FormFixture f;
  const QImage &ammeter = *f.Form->Image1->Bitmap();
  const QImage &voltmeter = *f.Form->Image3->Bitmap();
  const QImage &source = *f.Form->Image2->Bitmap();
  EXPECT_EQ(ammeter.size(), QSize(800, 165));
  EXPECT_EQ(source.size(), QSize(800, 169));
  EXPECT_EQ(ammeter.pixel(600, 150), qRgb(140, 140, 0));
  EXPECT_EQ(voltmeter.pixel(600, 150), qRgb(0, 140, 140));
  // Row 168 is the last of this taller bitmap, so the track has to follow the image height.
  EXPECT_EQ(source.pixel(600, 168), qRgb(140, 140, 140));
  // The start-up scale of the source meter is on its face.
  EXPECT_EQ(source.pixel(740, 120), qRgb(0, 0, 0));

  const QImage &rim = *f.Form->Image4->Bitmap();
  EXPECT_EQ(rim.pixel(400, 1), qRgb(200, 200, 200));
  EXPECT_EQ(rim.pixel(600, 7), qRgb(100, 100, 100));
  EXPECT_EQ(rim.pixel(600, 8), White);

  const QImage &strip = *f.Form->Image5->Bitmap();
  EXPECT_EQ(strip.pixel(100, 0), qRgb(50, 50, 50));
  EXPECT_EQ(strip.pixel(600, 19), qRgb(100, 100, 100));
}

TEST(MeterFace, RepaintingTheFaceWipesScaleAndNeedle) {
  FormFixture f;
  auto form = f.Access();
  f.S().CurrentValue = 5;
  form.UpdateCurrentMeter();
  const QImage bare = PaintedFace(MeterHue::Yellow);
  // Without a visible change here the final comparison would prove nothing about wiping.
  ASSERT_NE(*f.Form->Image1->Bitmap(), bare);
  form.PaintCurrentFace();
  EXPECT_EQ(*f.Form->Image1->Bitmap(), bare);
}
