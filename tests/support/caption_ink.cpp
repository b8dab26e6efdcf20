/*
 * Finds where text was drawn by growing a rectangle over each pixel that differs from another
 * image or from a background colour; with no such pixel it stays empty.
 */
#include "tests/support/caption_ink.h"

#include <QPainter>

QRect InkBetween(const QImage &A, const QImage &B) {
  QRect ink;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y))
        ink |= QRect(x, y, 1, 1);
  return ink;
}

QRect InkWithin(const QImage &Image, const QRect &Within, QRgb Background) {
  QRect ink;
  // bottom() and right() are the last row and column inside the rectangle, hence <=.
  for (int y = Within.top(); y <= Within.bottom(); ++y)
    for (int x = Within.left(); x <= Within.right(); ++x)
      if ((Image.pixel(x, y) & 0xffffff) != (Background & 0xffffff))
        ink |= QRect(x, y, 1, 1);
  return ink;
}

QRect FreeInk(const QFont &Font, const QString &Caption) {
  // Needs a font sized in pixels: pixelSize() is -1 for one sized in points.
  QImage image(Caption.size() * Font.pixelSize() * 2 + 40, Font.pixelSize() * 3,
               QImage::Format_RGB32);
  image.fill(Qt::white);
  const QImage blank = image;
  QPainter painter(&image);
  painter.setFont(Font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, Caption);
  painter.end();
  return InkBetween(image, blank).translated(-image.rect().center());
}
