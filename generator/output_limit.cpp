#include "generator/output_limit.h"

#include <algorithm>

#include "generator/sweep.h"

namespace {
// 0.45 of the frame rate as a ratio of whole numbers, so the limit is exact
// integer arithmetic and never one hertz off by a rounding of 0.45.
constexpr int64_t LimitNumerator = 45;
constexpr int64_t LimitDenominator = 100;
constexpr int32_t HighestToneHz = 20'000;
}  // namespace

int32_t OutputLimitHz(int32_t FrameRate) {
  if (FrameRate <= 0)
    return 0;
  const int64_t limit = int64_t{FrameRate} * LimitNumerator / LimitDenominator;
  return static_cast<int32_t>(std::min<int64_t>(limit, HighestToneHz));
}

bool SweepWithinOutput(const SweepPlan &Plan, int32_t FrameRate) {
  return SweepFrequency(Plan.Start, Plan.Steps, Plan.Step) <= OutputLimitHz(FrameRate);
}

std::string SweepBeyondOutputSign(int32_t LimitHz) {
  return "nad " + std::to_string(LimitHz) + " Hz výstup nehraje";
}
