#pragma once
// The points of one frequency sweep: for each step the recorded buffers that
// heard that step's tone and nothing else, averaged. Two kinds of reading are
// kept side by side: the meters' U and I (50 Hz meters, each channel smoothed
// before its RMS, so they fall with frequency) and the fundamental's phasors
// U1, I1 and phase, which hold across frequency. The impedance comes from the
// phasors where a step has them, from the meters otherwise. A step without a
// clean buffer (too short for one) has no point.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/phasor_reading.h"
#include "record/sound_matching.h"

// What the user set for a sweep, kept with its points for the exports.
struct SweepSettings {
  int32_t StartHz = 0;
  int32_t EndHz = 0;
  int32_t StepHz = 0;
  int32_t IntervalMs = 0;
  int64_t BeganUnixMs = 0;  // when the sweep was started, on the wall clock
};

struct SweepPoint {
  int32_t Step = 0;
  int32_t FrequencyHz = 0;  // the generator's frequency of the step
  int32_t Buffers = 0;      // recorded buffers taken
  double VoltsSum = 0.0;    // the meters' readings
  double AmperesSum = 0.0;

  // The buffers that had a phasor reading (a tone on either channel), and
  // their input frequencies.
  int32_t PhasorBuffers = 0;
  double PhasorFrequencySum = 0.0;
  // U1 and I1 over the buffers that had each; the squares of their
  // uncertainties are summed for the uncertainty of the mean.
  int32_t PhasorVoltsBuffers = 0;
  double PhasorVoltsSum = 0.0;
  double PhasorVoltsVarianceSum = 0.0;
  int32_t PhasorAmperesBuffers = 0;
  double PhasorAmperesSum = 0.0;
  double PhasorAmperesVarianceSum = 0.0;
  // The phase over the buffers that had both, kept as the sum of the
  // complex power U1·I1·e^{jφ} (see Phasor()), with the sums of the weights
  // U1·I1 and of (U1·I1·u(φ))².
  int32_t PhaseBuffers = 0;
  double PowerRealSum = 0.0;
  double PowerImaginarySum = 0.0;
  double PhaseWeightSum = 0.0;
  double PhaseVarianceSum = 0.0;

  // One more buffer of the step: the meters' readings and its phasor
  // reading (none when it gave none).
  void AddBuffer(double MeterVolts, double MeterAmperes, const std::optional<PhasorReading> &Phasor);

  bool Measured() const { return Buffers > 0; }
  double Volts() const { return Buffers > 0 ? VoltsSum / Buffers : 0.0; }
  double Amperes() const { return Buffers > 0 ? AmperesSum / Buffers : 0.0; }
  // The step's mean phasor reading; none when no buffer of the step had one.
  // U1, I1 and the phase each none when no buffer had them.
  std::optional<PhasorReading> Phasor() const;
  // |Z| from the mean phasor, or from the meters' U / I when the step has no
  // phasor; none without a current to divide by.
  std::optional<double> Ohms() const;
  bool OhmsFromMeters() const { return !Phasor() && Ohms(); }
  // The input's measured frequency (the mean of the buffers' own) when it is
  // not the tone played: more than ForeignInputTolerance of it away (a tone
  // above the output's limit aliased, a loop wired wrong, another source on
  // the input). Such a point's values belong to no frequency of the sweep.
  std::optional<double> ForeignInputHz() const;
};

// How far the input's frequency may stray from the tone played, as a part of
// it: the measurement is good to 0.1 %, a foreign tone lies far beyond.
constexpr double ForeignInputTolerance = 0.005;

class SweepRecord {
public:
  // A new sweep: the points of the last one go.
  void Begin(int32_t Run, const SweepSettings &Settings = {});
  // Step of the running sweep now sets FrequencyHz.
  void StepSet(int32_t Step, int32_t FrequencyHz);
  // A recorded buffer that heard Tone throughout, with the meters' readings
  // and the buffer's phasor reading (none when the buffer gave none). Counts
  // for the step whose tone it heard, when that tone was the step's own
  // frequency (a slider moved during the step sets another). The index of
  // the point that changed, none when the buffer is not the sweep's.
  std::optional<size_t> Add(const ToneTag &Tone, double Volts, double Amperes,
                            const std::optional<PhasorReading> &Phasor);

  int32_t Run() const { return Run_; }
  const SweepSettings &Settings() const { return Settings_; }
  const std::vector<SweepPoint> &Points() const { return Points_; }

private:
  int32_t Run_ = 0;
  SweepSettings Settings_;
  std::vector<SweepPoint> Points_;  // one per step set, in order
};

// The exported table: a header and one row per step; a step without a point
// has empty values and the note "bez měření".
std::vector<std::string> SweepTableHeader();
// The note of a point: "bez měření", |Z| from the meters, the input heard at
// another frequency ("vstup 1000 Hz"), joined by "; "; empty when none.
std::string SweepPointNote(const SweepPoint &Point);
std::vector<std::string> SweepTableRow(const SweepPoint &Point);
std::vector<std::vector<std::string>> SweepTable(const std::vector<SweepPoint> &Points);

// Notes of a row: no clean buffer, or |Z| from the meters for want of phasors.
extern const char *const SweepNoMeasurementNote;
extern const char *const SweepOhmsFromMetersNote;
// "vstup 1000 Hz": the input's frequency in whole hertz.
std::string SweepForeignInputNote(double InputHz);
