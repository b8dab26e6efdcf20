/*
 * Paints horizontal bands as two runs of vertical strokes, brightening up to x = 400 and fading
 * after it. The painters set the pen width, then PaintBand sets a colour and draws a line per
 * stroke. TrackLevel repeats the track's ramp by column and must change with it.
 */
#include "meters/face_painter.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr int LastStroke = 200;  // k = 0..200 in each run

constexpr FaceBand Rim{1, 8, false, 200, 1.0};
constexpr FaceBand ScaleBand{10, 128, true, 255, 1.0};
constexpr FaceBand Separator{131, 132, false, 120, 0.6};
// Runs past the bottom of the 165- and 169-row images; what shows is cut off.
constexpr FaceBand Track{135, 183, true, 240, 1.0};
constexpr FaceBand SliderStrip{0, 20, false, 200, 1.0};

constexpr FaceBand MeterFace[] = {Rim, ScaleBand, Separator, Track};

// 0.6 k never lands on a half, so the rounding direction does not matter.
int Rise(const FaceBand &Band, int K) { return static_cast<int>(std::lround(Band.Slope * K)); }
}  // namespace

// For the track, stroke 0 gives 240 - 200 + 0 = 40 and stroke 200 the full 240.
int LeftRunLevel(const FaceBand &Band, int K) {
  return Band.Peak - Rise(Band, LastStroke) + Rise(Band, K);
}

int RightRunLevel(const FaceBand &Band, int K) { return Band.Peak - Rise(Band, K); }

void PaintBand(TCanvas &Canvas, const FaceBand &Band, MeterHue Hue) {
  const MeterHue hue = Band.InMeterHue ? Hue : MeterHue::Grey;
  for (int k = 0; k <= LastStroke; ++k) {
    Canvas.SetPenColor(HueColor(hue, LeftRunLevel(Band, k)));
    // Strokes stand two columns apart, so a pen narrower than 2 would leave gaps; at width 3 each
    // stroke overlaps its neighbour by one column.
    Canvas.Line(2 * k, Band.Top, 2 * k, Band.Bottom);
  }
  for (int k = 0; k <= LastStroke; ++k) {
    Canvas.SetPenColor(HueColor(hue, RightRunLevel(Band, k)));
    Canvas.Line(400 + 2 * k, Band.Top, 400 + 2 * k, Band.Bottom);
  }
}

void PaintMeterFace(TCanvas &Canvas, MeterHue Hue) {
  Canvas.SetPenWidth(3);
  for (const FaceBand &band : MeterFace)
    PaintBand(Canvas, band, Hue);
}

void PaintRimStrip(TCanvas &Canvas) {
  Canvas.SetPenWidth(3);
  PaintBand(Canvas, Rim, MeterHue::Grey);
}

void PaintSliderStrip(TCanvas &Canvas) {
  Canvas.SetPenWidth(3);
  PaintBand(Canvas, SliderStrip, MeterHue::Grey);
}

// Halved because one stroke spans two columns; this holds only while the track's slope is 1.0. X =
// 340 gives 240 - 30 = 210, as left stroke 170 does.
int TrackLevel(int X) { return Track.Peak - std::abs(X - 400) / 2; }
