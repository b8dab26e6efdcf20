#include <gtest/gtest.h>

#include <optional>

#include "meters/face_painter.h"
#include "meters/needle_painter.h"
#include "tests/support/form_fixture.h"

namespace {
// A colour no painter uses: whatever still shows it was not repainted.
constexpr QRgb Marker = qRgb(255, 0, 255);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Black = qRgb(0, 0, 0);

// A face whose track (rows 135 down) is overwritten with the marker, so that
// what the needle painter restores shows.
QImage MarkedFace(MeterHue Hue, int Height = 165) {
  QImage image(800, Height, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  TCanvas canvas(image);
  PaintMeterFace(canvas, Hue);
  for (int y = 135; y < Height; ++y)
    for (int x = 0; x < 800; ++x)
      image.setPixel(x, y, Marker);
  return image;
}

bool IsRed(QRgb P) { return qRed(P) > 0 && qGreen(P) == 0 && qBlue(P) == 0; }
bool IsPointer(QRgb P) { return P == Yellow || P == Black || IsRed(P); }

struct RowView {
  QRgb Leftmost = 0, Rightmost = 0;    // outer pixels of the pointer
  int LeftRed = -1, RightRed = -1;     // red level of the outermost fan pixels
};

RowView Row(const QImage &Image, int Y) {
  RowView view;
  std::optional<int> first, last, firstRed, lastRed;
  for (int x = 0; x < Image.width(); ++x) {
    const QRgb p = Image.pixel(x, Y);
    if (!IsPointer(p))
      continue;
    if (!first)
      first = x;
    last = x;
    if (IsRed(p)) {
      if (!firstRed)
        firstRed = x;
      lastRed = x;
    }
  }
  if (first) {
    view.Leftmost = Image.pixel(*first, Y);
    view.Rightmost = Image.pixel(*last, Y);
  }
  if (firstRed) {
    view.LeftRed = qRed(Image.pixel(*firstRed, Y));
    view.RightRed = qRed(Image.pixel(*lastRed, Y));
  }
  return view;
}
}  // namespace

TEST(Needle, RestoresTheTrackAroundTheOldPointerAndItsCentre) {
  struct Case {
    int OldX, NewX;
    int StripFirst, StripLast;  // restored track strokes around OldX; none if First > Last
  } const cases[] = {
      {100, 200, 56, 140},
      {300, 600, 256, 340},
      {400, 200, 0, -1},  // inside the centre: no strip of its own
      {0, 283, -44, 40},  // after a reset: the left part falls off the image
      {101, 600, 56, 140},  // 50.5 rounds to the even 50
      {103, 600, 60, 144},  // 51.5 rounds to the even 52
  };
  constexpr int y = 150;
  for (const Case &c : cases) {
    QImage image = MarkedFace(MeterHue::Yellow, 200);
    TCanvas canvas(image);
    int oldX = c.OldX;
    MoveNeedle(canvas, MeterHue::Yellow, DarkEdge::Long, oldX, c.NewX);
    EXPECT_EQ(oldX, c.NewX);
    const auto track = [&](int x) { return HueColor(MeterHue::Yellow, TrackLevel(x)); };
    if (c.StripFirst <= c.StripLast) {
      if (c.StripFirst < 0) {
        EXPECT_EQ(image.pixel(0, y), track(0)) << c.OldX;
      } else {
        EXPECT_EQ(image.pixel(c.StripFirst, y), track(c.StripFirst)) << c.OldX;
        EXPECT_EQ(image.pixel(c.StripFirst - 3, y), Marker) << c.OldX;
      }
      EXPECT_EQ(image.pixel(c.StripLast, y), track(c.StripLast)) << c.OldX;
      if (c.StripLast + 3 < 339)
        EXPECT_EQ(image.pixel(c.StripLast + 3, y), Marker) << c.OldX;
    }
    EXPECT_EQ(image.pixel(340, y), qRgb(210, 210, 0)) << c.OldX;
    EXPECT_EQ(image.pixel(400, y), qRgb(240, 240, 0)) << c.OldX;
    EXPECT_EQ(image.pixel(460, y), qRgb(210, 210, 0)) << c.OldX;
    EXPECT_EQ(image.pixel(462, 172), Marker) << c.OldX;
    EXPECT_EQ(image.pixel(461, 173), Marker) << "row 173 is not restored";
  }
  // The strip's levels at its ends.
  EXPECT_EQ(TrackLevel(56), 68);
  EXPECT_EQ(TrackLevel(140), 110);
  EXPECT_EQ(TrackLevel(256), 168);
  EXPECT_EQ(TrackLevel(0), 40);
}

TEST(Needle, BrightEdgeFacesTheOuterEndOfItsSide) {
  struct Case {
    int X;
    QRgb Left, Right;         // outer pixels near the tip (row 140)
    int LeftRed, RightRed;    // fan shading near the bottom (row 170)
  } const cases[] = {
      {200, Yellow, Black, 240, 150},
      {400, Yellow, Black, 240, 150},
      {401, Black, Yellow, 150, 240},  // fan painted twice, the second pass reversed
      {600, Black, Yellow, 150, 240},
  };
  for (const Case &c : cases) {
    QImage image = MarkedFace(MeterHue::Cyan, 200);
    TCanvas canvas(image);
    int oldX = 0;
    MoveNeedle(canvas, MeterHue::Cyan, DarkEdge::Long, oldX, c.X);
    const RowView tip = Row(image, 140);
    EXPECT_EQ(tip.Leftmost, c.Left) << c.X;
    EXPECT_EQ(tip.Rightmost, c.Right) << c.X;
    const RowView base = Row(image, 170);
    EXPECT_EQ(base.LeftRed, c.LeftRed) << c.X;
    EXPECT_EQ(base.RightRed, c.RightRed) << c.X;
    // The tip stands at (X, 137) just under the separator.
    EXPECT_TRUE(IsPointer(image.pixel(c.X, 137))) << c.X;
    EXPECT_FALSE(IsPointer(image.pixel(c.X, 134))) << c.X;
  }
}

TEST(Needle, VoltmetersDarkEdgeStopsAtTheBottomOfTheFan) {
  for (DarkEdge edge : {DarkEdge::Long, DarkEdge::Short}) {
    QImage image = MarkedFace(MeterHue::Cyan, 200);
    TCanvas canvas(image);
    int oldX = 0;
    MoveNeedle(canvas, MeterHue::Cyan, edge, oldX, 200);
    bool blackBelowFan = false;
    for (int y = 173; y < 200; ++y)
      for (int x = 200; x < 260; ++x)
        blackBelowFan |= image.pixel(x, y) == Black;
    EXPECT_EQ(blackBelowFan, edge == DarkEdge::Long);
  }
}

TEST(Needle, EqualPositionsPaintNothing) {
  QImage image = MarkedFace(MeterHue::Yellow);
  const QImage before = image;
  TCanvas canvas(image);
  int oldX = 300;
  MoveNeedle(canvas, MeterHue::Yellow, DarkEdge::Long, oldX, 300);
  EXPECT_EQ(image, before);
  EXPECT_EQ(oldX, 300);
}

TEST(Needle, FarOffTheImageStillMovesTheOldPosition) {
  QImage image = MarkedFace(MeterHue::Yellow);
  TCanvas canvas(image);
  int oldX = 1217;
  MoveNeedle(canvas, MeterHue::Yellow, DarkEdge::Long, oldX, 1300);
  EXPECT_EQ(oldX, 1300);
  EXPECT_EQ(image.pixel(799, 150), Marker);
}

TEST(Needle, SourceNeedleRestsWhileTheSourceMeterIsStopped) {
  FormFixture f;
  auto form = f.Access();
  ProcessState &s = f.S();
  const QImage before = *f.Form->Image2->Bitmap();
  s.SourceMeterStopped = 1;
  s.SourceNeedleX = 500;
  s.SourceNeedleOldX = 100;
  form.DrawSourceNeedle();
  EXPECT_EQ(*f.Form->Image2->Bitmap(), before);
  EXPECT_EQ(s.SourceNeedleOldX, 100);

  s.SourceMeterStopped = 0;
  form.DrawSourceNeedle();
  EXPECT_EQ(s.SourceNeedleOldX, 500);
  EXPECT_EQ(Row(*f.Form->Image2->Bitmap(), 140).Rightmost, Yellow);
}
