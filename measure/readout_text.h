#pragma once
// Texts of the large digital read-outs.

#include <string>

// Value in fixed-point notation with Decimals digits after a point (never a
// comma, whatever the locale), padded on the left with blanks to MinWidth.
std::string FixedText(long double Value, int Decimals, int MinWidth);

// The voltage in volts, rounded to 10 mV: 22.15 mV gives "0.02 V".
std::string VoltageReadout(double VoltageValue);
// The current rounded to 0.1 mA: 20.364 mA gives "20.4 mA".
std::string CurrentReadout(double CurrentValue);
