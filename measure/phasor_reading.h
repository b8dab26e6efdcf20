#pragma once
// The fundamental of one recorded buffer as two phasors, voltage and current,
// at the input's own frequency, and what follows from them. Unlike the needle
// meters' readings (50 Hz meters: each channel is smoothed before its RMS),
// these come from the raw samples and hold across frequency.

#include <cmath>
#include <optional>
#include <numbers>

struct PhasorReading {
  double FrequencyHz = 0.0;   // the fundamental measured in the buffer
  double Volts = 0.0;         // U1: RMS of the voltage's fundamental, calibrated
  double Amperes = 0.0;       // I1: RMS of the current's fundamental, calibrated
  double PhaseDegrees = 0.0;  // arg U - arg I in (-180, 180]; negative when the current leads
  // False when one of the channels carries no tone: PhaseDegrees (0 then)
  // and the power factor mean nothing.
  bool PhaseKnown = true;

  double PhaseRadians() const { return PhaseDegrees * std::numbers::pi / 180.0; }
  double PowerFactor() const { return std::cos(PhaseRadians()); }
  double ActivePowerWatts() const { return Volts * Amperes * PowerFactor(); }
  // |Z| = U1 / I1; none without a current to divide by.
  std::optional<double> ImpedanceOhms() const {
    if (!(Amperes > 0.0)) return std::nullopt;
    return Volts / Amperes;
  }
  std::optional<double> ResistanceOhms() const {
    const auto Z = ImpedanceOhms();
    if (!Z) return std::nullopt;
    return *Z * PowerFactor();
  }
  std::optional<double> ReactanceOhms() const {
    const auto Z = ImpedanceOhms();
    if (!Z) return std::nullopt;
    return *Z * std::sin(PhaseRadians());
  }
  // The series inductance (X > 0) or capacitance (X < 0) that has this
  // reactance at FrequencyHz; none for the other sign, X = 0 or no frequency.
  std::optional<double> SeriesInductanceHenries() const {
    const auto X = ReactanceOhms();
    if (!X || !(*X > 0.0) || !(FrequencyHz > 0.0)) return std::nullopt;
    return *X / (2.0 * std::numbers::pi * FrequencyHz);
  }
  std::optional<double> SeriesCapacitanceFarads() const {
    const auto X = ReactanceOhms();
    if (!X || !(*X < 0.0) || !(FrequencyHz > 0.0)) return std::nullopt;
    return -1.0 / (2.0 * std::numbers::pi * FrequencyHz * *X);
  }
};
