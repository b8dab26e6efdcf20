#pragma once
// The input's own frequency: that of the strongest tone in one channel of a
// buffer, whatever played it (the generator looped back or a source of its
// own). Exact for a buffer holding any number of periods, not just whole ones.

#include <optional>
#include <span>

// Tones searched for: from just below the generator's lowest 10 Hz (under
// two periods in a buffer, still exact for the sine fit) to near
// the Nyquist frequency.
inline constexpr double LowestFundamentalHz = 8.0;

struct FundamentalEstimate {
  double FrequencyHz = 0.0;
  // The tone's peak amplitude in sample counts, as the Hann-windowed
  // transform at that frequency gives it: exact for a clean tone, good enough
  // to tell a tone from noise for anything else.
  double AmplitudeCounts = 0.0;
};

// The strongest tone of Samples (one channel, counts) recorded at
// SampleRate. None for a buffer without any (all samples equal) or too short
// to hold the lowest tone searched for.
//
// The method: the samples less their mean, weighed by a Hann window, go
// through a fast Fourier transform; the strongest bin and the log magnitudes
// of its neighbours give the frequency to a fraction of a bin. The windowed
// transform is then evaluated exactly (not at bins) around that frequency
// and its peak found by parabolas through ever closer points, which removes
// the bin grid's error; last, Gauss-Newton steps of a Hann-weighted
// four-parameter sine fit remove what the tone's mirror image and harmonics
// leave of an error near the lowest frequencies.
std::optional<FundamentalEstimate> FundamentalFrequency(std::span<const double> Samples,
                                                        double SampleRate);
