/*
 * Makes signals whose sample values encode their position, and checks recordings against them. The
 * collectors install handlers that keep references to the stream and the result struct, so both
 * must outlive the callbacks. Each matcher skips leading silence, reads the position from the
 * first sound and predicts the rest from there.
 */
#include "tests/device/pulse_test_signals.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <sstream>

namespace {

int16_t LeftOf(int64_t Frame) { return static_cast<int16_t>(1 + Frame % 32000); }
// Runs from -1 down to -32000, so it fits 16 bits and its sign tells the channels apart: frame
// 10667 gives 3 * 10667 % 32000 = 1, hence -2, beside 10668 on the left.
int16_t RightOf(int64_t Frame) { return static_cast<int16_t>(-1 - (3 * Frame) % 32000); }
int16_t RampAt(int64_t Index) { return static_cast<int16_t>(1 + Index % 32000); }

bool OnUserInterfaceThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

std::vector<int16_t> FramePattern(int64_t Frames) {
  std::vector<int16_t> samples;
  for (int64_t k = 0; k < Frames; ++k) {
    samples.push_back(LeftOf(k));
    samples.push_back(RightOf(k));
  }
  return samples;
}

PatternMatch MatchFramePattern(const std::vector<int16_t> &Samples) {
  PatternMatch match;
  size_t first = 0;
  while (first < Samples.size() && Samples[first] == 0)
    ++first;
  // No pattern sample is zero, so the first sound must be a left sample, at an even index.
  if (first % 2 != 0) {
    match.Mismatches = 1;  // a frame split in two
    return match;
  }
  match.Frames = (Samples.size() - first) / 2;
  // Pure silence of even length ends here with no mismatches, so callers must check Frames as
  // well.
  if (match.Frames == 0)
    return match;
  const int64_t start = Samples[first] - 1;  // the pattern's frame number, modulo 32000
  for (size_t m = 0; m < match.Frames; ++m)
    if (Samples[first + 2 * m] != LeftOf(start + m) ||
        Samples[first + 2 * m + 1] != RightOf(start + m))
      ++match.Mismatches;
  return match;
}

void Collect(TAudioIn &In, Recording &Into) {
  In.OnBufferFilled = [&Into](void *Buffer, int32_t &Size) {
    Into.OffThread |= !OnUserInterfaceThread();
    Into.Sizes.push_back(Size);
    const auto *samples = static_cast<const int16_t *>(Buffer);
    Into.Samples.insert(Into.Samples.end(), samples, samples + Size / 2);
    ++Into.Buffers;
    return true;
  };
}

void FillIndexRamp(TAudioOut &Out, Fills &Into) {
  Out.OnFillBuffer = [&Out, &Into](void *Buffer, int32_t &Size) {
    Into.OffThread |= !OnUserInterfaceThread();
    Into.Buffers.push_back(Buffer);
    Into.CountDuringFill.push_back(Out.FilledBuffers());
    const int n = Size / 2;
    // The position comes from the output's own count, so a reset count shows up as a jump in the
    // ramp. With 4096 samples a buffer, count 3 starts at index 12288, value 12289. This needs
    // equal buffer sizes.
    const int64_t base = Out.FilledBuffers() * n;
    auto *samples = static_cast<int16_t *>(Buffer);
    for (int i = 0; i < n; ++i)
      samples[i] = RampAt(base + i);
    return true;
  };
}

RampMatch MatchIndexRamp(const std::vector<int16_t> &Played) {
  RampMatch match;
  size_t first = 0;
  while (first < Played.size() && Played[first] == 0)
    ++first;
  size_t last = Played.size();
  while (last > first && Played[last - 1] == 0)
    --last;
  if (first == last)
    return match;
  match.Found = true;
  match.FirstIndex = Played[first] - 1;
  match.Samples = last - first;
  std::ostringstream story;
  int64_t expected = match.FirstIndex;
  size_t stretchStart = first;
  auto tell = [&](size_t End, const char *What) {
    story << "[" << stretchStart - first << "] " << What << " " << End - stretchStart << "; ";
    stretchStart = End;
  };
  story << "ramp from " << match.FirstIndex << ": ";
  for (size_t m = first; m < last; ++m) {
    // Played[first] is not zero, so m - 1 stays in range here. The expected index stands still
    // during silence.
    if (Played[m] == 0) {
      if (Played[m - 1] != 0) {
        tell(m, "ramp");
        ++match.Silences;
      }
      continue;
    }
    if (m > first && Played[m - 1] == 0)
      tell(m, "silence");
    if (Played[m] != RampAt(expected)) {
      ++match.Mismatches;
      tell(m, "ramp");
      story << "jump from " << expected % 32000 << " to " << Played[m] - 1 << "; ";
      // Taking up the ramp at the sample found counts one loss once: if 500 is expected and 601
      // arrives, the next expected index is 601, value 602.
      expected = Played[m] - 1;
    }
    ++expected;
  }
  tell(last, "ramp");
  match.Story = story.str();
  return match;
}

void ExpectRampInOrder(const RampMatch &Match, int64_t Underruns, int RecorderOverruns) {
  EXPECT_EQ(RecorderOverruns, 0) << "the recorder lost sound";
  EXPECT_EQ(Match.Mismatches, 0u) << Match.Story;
  // An upper bound, because silence before the first or after the last recorded sound is not
  // counted in Silences.
  EXPECT_LE(Match.Silences, Underruns) << "silence the output did not count: " << Match.Story;
}
