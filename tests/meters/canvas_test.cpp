/*
 * Draws strokes and text with TCanvas on small white images and reads the pixels back to see which
 * ones changed. The line tests set pen width and colour first, then mostly reduce a row to its
 * outermost inked columns. Together they fix a half-open rule: a stroke includes its start, leaves
 * out its end and is cut at the image edges.
 */
#include <gtest/gtest.h>

#include "meters/canvas.h"

namespace {
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Ink = qRgb(10, 20, 30);

QImage Blank(int W = 40, int H = 40) {
  QImage image(W, H, QImage::Format_RGB32);
  image.fill(White);
  return image;
}

// Columns of row Y that carry the pen colour, as [first, last]; {-1, -1} if none.
std::pair<int, int> InkedColumns(const QImage &Image, int Y) {
  // Only the outermost matches are kept, so a gap inside the run would not show: ink at 18 and 21
  // alone also gives {18, 21}.
  int first = -1, last = -1;
  for (int x = 0; x < Image.width(); ++x)
    if (Image.pixel(x, Y) == Ink) {
      if (first < 0)
        first = x;
      last = x;
    }
  return {first, last};
}
}  // namespace

TEST(Canvas, StraightStrokesCoverPenWidthColumnsAndStopBeforeTheirEnd) {
  struct Case {
    int Width, Y1, Y2;
    // An even pen has no middle column and puts the extra one on the left: width 4 covers 18 to
    // 21, width 3 covers 19 to 21.
    int FirstColumn, LastColumn;  // for a stroke at x = 20
    int FirstRow, LastRow;
  } const cases[] = {
      {3, 10, 30, 19, 21, 10, 29},
      {4, 10, 30, 18, 21, 10, 29},
      {8, 10, 30, 16, 23, 10, 29},
      {5, 30, 10, 18, 22, 11, 30},  // drawn upwards
      {3, 10, 11, 19, 21, 10, 10},
  };
  for (const Case &c : cases) {
    QImage image = Blank();
    TCanvas canvas(image);
    canvas.SetPenWidth(c.Width);
    canvas.SetPenColor(Ink);
    canvas.Line(20, c.Y1, 20, c.Y2);
    for (int y = 0; y < image.height(); ++y) {
      const bool inside = y >= c.FirstRow && y <= c.LastRow;
      const auto expected = inside ? std::make_pair(c.FirstColumn, c.LastColumn) : std::make_pair(-1, -1);
      EXPECT_EQ(InkedColumns(image, y), expected) << "width " << c.Width << " from " << c.Y1 << " row " << y;
    }
  }
}

TEST(Canvas, CutsOffWhatFallsOutsideTheImage) {
  QImage image = Blank();
  TCanvas canvas(image);
  canvas.SetPenWidth(3);
  canvas.SetPenColor(Ink);
  canvas.Line(0, -5, 0, 100);       // half off the left edge, past top and bottom
  canvas.Line(1000, 0, 1000, 10);   // wholly outside: must not touch memory
  canvas.Line(-30, 20, 90, 21);     // slanted, through both side edges
  EXPECT_EQ(InkedColumns(image, 0), std::make_pair(0, 1));
  EXPECT_EQ(InkedColumns(image, 39), std::make_pair(0, 1));
  EXPECT_EQ(image.pixel(39, 20), Ink);
}

TEST(Canvas, SlantedLinesFollowTheSameRuleAlongTheirLongerAxis) {
  QImage image = Blank();
  TCanvas canvas(image);
  canvas.SetPenWidth(4);
  canvas.SetPenColor(Ink);
  canvas.Line(30, 5, 10, 25);  // 45 degrees, down to the left
  // With both axes equally long the line steps by rows, so each row holds a level run of four: row
  // 5 has x = 30 and columns 28 to 31.
  for (int y = 5; y < 25; ++y) {
    const int x = 30 - (y - 5);
    EXPECT_EQ(InkedColumns(image, y), std::make_pair(x - 2, x + 1)) << "row " << y;
  }
  EXPECT_EQ(InkedColumns(image, 25), std::make_pair(-1, -1)) << "the end point is not drawn";

  // A flat line: one pen-wide run of rows per column, the last column left out.
  QImage flat = Blank();
  TCanvas flatCanvas(flat);
  flatCanvas.SetPenWidth(3);
  flatCanvas.SetPenColor(Ink);
  flatCanvas.Line(5, 20, 25, 30);
  EXPECT_EQ(flat.pixel(5, 19), Ink);
  EXPECT_EQ(flat.pixel(5, 21), Ink);
  EXPECT_EQ(flat.pixel(5, 22), White);
  EXPECT_EQ(flat.pixel(15, 25), Ink);
  // Column 24 has its centre at 20 + 19 * 10 / 20 = 29.5, so row 30 is inked whichever way that
  // rounds.
  EXPECT_EQ(flat.pixel(24, 30), Ink);
  EXPECT_EQ(InkedColumns(flat, 30).second, 24);
}

TEST(Canvas, DrawsTextWithoutAntialiasingOrBackground) {
  QImage image = Blank(120, 100);
  TCanvas canvas(image);
  canvas.SetFont(QStringLiteral("Arial Narow CE"), 60);
  canvas.SetFontColor(qRgb(0, 0, 0));
  canvas.SetBrushClear();
  canvas.TextOut(10, 0, QStringLiteral("08"));
  int black = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      ASSERT_TRUE(p == White || p == qRgb(0, 0, 0)) << x << "," << y;
      black += p != White;
    }
  // An untouched image would pass the loop above, so a minimum of black pixels shows that text was
  // drawn.
  EXPECT_GT(black, 200);
}
