#pragma once
// What the amplitude slider's position means: the peak sample value of the
// tone, the source meter's needle position and the output voltage read-out.

#include <cstdint>
#include <string>

struct AmplitudeReadout {
  int32_t Amplitude = 0;      // peak sample value, position x 100 (0..32700)
  int32_t SourceNeedleX = 0;  // pixels on the source meter, 0..785
  std::string VoltageText;    // output voltage, e.g. "0.10 V"
};

// Position is TrackBar1's position, 0..327.
AmplitudeReadout AmplitudeReadoutFor(int32_t Position);
// The same with the output calibrated to the user's card: the voltage is the
// designed one times Multiplier (1 gives the designed read-out exactly).
AmplitudeReadout AmplitudeReadoutFor(int32_t Position, double Multiplier);

// The output voltage the read-out shows for a tone of peak Amplitude, in
// volts: a multiple of 0.02 V (calibrated by Multiplier as above).
double AmplitudeVolts(int32_t Amplitude, double Multiplier = 1.0);

// The output voltage in millivolts before the read-out's rounding to 20 mV.
long double OutputMillivolts(int32_t Amplitude, double Multiplier);
// The same in volts: the generator's one output voltage, which the log and
// remote control give and the read-out rounds for display.
double OutputVolts(int32_t Amplitude, double Multiplier);
