/*
 * Builds interleaved 16-bit stereo from waveform stretches and locates captured audio in it. Both
 * directions share one layout, sample 2 * frame + channel, so a buffer narrowed by CapturedBuffer
 * can go straight into FindInSent or LargestOf. The frame counter runs on across stretches, so a
 * tone continued at the same frequency keeps its phase.
 */
#include "tests/e2e/line_signal.h"

#include <cmath>
#include <cstdlib>

namespace {
int16_t SampleOf(const ChannelWave &Wave, int64_t Frame) {
  const double phase = 2 * M_PI * Wave.Hertz * static_cast<double>(Frame) / 44100.0;
  switch (Wave.Form) {
  case ChannelWave::Sine:
    return static_cast<int16_t>(std::lround(Wave.Peak * std::sin(phase)));
  case ChannelWave::Square:
    return std::sin(phase) >= 0 ? Wave.Peak : static_cast<int16_t>(-Wave.Peak);
  case ChannelWave::Silence:
    break;
  }
  return 0;
}
}  // namespace

std::vector<int16_t> LineSignal(const std::vector<LineStretch> &Stretches) {
  std::vector<int16_t> samples;
  int64_t frame = 0;
  for (const LineStretch &stretch : Stretches) {
    // The fraction of a frame is cut off: 1.5 s gives 66150 frames, or 132300 samples.
    const int64_t end = frame + static_cast<int64_t>(stretch.Seconds * 44100);
    for (; frame < end; ++frame) {
      samples.push_back(SampleOf(stretch.Left, frame));
      samples.push_back(SampleOf(stretch.Right, frame));
    }
  }
  return samples;
}

std::vector<int16_t> CapturedBuffer(const std::array<int32_t, 44100> &InputSamples) {
  return std::vector<int16_t>(InputSamples.begin(), InputSamples.begin() + 2 * CapturedFrames);
}

std::optional<size_t> FindInSent(const std::vector<int16_t> &Captured,
                                 const std::vector<int16_t> &Sent, int Channel) {
  const size_t frames = Captured.size() / 2, sentFrames = Sent.size() / 2;
  const auto same = [&](size_t Start, size_t m) {
    for (int c = 0; c < 2; ++c)
      if ((Channel < 0 || Channel == c) && Captured[2 * m + c] != Sent[2 * (Start + m) + c])
        return false;
    return true;
  };
  // Written as a sum because the unsigned difference would wrap when Captured is longer than Sent;
  // that case finds nothing, while an empty capture matches at 0.
  for (size_t start = 0; start + frames <= sentFrames; ++start) {
    size_t m = 0;
    while (m < frames && same(start, m))
      ++m;
    if (m == frames)
      return start;
  }
  return std::nullopt;
}

int LargestOf(const std::vector<int16_t> &Interleaved, int Channel) {
  int largest = 0;
  for (size_t i = Channel; i < Interleaved.size(); i += 2)
    largest = std::max(largest, std::abs(int(Interleaved[i])));
  return largest;
}
