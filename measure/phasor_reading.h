#pragma once
// The fundamental of one recorded buffer as two phasors, voltage and current,
// at the input's own frequency, and what follows from them. Unlike the needle
// meters' readings (50 Hz meters: each channel is smoothed before its RMS),
// these come from the raw samples and hold across frequency.
//
// A reading is a value with its standard uncertainty, or no reading at all:
// a channel without a tone that stands clearly above the rest of its buffer
// has no U1 or I1, and whatever needs both channels (φ, P, cos φ, |Z|, R, X,
// L, C) is then none as well. Nothing here is ever made from noise.

#include <cmath>
#include <numbers>
#include <optional>

// A measured value and its standard uncertainty (k = 1), in the same unit.
// The uncertainty covers the buffer's own noise as the fit's residual shows
// it; not the card's calibration, its channels' skew or its linearity.
struct MeasuredValue {
  double Value = 0.0;
  double Uncertainty = 0.0;
};

struct PhasorReading {
  double FrequencyHz = 0.0;              // the fundamental measured in the buffer
  std::optional<MeasuredValue> Volts;    // U1: RMS of the voltage's fundamental
  std::optional<MeasuredValue> Amperes;  // I1: RMS of the current's fundamental
  // φ = arg U - arg I in degrees, in (-180, 180]; negative when the current
  // leads. None unless both channels carry the tone.
  std::optional<MeasuredValue> PhaseDegrees;

  bool PhaseKnown() const { return PhaseDegrees.has_value(); }
  double PhaseRadians() const {
    return PhaseDegrees ? PhaseDegrees->Value * std::numbers::pi / 180.0 : 0.0;
  }
  std::optional<double> PowerFactor() const {
    if (!PhaseKnown()) return std::nullopt;
    return std::cos(PhaseRadians());
  }
  std::optional<double> ActivePowerWatts() const {
    if (!PhaseKnown()) return std::nullopt;
    return Volts->Value * Amperes->Value * std::cos(PhaseRadians());
  }
  // |Z| = U1 / I1, with the relative uncertainties of U1 and I1 (independent
  // channels) combined.
  std::optional<MeasuredValue> Impedance() const {
    if (!PhaseKnown() || !(Amperes->Value > 0.0)) return std::nullopt;
    const double ohms = Volts->Value / Amperes->Value;
    const double relativeU = Volts->Value > 0.0 ? Volts->Uncertainty / Volts->Value : 0.0;
    const double relativeI = Amperes->Uncertainty / Amperes->Value;
    return MeasuredValue{ohms, ohms * std::hypot(relativeU, relativeI)};
  }
  std::optional<double> ImpedanceOhms() const {
    const auto Z = Impedance();
    if (!Z) return std::nullopt;
    return Z->Value;
  }
  std::optional<double> ResistanceOhms() const {
    const auto Z = ImpedanceOhms();
    if (!Z) return std::nullopt;
    return *Z * std::cos(PhaseRadians());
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
