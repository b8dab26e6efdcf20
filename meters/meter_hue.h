#pragma once
// The colour of each meter: a level 0..255 put into the meter's hue. Bands that
// must look the same on every meter (rim, separator, grey rule) use Grey.

#include <QColor>

enum class MeterHue { Yellow, Cyan, Grey };

constexpr QRgb HueColor(MeterHue Hue, int Level) {
  switch (Hue) {
  case MeterHue::Yellow: return qRgb(Level, Level, 0);
  case MeterHue::Cyan: return qRgb(0, Level, Level);
  case MeterHue::Grey: break;
  }
  return qRgb(Level, Level, Level);
}
