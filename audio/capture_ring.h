#pragma once
// The recording buffers and their rotation between the audio thread, which
// only copies frames into the buffer being filled, and the user-interface
// thread, which takes full buffers and gives them back.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/index_queue.h"
#include "audio/sound_time.h"

class CaptureRing {
public:
  // Every buffer starts out free, queued for filling in the order 0, 1, ...
  // With a FrameRate each buffer is stamped with the time of its sound.
  CaptureRing(int NumBuffers, int FramesPerBuffer, int Channels, int32_t FrameRate = 0);

  // Audio thread: appends Frames interleaved frames (Samples null stands for
  // silence). Frames that find no free buffer are dropped and counted.
  // FirstFrameNs is when the first of them was at the input (steady clock,
  // 0 when the stream cannot tell). Returns how many buffers this call
  // completed.
  int Write(const int16_t *Samples, size_t Frames, int64_t FirstFrameNs = 0);

  // While no audio thread runs (between two streams): the buffer being
  // filled starts again from its beginning, so that no buffer joins sound
  // from before a gap to sound from after it.
  void RestartPartialBuffer() { Offset_ = 0; }

  // User-interface thread: the next full buffer in recording order, or -1.
  int TakeFilled();
  // User-interface thread: queues a taken buffer for filling again.
  void GiveBack(int Index);

  int16_t *Data(int Index) { return Storage_.data() + static_cast<size_t>(Index) * BufferSamples_; }
  // User-interface thread, for a taken buffer: when its sound was at the
  // input; unknown unless every frame came with a time.
  TSoundSpan Span(int Index) const { return Spans_[static_cast<size_t>(Index)]; }
  int BufferBytes() const { return static_cast<int>(BufferSamples_ * sizeof(int16_t)); }
  int64_t DroppedFrames() const { return Dropped_.load(std::memory_order_relaxed); }

private:
  const size_t BufferSamples_;
  const int Channels_;
  const int32_t FrameRate_;
  SoundClock Clock_;        // audio thread only
  int64_t Position_ = 0;    // audio thread only: frames handed to Write so far
  std::vector<int16_t> Storage_;
  // Written by the audio thread before the buffer is queued as filled.
  std::vector<TSoundSpan> Spans_;
  IndexQueue Free_;    // user-interface thread -> audio thread
  IndexQueue Filled_;  // audio thread -> user-interface thread
  int Current_ = -1;   // audio thread only: the buffer being filled
  size_t Offset_ = 0;  // samples already in it
  std::atomic<int64_t> Dropped_{0};
};
