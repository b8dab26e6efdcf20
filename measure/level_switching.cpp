#include "measure/level_switching.h"

namespace {
InputLevelState StateOf(const InputLevel &Level) {
  return {Level.GainReduced, Level.VoltageGain, Level.CurrentGain};
}
}  // namespace

InputLevelStep SwitchInputLevel(const InputLevelState &Current, uint16_t VoltagePeak) {
  InputLevelStep step{Current, std::nullopt};
  // Restoring is tested first; lowering can then not follow in the same pass,
  // since it needs a peak of at least 30500.
  if (step.State.GainReduced == 1 && VoltagePeak < RestoreBelowPeak) {
    step.State = StateOf(FullInputLevel);
    step.LineValue = FullInputLevel.LineValue;
  }
  if (step.State.GainReduced == 0 && VoltagePeak >= LowerAtPeak) {
    step.State = StateOf(LoweredInputLevel);
    step.LineValue = LoweredInputLevel.LineValue;
  }
  return step;
}
