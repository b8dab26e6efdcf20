#include "tests/e2e/tone_recording.h"

#include <cmath>

int16_t ExpectedToneSample(int64_t Index, const ToneSetting &Setting) {
  // The same order of operations as the definition: time, then the phase
  // with the constant 3.14159 (not pi), then the sine times the peak.
  const long double t = static_cast<long double>(Index) / 22050;
  const long double x = t * 3.14159L * 2 * Setting.Hertz;
  return static_cast<int16_t>(std::nearbyint(std::sin(x) * Setting.Amplitude));
}

std::optional<int64_t> AlignRecording(const std::vector<int16_t> &Recorded,
                                      const ToneSetting &Setting, int64_t MaxIndex) {
  size_t first = 0;
  while (first < Recorded.size() && Recorded[first] == 0)
    ++first;
  std::optional<int64_t> best;
  size_t bestLength = OutputBufferSamples - 1;
  for (int64_t k = 1; k < MaxIndex; ++k) {
    size_t length = 0;
    while (first + length < Recorded.size() &&
           Recorded[first + length] == ExpectedToneSample(k + length, Setting))
      ++length;
    if (length > bestLength) {
      bestLength = length;
      best = k - static_cast<int64_t>(first);
    }
  }
  return best;
}

std::vector<int> SettingsPerBuffer(const std::vector<int16_t> &Recorded, int64_t FirstIndex,
                                   const std::vector<ToneSetting> &Settings) {
  std::vector<int> matches;
  // From the first sound on: the zeros before it may be no sound at all but a
  // recorder that was not taking sound yet (a new recording stream on
  // PipeWire gets silence for its first cycle, whatever plays).
  size_t sound = 0;
  while (sound < Recorded.size() && Recorded[sound] == 0)
    ++sound;
  const int64_t begin = FirstIndex + static_cast<int64_t>(sound);
  const int64_t end = FirstIndex + static_cast<int64_t>(Recorded.size());
  for (int64_t b = std::max<int64_t>(0, (begin + OutputBufferSamples - 1) / OutputBufferSamples);
       (b + 1) * OutputBufferSamples <= end; ++b) {
    int match = -1;
    for (int s = 0; s < static_cast<int>(Settings.size()) && match < 0; ++s) {
      bool same = true;
      for (int i = 0; i < OutputBufferSamples && same; ++i) {
        const int64_t index = b * OutputBufferSamples + i;
        same = Recorded[index - FirstIndex] == ExpectedToneSample(index, Settings[s]);
      }
      if (same)
        match = s;
    }
    matches.push_back(match);
  }
  return matches;
}

Unsilenced WithoutSilences(const std::vector<int16_t> &Recorded) {
  Unsilenced out;
  size_t first = 0;
  while (first < Recorded.size() && Recorded[first] == 0)
    ++first;
  size_t last = Recorded.size();
  while (last > first && Recorded[last - 1] == 0)
    --last;
  out.Samples.assign(Recorded.begin(), Recorded.begin() + first);
  for (size_t k = first; k < last;) {
    size_t zeros = 0;
    while (k + zeros < last && Recorded[k + zeros] == 0)
      ++zeros;
    if (zeros >= MinSilenceSamples) {
      ++out.Silences;
      k += zeros;
      continue;
    }
    out.Samples.insert(out.Samples.end(), Recorded.begin() + k, Recorded.begin() + k + zeros + 1);
    k += zeros + 1;
  }
  out.Samples.insert(out.Samples.end(), Recorded.begin() + last, Recorded.end());
  return out;
}
