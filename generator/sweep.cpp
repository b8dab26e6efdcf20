#include "generator/sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// The generator never goes below 20 Hz, the bottom of the frequency slider.
// A corrected end is 21, not 20: that is the value users know from the box.
constexpr int32_t LowestStart = 20;
constexpr int32_t CorrectedEnd = 21;
constexpr int32_t ShortestIntervalMs = 1000;
}  // namespace

SweepPlan PlanSweep(const SweepEntries &Entries) {
  SweepPlan plan;

  plan.Start = Entries.Start;
  if (plan.Start < LowestStart) {
    plan.Start = LowestStart;
    plan.StartText = "20";
  }
  plan.End = Entries.End;
  if (plan.End < LowestStart) {
    plan.End = CorrectedEnd;
    plan.EndText = "21";
  }
  plan.Step = Entries.Step;
  if (plan.Step < 1) {
    plan.Step = 1;
    plan.StepText = "1";
  }

  const int64_t intervalMs = int64_t{Entries.Delay} * 1000;
  if (intervalMs < Int32Min || intervalMs > Int32Max) {
    const std::string delay = std::to_string(Entries.Delay);
    plan.Refusal = "Prodleva " + delay + " s je mimo rozsah: " + delay +
                   " × 1000 ms se nevejde do 32bitového celého čísla";
    return plan;
  }
  plan.Interval = static_cast<int32_t>(intervalMs);
  if (plan.Interval <= ShortestIntervalMs) {
    plan.Interval = ShortestIntervalMs;
    plan.DelayText = "1";
  }

  // The difference is whole hertz; only the quotient is fractional.
  const int32_t span = plan.End - plan.Start;
  plan.Steps = std::max<int32_t>(
      1, static_cast<int32_t>(std::nearbyint(static_cast<long double>(span) / plan.Step)));

  const int64_t last = plan.Start + int64_t{plan.Steps} * plan.Step;
  if (last > Int32Max) {
    plan.Refusal = "Rozmítání je mimo rozsah: poslední frekvence " + std::to_string(plan.Start) +
                   " + " + std::to_string(plan.Steps) + " × " + std::to_string(plan.Step) +
                   " Hz se nevejde do 32bitového celého čísla";
  }
  return plan;
}

int32_t SweepFrequency(int32_t Start, int32_t Ticks, int32_t Step) {
  // A planned sweep never leaves the range; the clamp only keeps a tick that
  // arrives with state no plan produced away from undefined arithmetic.
  const int64_t frequency = Start + int64_t{Ticks} * Step;
  return static_cast<int32_t>(std::clamp(frequency, Int32Min, Int32Max));
}
