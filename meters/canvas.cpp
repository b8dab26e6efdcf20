#include "meters/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <algorithm>

void TCanvas::LineTo(int X, int Y) {
  const int x1 = PenX_, y1 = PenY_;
  PenX_ = X;
  PenY_ = Y;
  if (x1 == X && y1 == Y)
    return;

  if (x1 == X || y1 == Y) {
    // Axis-parallel strokes are filled directly, so that their pixels follow
    // the rule in the header exactly.
    int left, right, top, bottom;  // inclusive
    const int half = PenWidth_ / 2;
    if (x1 == X) {
      left = X - half;
      right = left + PenWidth_ - 1;
      top = y1 < Y ? y1 : Y + 1;
      bottom = y1 < Y ? Y - 1 : y1;
    } else {
      top = Y - half;
      bottom = top + PenWidth_ - 1;
      left = x1 < X ? x1 : X + 1;
      right = x1 < X ? X - 1 : x1;
    }
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, Image_.width() - 1);
    bottom = std::min(bottom, Image_.height() - 1);
    if (left > right || top > bottom)
      return;
    for (int y = top; y <= bottom; ++y) {
      auto *row = reinterpret_cast<QRgb *>(Image_.scanLine(y));
      std::fill(row + left, row + right + 1, PenColor_ | 0xff000000u);
    }
    Changed();
    return;
  }

  QPainter painter(&Image_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen pen{QColor::fromRgb(PenColor_)};
  pen.setWidth(PenWidth_);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLine(x1, y1, X, Y);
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
