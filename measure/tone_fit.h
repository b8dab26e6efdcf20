#pragma once
// One channel's tone at a known frequency as a phasor: a least-squares fit of
// a·cos + b·sin + c to the samples, each sample weighed by a Hann window.
// The fit is exact for a clean tone whatever part of a period the buffer
// ends in; the window keeps harmonics and noise away from the fundamental as
// a windowed transform would, without the transform's leakage from the
// tone's own mirror image at low frequencies.

#include <complex>
#include <span>

// Samples in counts; CyclesPerSample = frequency / sample rate. The result's
// magnitude is the tone's peak amplitude in counts and its argument the
// phase at the buffer's middle, for x ≈ A·cos(2π·CyclesPerSample·(n − mid) + θ) + c.
// A buffer of fewer than three samples, or a frequency the fit cannot tell
// from a constant, gives 0.
std::complex<double> FitTone(std::span<const double> Samples, double CyclesPerSample);

// The same fit with what its residual says about it: the standard
// uncertainties (k = 1) of the tone's amplitude and phase, from the weighted
// residual's variance taken as white noise, through the fit's sandwich
// covariance (XᵀWX)⁻¹ XᵀW²X (XᵀWX)⁻¹ σ². Harmonics, other tones and hum are
// in the residual as well: they count as noise here, so the figure is then
// on the safe side.
struct FittedTone {
  std::complex<double> Phasor;          // as FitTone gives it
  double AmplitudeUncertainty = 0.0;    // counts
  double PhaseUncertaintyRadians = 0.0;
  // How clearly the tone stands above the rest of the buffer: its amplitude
  // in units of its own uncertainty (0 without a tone).
  double StandsOut() const;
};
FittedTone FitToneWithUncertainty(std::span<const double> Samples, double CyclesPerSample);

// One Gauss-Newton step of the same weighted fit with the frequency free as
// well (a four-parameter sine fit): the correction to CyclesPerSample that
// brings it onto the tone. Exact for a clean tone once close (within a
// fraction of a bin); 0 where the fit cannot be made.
double ToneFrequencyCorrection(std::span<const double> Samples, double CyclesPerSample);
