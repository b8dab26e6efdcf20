#pragma once
// The points of one frequency sweep: for each step the mean voltage and
// current of the recorded buffers that heard that step's tone and nothing
// else, and the impedance |Z| = U / I from them. A step without such a
// buffer (too short for one) has no point.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/sound_matching.h"

struct SweepPoint {
  int32_t Step = 0;
  int32_t FrequencyHz = 0;
  int32_t Buffers = 0;  // recorded buffers taken
  double VoltsSum = 0.0;
  double AmperesSum = 0.0;

  bool Measured() const { return Buffers > 0; }
  double Volts() const { return Buffers > 0 ? VoltsSum / Buffers : 0.0; }
  double Amperes() const { return Buffers > 0 ? AmperesSum / Buffers : 0.0; }
  // None without a current to divide by.
  std::optional<double> Ohms() const;
};

class SweepRecord {
public:
  // A new sweep: the points of the last one go.
  void Begin(int32_t Run);
  // Step of the running sweep now sets FrequencyHz.
  void StepSet(int32_t Step, int32_t FrequencyHz);
  // A recorded buffer that heard Tone throughout, with its readings. Counts
  // for the step whose tone it heard, when that tone was the step's own
  // frequency (a slider moved during the step sets another). True when a
  // point changed.
  bool Add(const ToneTag &Tone, double Volts, double Amperes);

  int32_t Run() const { return Run_; }
  const std::vector<SweepPoint> &Points() const { return Points_; }

private:
  int32_t Run_ = 0;
  std::vector<SweepPoint> Points_;  // one per step set, in order
};

// The exported table: a header and one row per step; a step without a point
// has empty values and the note "bez měření".
std::vector<std::vector<std::string>> SweepTable(const std::vector<SweepPoint> &Points);
