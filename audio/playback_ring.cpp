#include "audio/playback_ring.h"

#include <algorithm>
#include <cstring>

// Room for the start notices of a few rounds of the ring: the user-interface
// thread takes them at least once per recorded buffer. A notice that finds
// the queue full is dropped, and that buffer's time is then unknown.
constexpr int StartedNoticesPerBuffer = 4;

PlaybackRing::PlaybackRing(int NumBuffers, int FramesPerBuffer, int Channels, int32_t FrameRate)
    : BufferSamples_(static_cast<size_t>(FramesPerBuffer) * Channels), Channels_(Channels),
      NumBuffers_(NumBuffers), FrameRate_(FrameRate), Clock_(FrameRate), Storage_(BufferSamples_ * NumBuffers),
      Length_(NumBuffers, 0), Number_(NumBuffers, -1),
      Started_(StartedNoticesPerBuffer * NumBuffers), Queued_(NumBuffers), Finished_(NumBuffers) {}

void PlaybackRing::Queue(int Index, int32_t Bytes, int64_t Number) {
  const size_t frameBytes = sizeof(int16_t) * Channels_;
  const size_t bytes = std::clamp<int64_t>(Bytes, 0, BufferBytes());
  Length_[Index] = bytes / frameBytes * Channels_;
  Number_[Index] = Number;
  Queued_.Push(Index);
}

int PlaybackRing::TakeFinished() {
  int index = -1;
  return Finished_.Pop(index) ? index : -1;
}

size_t PlaybackRing::Take(int16_t *Out, size_t Frames, int &Finished, int64_t FirstFrameNs) {
  Finished = 0;
  const size_t wanted = Frames * Channels_;
  size_t samples = wanted;
  const int64_t firstNs = Clock_.Time(Position_, FirstFrameNs);
  // Empty buffers finish at once; the bound keeps a stream of them from
  // holding the audio thread here.
  int taken = 0;
  while (samples > 0) {
    if (Current_ < 0) {
      if (taken == 2 * NumBuffers_ || !Queued_.Pop(Current_))
        break;
      ++taken;
      Offset_ = 0;
      if (firstNs != 0 && Number_[Current_] >= 0) {
        const int64_t start =
            firstNs + FramesToNs(static_cast<int64_t>((wanted - samples) / Channels_), FrameRate_);
        const auto frames = static_cast<int64_t>(Length_[Current_] / Channels_);
        Started_.Push({Number_[Current_], {start, start + FramesToNs(frames, FrameRate_)}});
      }
    }
    const size_t count = std::min(samples, Length_[Current_] - Offset_);
    std::memcpy(Out, Data(Current_) + Offset_, count * sizeof(int16_t));
    Out += count;
    Offset_ += count;
    samples -= count;
    if (Offset_ == Length_[Current_]) {
      Finished_.Push(Current_);
      Current_ = -1;
      ++Finished;
    }
  }
  const size_t frames = (wanted - samples) / Channels_;
  Position_ += static_cast<int64_t>(frames);
  return frames;
}

int PlaybackRing::Read(int16_t *Out, size_t Frames, int64_t FirstFrameNs) {
  int finished = 0;
  const size_t frames = Take(Out, Frames, finished, FirstFrameNs);
  if (frames < Frames) {
    // The silence goes into the stream too and moves the later sound on.
    std::memset(Out + frames * Channels_, 0, (Frames - frames) * Channels_ * sizeof(int16_t));
    Position_ += static_cast<int64_t>(Frames - frames);
    if (!Starved_)
      Gaps_.fetch_add(1, std::memory_order_relaxed);
    Starved_ = true;
  } else {
    Starved_ = false;
  }
  return finished;
}

bool FillAndQueue(PlaybackRing &Ring, int Index, const TBufferEvent &OnFill, int64_t &Filled) {
  int32_t size = Ring.BufferBytes();
  if (!OnFill || !OnFill(Ring.Data(Index), size))
    return false;
  Ring.Queue(Index, size, Filled);
  ++Filled;
  return true;
}

bool PrimeRing(PlaybackRing &Ring, const TBufferEvent &OnFill, int64_t &Filled, int &KeptOut) {
  const int64_t filledBefore = Filled;
  Filled = 0;
  KeptOut = 0;
  for (int i = 0; i < Ring.Buffers(); ++i) {
    if (FillAndQueue(Ring, i, OnFill, Filled))
      continue;
    if (i == 0) {
      Filled = filledBefore;
      return false;
    }
    ++KeptOut;
  }
  return true;
}
