#pragma once
// Wave output as a native PipeWire stream: the context's data thread copies
// the playback ring into each graph cycle's buffer; the ring's buffers are
// refilled on the user-interface thread.

#include <cstdint>
#include <memory>

#include "audio/buffer_handover.h"
#include "audio/pipewire/pipewire_stream_component.h"
#include "audio/playback_ring.h"

class PipeWireOut final : public PipeWireStreamComponent<TAudioOut> {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireOut(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireOut() override;
  PipeWireOut(const PipeWireOut &) = delete;
  PipeWireOut &operator=(const PipeWireOut &) = delete;

  bool Start() override;
  int64_t FilledBuffers() const override { return Filled_; }
  void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) override;
  // Graph cycles that found the ring empty and played silence.
  int64_t Underruns() const override { return Ring_ ? Ring_->Gaps() : 0; }

private:
  static void Process(void *Self);  // data thread
  void RefillFinished();

  // Until the ring is filled the stream is not live: the cycle gets no
  // buffer from it, which the graph plays as silence without a gap counted.
  // Once live, the ring goes on where it stopped: what the graph held is
  // lost with the old stream, what was still queued here plays next, and
  // the count runs on.
  void RunStream() override {
    Live_.store(Stream_);
    Signal_->Notify();  // buffers that finished just before a loss
  }

  std::unique_ptr<PlaybackRing> Ring_;
  int FrameBytes_ = 2;
  int64_t Filled_ = 0;
  TPlaybackRefill Refill_;
};
