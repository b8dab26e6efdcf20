#pragma once
// A slider's position without the slider: limited to its range, and moved
// only by a real change, which is what runs its change handler.

#include <algorithm>
#include <cstdint>

struct SliderPosition {
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  int32_t Position = 0;

  // Whether the position changed.
  bool MoveTo(int32_t Wanted) {
    const int32_t limited = std::clamp(Wanted, Minimum, Maximum);
    if (limited == Position)
      return false;
    Position = limited;
    return true;
  }
};
