#pragma once
// What each instrument tells a screen reader: its reading as the read-outs
// write it, and on a needle meter the range of the scale. Plain values in,
// plain texts out; the accessibility objects only pass them on.

#include <cstdint>
#include <optional>
#include <string>

// How the menu shows an instrument. The frequency is shown beside the
// generator's voltage in the voltage-and-frequency and sweep modes.
enum class InstrumentMode { Hidden, Needle, Digital, DigitalWithFrequency };

struct InstrumentReading {
  bool Shown = false;               // a hidden instrument is not offered at all
  std::string Text;                 // "127.1 mA", "0.19 V", "0.10 V, 50 Hz"
  std::string Description;          // "rozsah 0,3 A" on a needle meter, else empty
  double Value = 0;                 // the first number of Text, in its unit
  std::optional<double> FullScale;  // the needle meter's range, in the unit of Value
};

// What a screen reader says of it: the text, then the range where there is
// one ("0.19 V, rozsah 0,3 V").
std::string SpokenReading(const InstrumentReading &Reading);

// CurrentValue in milliamperes, VoltageValue in millivolts, as measured.
InstrumentReading AmmeterReading(InstrumentMode Mode, double CurrentValue);
InstrumentReading VoltmeterReading(InstrumentMode Mode, double VoltageValue);
// The generator's peak sample value (0..32700) and its frequency in hertz.
// SourceMultiplier is the output's calibration (1: as designed).
InstrumentReading SourceReading(InstrumentMode Mode, int32_t Amplitude, int32_t ToneFrequency,
                                double SourceMultiplier = 1.0);
