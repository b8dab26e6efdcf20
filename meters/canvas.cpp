#include "meters/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace {
// Rounds Num / Den to the nearest integer, halves upwards; Den > 0.
int RoundedQuotient(long long Num, long long Den) {
  const long long twice = 2 * Num + Den;
  const long long den2 = 2 * Den;
  return static_cast<int>(twice >= 0 ? twice / den2 : -((-twice + den2 - 1) / den2));
}
}  // namespace

void TCanvas::FillRun(int Fixed, int From, int Count, bool Vertical) {
  // A run of Count pixels across the line's longer axis: columns From.. on row
  // Fixed, or rows From.. on column Fixed.
  const int width = Image_.width(), height = Image_.height();
  const QRgb color = PenColor_ | 0xff000000u;
  if (Vertical) {
    if (Fixed < 0 || Fixed >= width)
      return;
    for (int y = std::max(From, 0); y < std::min(From + Count, height); ++y)
      reinterpret_cast<QRgb *>(Image_.scanLine(y))[Fixed] = color;
  } else {
    if (Fixed < 0 || Fixed >= height)
      return;
    auto *row = reinterpret_cast<QRgb *>(Image_.scanLine(Fixed));
    const int left = std::max(From, 0), right = std::min(From + Count, width);
    if (left < right)
      std::fill(row + left, row + right, color);
  }
}

void TCanvas::LineTo(int X, int Y) {
  const int x1 = PenX_, y1 = PenY_;
  PenX_ = X;
  PenY_ = Y;
  const int dx = X - x1, dy = Y - y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  if (steps == 0)
    return;
  const bool rowByRow = std::abs(dy) >= std::abs(dx);
  const int half = PenWidth_ / 2;
  // The end point itself (step == steps) is not drawn.
  for (int step = 0; step < steps; ++step) {
    if (rowByRow) {
      const int y = y1 + (dy > 0 ? step : -step);
      const int x = x1 + RoundedQuotient(static_cast<long long>(step) * dx, steps);
      FillRun(y, x - half, PenWidth_, false);
    } else {
      const int x = x1 + (dx > 0 ? step : -step);
      const int y = y1 + RoundedQuotient(static_cast<long long>(step) * dy, steps);
      FillRun(x, y - half, PenWidth_, true);
    }
  }
  Changed();
}

void TCanvas::SetFont(const QString &Family, int PointSize) {
  FontFamily_ = Family;
  FontPointSize_ = PointSize;
}

void TCanvas::TextOut(int X, int Y, const QString &Text) {
  QFont font(FontFamily_);
  // Sizes are given in points at 96 dpi whatever the screen says.
  font.setPixelSize((FontPointSize_ * 96 + 36) / 72);
  font.setStyleStrategy(QFont::NoAntialias);
  QPainter painter(&Image_);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(FontColor_));
  const QFontMetrics metrics(font);
  painter.drawText(X, Y + metrics.ascent(), Text);
  Changed();
}
