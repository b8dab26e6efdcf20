#include "meters/needle_painter.h"

#include <cmath>

#include "meters/face_painter.h"

namespace {
constexpr int TrackTop = 135;
constexpr int TrackBottom = 173;  // the erase strokes end where the fan ends
constexpr int Tip = 137;
constexpr int FanBottom = 173;
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb Black = qRgb(0, 0, 0);

void TrackStroke(TCanvas &Canvas, MeterHue Hue, int X) {
  Canvas.SetPenColor(HueColor(Hue, TrackLevel(X)));
  Canvas.Line(X, TrackTop, X, TrackBottom);
}

void EraseNeedle(TCanvas &Canvas, MeterHue Hue, int OldX) {
  Canvas.SetPenWidth(3);
  const StrokeRange around = TrackStrokesAround(OldX);
  for (int x = around.FirstX; x <= around.LastX; x += 2)
    TrackStroke(Canvas, Hue, x);
  // The middle of the track is always restored: a pointer near x = 400 lies
  // wholly inside it.
  for (int x = 340; x <= 400; x += 2)
    TrackStroke(Canvas, Hue, x);
  for (int x = 400; x <= 460; x += 2)
    TrackStroke(Canvas, Hue, x);
}

// Bright red on the left to dark red on the right, or the other way round.
void Fan(TCanvas &Canvas, int X, int BaseLevel, int LevelStep) {
  for (int k = 0; k <= 18; ++k) {
    Canvas.SetPenColor(qRgb(BaseLevel + LevelStep * k, 0, 0));
    Canvas.Line(X, Tip, X - 36 + 4 * k, FanBottom);
  }
}

void DrawNeedle(TCanvas &Canvas, DarkEdge Edge, int X) {
  Canvas.SetPenWidth(4);
  // The bright edge faces the outer end of the scale on the pointer's side.
  if (X <= 400) {
    Canvas.SetPenColor(Yellow);
    Canvas.Line(X, 136, X - 37, 173);
    Canvas.SetPenColor(Black);
    Canvas.Line(X + 2, 137, X + 38, Edge == DarkEdge::Short ? 173 : 183);
    Fan(Canvas, X, 240, -5);
  } else {
    Canvas.SetPenColor(Black);
    Canvas.Line(X - 1, 137, X - 37, 173);
    Canvas.SetPenColor(Yellow);
    Canvas.Line(X, 136, X + 37, 173);
    // Painted twice: the second pass over the same lines turns the shading
    // round so that the bright side faces right.
    Fan(Canvas, X, 240, -5);
    Fan(Canvas, X, 150, 5);
  }
}
}  // namespace

StrokeRange TrackStrokesAround(int OldX) {
  if (OldX > 390 && OldX <= 410)
    return {0, -1};
  // Ties go to the even neighbour, the rounding used everywhere in the program.
  const int centre = static_cast<int>(std::nearbyint(OldX / 2.0));
  return {2 * (centre + 18) - 80, 2 * (centre + 60) - 80};
}

void MoveNeedle(TCanvas &Canvas, MeterHue Hue, DarkEdge Edge, int &OldX, int X) {
  if (OldX == X)
    return;
  EraseNeedle(Canvas, Hue, OldX);
  DrawNeedle(Canvas, Edge, X);
  OldX = X;
}
