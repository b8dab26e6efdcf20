#pragma once
// Paints one range's scale over the upper band of a meter face.

#include "meters/canvas.h"
#include "meters/meter_hue.h"
#include "meters/scale_layout.h"

// Repaints the layout's band (and grey rule) in the meter's hue, then its marks
// and numerals in black. Leaves the pen black at width 3 and the numeral font
// set. Outside the band only the numerals are drawn; the rest of the face stays.
void PaintScale(TCanvas &Canvas, MeterHue Hue, const ScaleLayout &Layout);
