/*
 * Copies incoming samples into fixed-size buffers that circulate by number through two queues,
 * Free_ and Filled_. Write takes a number from Free_, fills that buffer over one or more calls,
 * stamps its time span and pushes the number to Filled_; TakeFilled and GiveBack close the circle.
 */
#include "audio/capture_ring.h"

#include <algorithm>
#include <cstring>

CaptureRing::CaptureRing(int NumBuffers, int FramesPerBuffer, int Channels, int32_t FrameRate)
    : BufferSamples_(static_cast<size_t>(FramesPerBuffer) * Channels), Channels_(Channels),
      FrameRate_(FrameRate), Clock_(FrameRate), Storage_(BufferSamples_ * NumBuffers), Spans_(NumBuffers),
      Free_(NumBuffers), Filled_(NumBuffers) {
  for (int i = 0; i < NumBuffers; ++i)
    Free_.Push(i);
}

int CaptureRing::Write(const int16_t *Samples, size_t Frames, int64_t FirstFrameNs) {
  int completed = 0;
  const size_t total = Frames * Channels_;
  size_t samples = total;
  // When the frame that starts at sample Position of this call was at the
  // input; 0 when the stream gave no time.
  const int64_t firstNs = Clock_.Time(Position_, FirstFrameNs);
  Position_ += static_cast<int64_t>(Frames);
  const auto timeAt = [&](size_t Position) -> int64_t {
    return firstNs != 0 ? firstNs + FramesToNs(static_cast<int64_t>(Position / Channels_), FrameRate_)
                        : 0;
  };
  while (samples > 0) {
    if (Current_ < 0) {
      if (!Free_.Pop(Current_)) {
        // Without a free buffer the whole rest of the call is lost, not just one buffer's worth;
        // dividing by the channels turns samples into frames.
        Dropped_.fetch_add(static_cast<int64_t>(samples / Channels_), std::memory_order_relaxed);
        return completed;
      }
      Offset_ = 0;
    }
    TSoundSpan &span = Spans_[static_cast<size_t>(Current_)];
    if (Offset_ == 0)
      span.StartNs = timeAt(total - samples);
    // With 960 samples to a buffer and 900 already in it, a call of 200 copies 60, completes the
    // buffer and puts 140 into the next.
    const size_t count = std::min(samples, BufferSamples_ - Offset_);
    int16_t *target = Data(Current_) + Offset_;
    if (Samples) {
      std::memcpy(target, Samples, count * sizeof(int16_t));
      Samples += count;
    } else {
      std::memset(target, 0, count * sizeof(int16_t));
    }
    Offset_ += count;
    samples -= count;
    if (Offset_ == BufferSamples_) {
      // A buffer that began without a time stays without one.
      span.EndNs = span.StartNs != 0 ? timeAt(total - samples) : 0;
      if (span.EndNs == 0)
        span.StartNs = 0;
      // The push hands the buffer to the other thread, so samples and span must be complete before
      // it.
      Filled_.Push(Current_);  // cannot be full: it holds at most every buffer
      Current_ = -1;
      ++completed;
    }
  }
  return completed;
}

int CaptureRing::TakeFilled() {
  int index = -1;
  return Filled_.Pop(index) ? index : -1;
}

void CaptureRing::GiveBack(int Index) { Free_.Push(Index); }
