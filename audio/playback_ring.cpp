#include "audio/playback_ring.h"

#include <algorithm>
#include <cstring>

PlaybackRing::PlaybackRing(int NumBuffers, int FramesPerBuffer, int Channels)
    : BufferSamples_(static_cast<size_t>(FramesPerBuffer) * Channels), Channels_(Channels),
      NumBuffers_(NumBuffers), Storage_(BufferSamples_ * NumBuffers), Length_(NumBuffers, 0),
      Queued_(NumBuffers), Finished_(NumBuffers) {}

void PlaybackRing::Queue(int Index, int32_t Bytes) {
  const size_t frameBytes = sizeof(int16_t) * Channels_;
  const size_t bytes = std::clamp<int64_t>(Bytes, 0, BufferBytes());
  Length_[Index] = bytes / frameBytes * Channels_;
  Queued_.Push(Index);
}

int PlaybackRing::TakeFinished() {
  int index = -1;
  return Finished_.Pop(index) ? index : -1;
}

size_t PlaybackRing::Take(int16_t *Out, size_t Frames, int &Finished) {
  Finished = 0;
  const size_t wanted = Frames * Channels_;
  size_t samples = wanted;
  // Empty buffers finish at once; the bound keeps a stream of them from
  // holding the audio thread here.
  int taken = 0;
  while (samples > 0) {
    if (Current_ < 0) {
      if (taken == 2 * NumBuffers_ || !Queued_.Pop(Current_))
        break;
      ++taken;
      Offset_ = 0;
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
  return (wanted - samples) / Channels_;
}

int PlaybackRing::Read(int16_t *Out, size_t Frames) {
  int finished = 0;
  const size_t frames = Take(Out, Frames, finished);
  if (frames < Frames) {
    std::memset(Out + frames * Channels_, 0, (Frames - frames) * Channels_ * sizeof(int16_t));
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
  ++Filled;
  Ring.Queue(Index, size);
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
