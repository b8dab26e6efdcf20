#pragma once
// The recording buffers and their rotation between the audio thread, which
// only copies frames into the buffer being filled, and the user-interface
// thread, which takes full buffers and gives them back.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/index_queue.h"

class CaptureRing {
public:
  // Every buffer starts out free, queued for filling in the order 0, 1, ...
  CaptureRing(int NumBuffers, int FramesPerBuffer, int Channels);

  // Audio thread: appends Frames interleaved frames (Samples null stands for
  // silence). Frames that find no free buffer are dropped and counted.
  // Returns how many buffers this call completed.
  int Write(const int16_t *Samples, size_t Frames);

  // While no audio thread runs (between two streams): the buffer being
  // filled starts again from its beginning, so that no buffer joins sound
  // from before a gap to sound from after it.
  void RestartPartialBuffer() { Offset_ = 0; }

  // Audio side, while no audio thread writes (a stream being reopened): the
  // frames of the buffer being filled are dropped, so that no buffer joins
  // sound from before a gap in the recording to sound after it.
  void DropPartial() { Offset_ = 0; }

  // User-interface thread: the next full buffer in recording order, or -1.
  int TakeFilled();
  // User-interface thread: queues a taken buffer for filling again.
  void GiveBack(int Index);

  int16_t *Data(int Index) { return Storage_.data() + static_cast<size_t>(Index) * BufferSamples_; }
  int BufferBytes() const { return static_cast<int>(BufferSamples_ * sizeof(int16_t)); }
  int64_t DroppedFrames() const { return Dropped_.load(std::memory_order_relaxed); }

private:
  const size_t BufferSamples_;
  const int Channels_;
  std::vector<int16_t> Storage_;
  IndexQueue Free_;    // user-interface thread -> audio thread
  IndexQueue Filled_;  // audio thread -> user-interface thread
  int Current_ = -1;   // audio thread only: the buffer being filled
  size_t Offset_ = 0;  // samples already in it
  std::atomic<int64_t> Dropped_{0};
};
