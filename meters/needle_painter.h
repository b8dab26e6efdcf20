#pragma once
// The meter's pointer: a shaded red triangle with its tip at (X, 137), just
// under the separator, opening downwards over the track.

#include "meters/canvas.h"
#include "meters/meter_hue.h"

// The voltmeter's dark edge stops at the bottom of the fan (row 173); the other
// meters run it ten rows further, to the bottom of the track.
enum class DarkEdge { Long, Short };

// Erases the pointer drawn at OldX by restoring the track around it, draws it
// at X and sets OldX to X. Does nothing at all when OldX equals X.
void MoveNeedle(TCanvas &Canvas, MeterHue Hue, DarkEdge Edge, int &OldX, int X);

// The track strokes around an old pointer: x = 2i - 80 for
// i = Round(OldX / 2) + 18 .. Round(OldX / 2) + 60. Empty for 391 <= OldX <= 410,
// which the centre strokes cover on their own.
struct StrokeRange {
  int FirstX;
  int LastX;  // inclusive; step 2
};
StrokeRange TrackStrokesAround(int OldX);
