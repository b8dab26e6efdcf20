#include "meters/scale_painter.h"

#include "meters/face_painter.h"

namespace {
// The family the numerals ask for (spelt so); the font substitutions map it
// onto an installed narrow face.
const QString NumeralFamily = QStringLiteral("Arial Narow CE");
constexpr QRgb Black = qRgb(0, 0, 0);
}  // namespace

void PaintScale(TCanvas &Canvas, MeterHue Hue, const ScaleLayout &Layout) {
  // The same ramp as the face's scale band, over this layout's rows.
  Canvas.SetPenWidth(3);
  PaintBand(Canvas, {Layout.BandTop, Layout.BandBottom, true, 255, 1.0}, Hue);
  if (Layout.GreyRule)
    PaintBand(Canvas, {Layout.BandTop - 2, Layout.BandTop - 1, false, 120, 0.6}, Hue);

  Canvas.SetPenColor(Black);
  for (const TickSet &set : Layout.Ticks) {
    Canvas.SetPenWidth(set.PenWidth);
    for (int k = 0; k <= set.LastK; ++k) {
      const int x = 50 + set.Spacing * k;
      Canvas.Line(x, set.RowFrom, x, set.RowTo);
    }
  }

  Canvas.SetFontColor(Black);
  Canvas.SetFont(NumeralFamily, Layout.FontSize);
  Canvas.SetBrushClear();
  for (const ScaleNumeral &numeral : Layout.Numerals)
    Canvas.TextOut(numeral.X, Layout.NumeralRow, QString::fromLatin1(numeral.Text));

  Canvas.SetPenWidth(3);
}
