#pragma once
// A drawing surface with the pen, font and text operations the meter painters
// use, over a QImage.
//
// Pixel rules, the same for every painter:
//  - no antialiasing, for lines and for text;
//  - a line ends just before its end point;
//  - a vertical stroke from (x, y1) to (x, y2) with pen width w covers the w
//    columns x - w/2 .. x - w/2 + w - 1 and the rows y1 up to y2 - 1 (y2 + 1 up
//    to y1 when drawn upwards); a horizontal stroke likewise with rows and
//    columns swapped;
//  - a slanted line follows the same rule: it steps one pixel at a time along
//    its longer axis, from the start point up to but not including the end
//    point, takes the nearest pixel on the other axis (halves upwards) and
//    covers w pixels across the longer axis, centred as above;
//  - whatever falls outside the image is cut off.
// Every stroke is rasterised here, so a pixel test can predict each pixel.

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

class TCanvas {
public:
  explicit TCanvas(QImage &Image) : Image_(Image) {}

  void SetPenWidth(int Width) { PenWidth_ = Width; }
  int PenWidth() const { return PenWidth_; }
  void SetPenColor(QRgb Color) { PenColor_ = Color; }
  QRgb PenColor() const { return PenColor_; }

  void MoveTo(int X, int Y) { PenX_ = X; PenY_ = Y; }
  void LineTo(int X, int Y);
  // A stroke as a move and a line.
  void Line(int X1, int Y1, int X2, int Y2) { MoveTo(X1, Y1); LineTo(X2, Y2); }

  // Font by its requested family name and size in points (at 96 dots per
  // inch, as the faces were designed); the family is resolved through Qt's
  // font substitutions.
  void SetFont(const QString &Family, int PointSize);
  void SetFontColor(QRgb Color) { FontColor_ = Color; }
  // Text is always drawn with a clear brush: only the glyphs are painted.
  void SetBrushClear() { BrushClear_ = true; }
  bool BrushClear() const { return BrushClear_; }
  // Draws Text with the top-left corner of its cell at (X, Y).
  void TextOut(int X, int Y, const QString &Text);

  QImage &Image() { return Image_; }
  const QImage &Image() const { return Image_; }

  // Called after every change of the pixels (the owning widget schedules a
  // repaint).
  std::function<void()> OnChanged;

private:
  void FillRun(int Fixed, int From, int Count, bool Vertical);
  void Changed() { if (OnChanged) OnChanged(); }

  QImage &Image_;
  int PenWidth_ = 1;
  QRgb PenColor_ = qRgb(0, 0, 0);
  int PenX_ = 0, PenY_ = 0;
  QString FontFamily_ = QStringLiteral("MS Sans Serif");
  int FontPointSize_ = 8;
  QRgb FontColor_ = qRgb(0, 0, 0);
  bool BrushClear_ = false;
};
