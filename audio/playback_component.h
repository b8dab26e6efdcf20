#pragma once
// The playback side every sound path shares: the playback ring, its start
// (every buffer filled before the stream plays), and the refill of finished
// buffers from the owner on the user-interface thread. TBackend is the
// path's stream component over TAudioOut.

#include <memory>

#include "audio/buffer_handover.h"
#include "audio/playback_ring.h"
#include "audio/stream_lifecycle.h"

template <class TBackend>
class TPlaybackComponent : public TBackend {
public:
  bool Start() override {
    TRingShape shape;
    if (!this->BeginStart(shape, [this] { RefillFinished(); }))
      return false;
    // Without a server yet, the buffers are filled all the same and wait
    // for it, so the tone begins at its first sample once it is there.
    if (!this->Life_.OpenFirst())
      return false;
    // Filled into a ring of their own: a refused start leaves the count and
    // the buffers of the last run as they were.
    auto ring = std::make_unique<PlaybackRing>(this->NumBuffers, shape.Frames, shape.Channels,
                                               this->FrameRate);
    int keptOut = 0;
    if (!PrimeRing(*ring, this->OnFillBuffer, Filled_, keptOut))
      return this->Life_.Refuse("Error starting wave playback: no data for the first buffer");
    Ring_ = std::move(ring);
    Refill_.Restart(keptOut);
    return RingPrimed() && this->Life_.Launch();
  }
  int64_t FilledBuffers() const override { return Filled_; }
  void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) override {
    TPlayedBuffer played;
    while (Ring_ && Ring_->TakeStarted(played))
      Into.push_back(played);
  }

protected:
  using TBackend::TBackend;

  // The ring is filled and the stream about to play: the path's counters
  // set back. False refuses the start (the error set).
  virtual bool RingPrimed() { return true; }
  // Whether the next finished buffer may be refilled now.
  virtual bool MayRefill() { return this->StreamOpen(); }
  virtual void TookFinished() {}
  // After a refill of Count buffers (0 or more).
  virtual void Refilled(int Count) { (void)Count; }

  std::unique_ptr<PlaybackRing> Ring_;

private:
  void RefillFinished() {
    this->Life_.TakeFailure();
    const int refilled = Refill_.Refill(
        *Ring_, this->OnFillBuffer, this->NumBuffers, Filled_, [this] { return MayRefill(); },
        [this] { this->Life_.Close(); }, [this] { TookFinished(); });
    if (refilled >= 0)
      Refilled(refilled);
  }

  int64_t Filled_ = 0;
  TPlaybackRefill Refill_;
};
