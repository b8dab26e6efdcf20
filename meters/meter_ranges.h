#pragma once
// Auto-ranging: which range a meter's value falls in, where the pointer stands
// on that range's scale, and which flags and paints one update leads to.

#include <cstdint>
#include <span>

struct MeterRange {
  double LowerBound;  // the range holds values from here up to the next bound
  long double Factor;  // pixels per unit of the value
  long double Offset;  // x of the value 0
  const char *Unit;    // the ammeter's unit caption in this range
};

// Ranges in rising order; the first holds everything below the second's bound
// (its own LowerBound is not looked at), the last everything from its bound up.
extern const std::span<const MeterRange> CurrentRanges;  // mA, 7 ranges
extern const std::span<const MeterRange> VoltageRanges;  // mV, 5 ranges

// Index (0-based) of the range that holds Value.
int PickRange(std::span<const MeterRange> Ranges, double Value);

// The pointer's x for Value in Range: Value x Factor + Offset, rounded to the
// nearest integer with ties to even, not limited to the image.
int32_t NeedleX(const MeterRange &Range, double Value);

// The generator's output voltage in mV for a peak sample value; with a
// multiplier, calibrated to the user's card (1 gives the designed value).
double SourceVoltage(int32_t Amplitude);
double SourceVoltage(int32_t Amplitude, double Multiplier);

// One update of a meter's range state.
struct MeterStep {
  int Range;        // 0-based
  bool PaintScale;  // the range's scale is not on the face yet
  bool MoveNeedle;  // the pointer is to be redrawn
};

// Picks the range for Value, sets NeedleX and leaves exactly the picked
// range's flag set in ScaleShown. While AnalogOff is 1 nothing is to be
// painted, but the flags and the position still follow the value.
MeterStep StepMeter(std::span<const MeterRange> Ranges, double Value,
                    std::span<int32_t> ScaleShown, int32_t &NeedleXOut, int32_t AnalogOff);
