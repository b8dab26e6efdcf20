#pragma once
// Wave output through the desktop's sound server: libpulse's event thread
// copies the playback ring into the server's buffer as the server asks for
// sound; the ring's buffers are refilled on the user-interface thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "audio/playback_component.h"
#include "audio/pulse/pulse_stream_component.h"

class PulseOut final : public TPlaybackComponent<PulseStreamComponent<TAudioOut>> {
public:
  // Without a connection the component makes one of its own.
  explicit PulseOut(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseOut() override;

  // Times the server ran out of sound and played silence. The ring never
  // puts silence in the stream (see Feed), so these are the only gaps.
  int64_t Underruns() const override { return ServerUnderflows(); }
  int64_t ServerUnderflows() const { return ServerUnderflows_.load(); }

private:
  static void Write(pa_stream *Stream, size_t Bytes, void *Self);
  static void Underflowed(pa_stream *Stream, void *Self);
  static void Moved(pa_stream *Stream, void *Self);
  void Feed(pa_stream *Stream, size_t Bytes);  // lock held
  void FeedWhatTheServerAsks();                 // lock held
  void Release();                               // lock held
  void SetUp(const TRingShape &Shape) override;
  bool RingPrimed() override;
  bool MayRefill() override { return Stream_ && Taken_ < Released_.load(); }
  void TookFinished() override { ++Taken_; }
  // What the server asked for while the ring was empty goes out now.
  void Refilled(int Count) override;

  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds Timeout) override;
  void CloseStream() override;
  // The ring goes on where it stopped: what the server held is lost with
  // the stream, what was still queued here plays next, and the count runs
  // on. The new server's queue starts empty, so what the old one held is
  // handed back as the new queue fills.
  void RunStream() override;

  // Set with the lock held once the ring is filled: before that the server's
  // requests wait, so a stream being opened never plays an empty ring.
  bool Feeding_ = false;
  std::atomic<int64_t> ServerUnderflows_{0};

  // A buffer copied to the server is handed back for refilling only once the
  // server has about played it, that is once a server queue's worth (Queue_)
  // has been written after its end. So the tone runs the ring's length ahead
  // of the speaker, not the ring's length plus the server's queue, and a
  // change of the tone is heard as soon as with a card that plays the ring.
  // Lock held:
  uint64_t Written_ = 0;            // bytes written since the start
  uint64_t Queue_ = 0;              // the server's target queue in bytes
  std::deque<uint64_t> CopiedEnds_;  // Written_ at the end of each copied buffer
  // Event thread -> user-interface thread:
  std::atomic<int64_t> Released_{0};
  int64_t Taken_ = 0;  // user-interface thread
};
