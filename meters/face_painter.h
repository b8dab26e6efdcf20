#pragma once
// The empty meter face: horizontal bands of vertical strokes whose level rises
// from both edges of the image to its middle.

#include "meters/canvas.h"
#include "meters/meter_hue.h"

// One band: strokes at x = 2k (left run) and x = 400 + 2k (right run) for
// k = 0..200, from row Top to row Bottom. The level peaks at x = 400 and falls
// by Rise(k) = Round(Slope * k) towards each edge, so both runs meet at the
// same level in the middle and end at the same level at the edges.
struct FaceBand {
  int Top;
  int Bottom;
  bool InMeterHue;  // false: grey on every meter
  int Peak;         // level at x = 400
  double Slope;     // level change per stroke
};

// Level of the stroke k of the left and of the right run.
int LeftRunLevel(const FaceBand &Band, int K);
int RightRunLevel(const FaceBand &Band, int K);

// Paints Band with the current pen width.
void PaintBand(TCanvas &Canvas, const FaceBand &Band, MeterHue Hue);

// The four bands of a meter image (rim, scale band, separator, track), pen
// width 3.
void PaintMeterFace(TCanvas &Canvas, MeterHue Hue);
// The rim alone, for the strip under the source meter.
void PaintRimStrip(TCanvas &Canvas);
// The grey strip under the generator's sliders.
void PaintSliderStrip(TCanvas &Canvas);

// Level of the face's track at column X (the track is the band the needle
// slides on; the needle painter restores it from this).
int TrackLevel(int X);
