#pragma once
// Where a caption's glyphs landed, read from rendered pixels.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// The bounding box of the pixels where two renderings of the same size differ.
QRect InkBetween(const QImage &A, const QImage &B);

// The bounding box of the pixels inside Within that are not Background.
QRect InkWithin(const QImage &Image, const QRect &Within, QRgb Background);

// The caption's ink drawn alone in Font with room to spare all round,
// relative to the centre of the rectangle it was centred in: the whole
// caption, to compare a panel's rendering with.
QRect FreeInk(const QFont &Font, const QString &Caption);
