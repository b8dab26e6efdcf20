#pragma once
// What one range's scale looks like: band rows, tick marks, numerals. The
// seventeen scales of the three meters are rows of the tables below, all drawn
// by the one painter in scale_painter.h.

#include <span>
#include <vector>

// One set of marks at x = 50 + Spacing x k for k = 0..LastK.
struct TickSet {
  int Spacing;
  int LastK;
  int PenWidth;
  int RowFrom;
  int RowTo;
};

// A numeral drawn with the top-left corner of its text at (X, the layout's
// NumeralRow). Decimal points and the "0" of "10" are numerals of their own,
// placed over the gaps of the digit pairs.
struct ScaleNumeral {
  const char *Text;
  int X;
};

struct ScaleLayout {
  int BandTop;
  int BandBottom;
  bool GreyRule;  // a two-row grey rule just above the band
  std::vector<TickSet> Ticks;  // drawn in this order: minor, middle, major
  int FontSize;                // points
  int NumeralRow;
  std::vector<ScaleNumeral> Numerals;
};

// The top row T of the layout shared by the top ranges of all three meters
// (band rows T..T+148, grey rule T-2..T-1, marks hanging from T+3, numerals at
// T+55). At T = -9 the marks and numerals (rows 0 to 126) lie where every
// lower scale repaints its band, so a step down leaves no stray glyphs; the
// band reaches row 138, over the separator but clear of most of the track, so
// a step up from the ammeter's deep scales leaves only the lowest 8 rows of
// their marks. The grey rule falls above the image.
constexpr int TopRangeRow = -9;

// One layout per range, range 1 first.
extern const std::span<const ScaleLayout> CurrentScales;  // 7
extern const std::span<const ScaleLayout> VoltageScales;  // 5
extern const std::span<const ScaleLayout> SourceScales;   // 5
