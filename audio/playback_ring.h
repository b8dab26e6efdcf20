#pragma once
// The playback buffers and their rotation: the user-interface thread queues
// filled buffers, the audio thread plays them in the order queued and hands
// each finished one back for refilling. When nothing is queued the audio
// thread plays silence and counts the gap.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/audio_io.h"
#include "audio/index_queue.h"
#include "audio/sound_time.h"

class PlaybackRing {
public:
  // With a FrameRate each buffer is stamped with the time it sounds.
  PlaybackRing(int NumBuffers, int FramesPerBuffer, int Channels, int32_t FrameRate = 0);

  // User-interface thread: queues buffer Index to be played with Bytes of
  // sound (cut to the buffer and to whole frames). Number is the output's
  // count of the buffer, reported back with its time (see TakeStarted).
  void Queue(int Index, int32_t Bytes, int64_t Number = -1);
  // User-interface thread: the next buffer finished playing, or -1.
  int TakeFinished();

  // Audio thread: writes Frames interleaved frames into Out from the queued
  // buffers, silence where none is queued. FirstFrameNs is when the first of
  // them will sound (steady clock, 0 when the stream cannot tell). Returns
  // how many buffers this call finished.
  int Read(int16_t *Out, size_t Frames, int64_t FirstFrameNs = 0);
  // Audio thread: writes at most Frames frames of queued sound into Out and
  // nothing else; Finished gets how many buffers this call finished. Returns
  // the frames written. For a sink with a queue of its own, which goes on
  // playing while the ring waits for a refill. FirstFrameNs as for Read.
  size_t Take(int16_t *Out, size_t Frames, int &Finished, int64_t FirstFrameNs = 0);

  // User-interface thread: the next buffer that began to play with a known
  // time, and when it sounds. Told as it begins, which is before it sounds.
  bool TakeStarted(TPlayedBuffer &Started) { return Started_.Pop(Started); }

  int Buffers() const { return NumBuffers_; }
  int16_t *Data(int Index) { return Storage_.data() + static_cast<size_t>(Index) * BufferSamples_; }
  int BufferBytes() const { return static_cast<int>(BufferSamples_ * sizeof(int16_t)); }
  // Gaps: times playback ran out of queued sound and went on with silence.
  int64_t Gaps() const { return Gaps_.load(std::memory_order_relaxed); }

private:
  const size_t BufferSamples_;
  const int Channels_;
  const int NumBuffers_;
  const int32_t FrameRate_;
  SoundClock Clock_;      // audio thread only
  int64_t Position_ = 0;  // audio thread only: frames read so far, silence included
  std::vector<int16_t> Storage_;
  std::vector<size_t> Length_;  // samples to play, written before the buffer is queued
  std::vector<int64_t> Number_;  // the output's count of it, likewise
  SpscQueue<TPlayedBuffer> Started_;  // audio thread -> user-interface thread
  IndexQueue Queued_;           // user-interface thread -> audio thread
  IndexQueue Finished_;         // audio thread -> user-interface thread
  int Current_ = -1;            // audio thread only: the buffer playing
  size_t Offset_ = 0;           // samples of it already played
  bool Starved_ = false;        // audio thread only: inside a gap
  std::atomic<int64_t> Gaps_{0};
};

// User-interface thread: asks OnFill for the sound of buffer Index and queues
// it when the handler has some. Filled counts the buffers filled since the
// output started; it grows after the call, since the handler reads it to know
// where in the stream its buffer begins. False when the handler had nothing.
bool FillAndQueue(PlaybackRing &Ring, int Index, const TBufferEvent &OnFill, int64_t &Filled);

// User-interface thread, at a start: fills and queues every buffer of a new
// ring in order, Filled counting from 0; KeptOut gets the buffers whose
// handler had nothing. False when the first buffer has nothing: the start is
// refused and Filled is left as it was.
bool PrimeRing(PlaybackRing &Ring, const TBufferEvent &OnFill, int64_t &Filled, int &KeptOut);
