#pragma once
// Wave output as a native PipeWire stream: the context's data thread copies
// the playback ring into each graph cycle's buffer; the ring's buffers are
// refilled on the user-interface thread.

#include <cstdint>
#include <memory>

#include "audio/pipewire/pipewire_stream_component.h"
#include "audio/playback_component.h"

class PipeWireOut final : public TPlaybackComponent<PipeWireStreamComponent<TAudioOut>> {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireOut(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireOut() override;

  // Graph cycles that found the ring empty and played silence.
  int64_t Underruns() const override { return Ring_ ? Ring_->Gaps() : 0; }

private:
  void Process(pw_stream *Stream) override;  // data thread

  // Until the ring is filled the stream is not live: the cycle gets no
  // buffer from it, which the graph plays as silence without a gap counted.
  // Once live, the ring goes on where it stopped: what the graph held is
  // lost with the old stream, what was still queued here plays next, and
  // the count runs on.
  void RunStream() override {
    Live_.store(Stream_);
    Signal_->Notify();  // buffers that finished just before a loss
  }
};
