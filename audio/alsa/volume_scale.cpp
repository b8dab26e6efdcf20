/*
 * Converts program values to element units and back through the amplitude fraction, with inverse
 * formulas for the two directions.
 */
#include "audio/alsa/volume_scale.h"

#include <algorithm>
#include <cmath>

namespace {
double Fraction(int32_t Value) { return std::clamp(Value, 0, FullVolume) / double(FullVolume); }
int32_t VolumeOfFraction(double Fraction) {
  return static_cast<int32_t>(std::lround(std::clamp(Fraction, 0.0, 1.0) * FullVolume));
}
}  // namespace

long RawForVolume(TVolumeLaw Law, int32_t Value, long RawMin, long RawMax) {
  const double fraction = Fraction(Value);
  // The cube root undoes the cubic gain: value 8192 is 1/8 of full amplitude, so a range of 0..100
  // gives raw 50.
  const double position = Law == TVolumeLaw::Cubic ? std::cbrt(fraction) : fraction;
  return RawMin + std::lround(position * double(RawMax - RawMin));
}

int32_t VolumeForRaw(TVolumeLaw Law, long Raw, long RawMin, long RawMax) {
  return VolumeOfFraction(GainOfRaw(Law, Raw, RawMin, RawMax));
}

long CentiDbForVolume(int32_t Value, long MaxCentiDb) {
  // Zero has no finite logarithm.
  if (Value <= 0)
    return MuteCentiDb;
  // Value 32768, half the amplitude, gives 602 below MaxCentiDb.
  return MaxCentiDb + std::lround(2000.0 * std::log10(Fraction(Value)));
}

int32_t VolumeForCentiDb(long CentiDb, long MaxCentiDb) {
  if (CentiDb <= MuteCentiDb)
    return 0;
  return VolumeOfFraction(GainOfCentiDb(CentiDb, MaxCentiDb));
}

double GainOfCentiDb(long CentiDb, long MaxCentiDb) {
  if (CentiDb <= MuteCentiDb)
    return 0.0;
  // Exceeds 1.0 above MaxCentiDb; VolumeForCentiDb then clamps to FullVolume.
  return std::pow(10.0, double(CentiDb - MaxCentiDb) / 2000.0);
}

double GainOfRaw(TVolumeLaw Law, long Raw, long RawMin, long RawMax) {
  // An empty range would divide by zero.
  if (RawMax <= RawMin)
    return 0.0;
  const double position = std::clamp(double(Raw - RawMin) / double(RawMax - RawMin), 0.0, 1.0);
  return Law == TVolumeLaw::Cubic ? position * position * position : position;
}
