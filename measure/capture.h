#pragma once
// Capture: one filled input buffer of interleaved 16-bit little-endian samples
// into the sample array that every measurement pass reads.

#include <array>
#include <cstdint>

// Stores the Size div 2 samples of Buffer as signed values into Samples[0..],
// leaving every later entry as it was (the measurement relies on the untouched
// zero upper part). Samples that would not fit are dropped, and a null buffer
// or a negative size stores nothing.
void StoreInputBuffer(const void *Buffer, int32_t Size, std::array<int32_t, 44100> &Samples);

// A capture stream that was lost leaves no buffer to measure: every sample
// becomes zero, so the readings fall to what a start without an input device
// shows instead of staying at the last buffer as if it were live.
void ClearInputSamples(std::array<int32_t, 44100> &Samples);
