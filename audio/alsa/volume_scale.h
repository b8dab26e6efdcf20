#pragma once
// The program's mixer values are 0..65535 and stand for the fraction
// value/65535 of the full signal amplitude: the calibration factors rest on
// that (35535 must leave 0.542 of the amplitude). Mixer elements count in
// their own units, so each value is mapped by what the element really does.

#include <cstdint>

#include "audio/audio_mixer.h"

enum class TVolumeLaw {
  Decibel,  // the element reports its gain in dB: the top of its range is full
  Cubic,    // a sound server's volume (PulseAudio, PipeWire): gain = (raw/max)^3
  Linear,   // nothing better known: gain proportional to the raw value
};

// Raw element value for a program value, for the Cubic and Linear laws.
long RawForVolume(TVolumeLaw Law, int32_t Value, long RawMin, long RawMax);
// Program value the element's raw value stands for (Cubic and Linear).
int32_t VolumeForRaw(TVolumeLaw Law, long Raw, long RawMin, long RawMax);

// Decibel law, in ALSA's hundredths of a dB: the gain to ask for, relative to
// the element's maximum gain MaxCentiDb. Value 0 gives Mute.
constexpr long MuteCentiDb = -9999999;
long CentiDbForVolume(int32_t Value, long MaxCentiDb);
int32_t VolumeForCentiDb(long CentiDb, long MaxCentiDb);

// The amplitude factor an element applies, relative to the top of its range
// (1.0): from its gain in dB where it reports one (0 when muted), else from
// its raw value through its law. What the element holds, not what was asked:
// a card moves in steps of its own (often 0.5 to 1.5 dB).
double GainOfCentiDb(long CentiDb, long MaxCentiDb);
double GainOfRaw(TVolumeLaw Law, long Raw, long RawMin, long RawMax);
