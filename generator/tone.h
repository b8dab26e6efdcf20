#pragma once
// The generator's sine tone, sample by sample. The phase comes from the
// absolute position of a sample in the stream, not from the previous sample,
// so a buffer can be filled knowing only how many buffers came before it.

#include <cstdint>

// Running index of sample Position of the buffer that follows FilledBuffers
// buffers of SamplesPerBuffer samples each. The index is a 32-bit signed
// count: after 2^31 samples (about 27 hours at 22050 Hz) it wraps to negative
// values and the tone carries on with one jump of phase.
int32_t ToneIndex(int32_t SamplesPerBuffer, int64_t FilledBuffers, int32_t Position);

// Sample Index of a sine of Frequency hertz and peak Amplitude (0..32700) at
// FrameRate frames per second: round(sin(Index / FrameRate x 3.14159 x 2 x
// Frequency) x Amplitude), halves to even, exactly as evaluated step by step,
// in this order, in extended (80-bit) precision. FrameRate must not be 0.
int16_t ToneSample(int32_t Index, int32_t FrameRate, int32_t Frequency, int32_t Amplitude);
