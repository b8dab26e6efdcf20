#pragma once
// Wave input as a native PipeWire stream: the session's default source (or
// the device the user picked for this program), copied on the context's data
// thread into the capture ring, buffers delivered on the user-interface
// thread.

#include <memory>

#include "audio/capture_component.h"
#include "audio/pipewire/pipewire_stream_component.h"

class PipeWireIn final : public TCaptureComponent<PipeWireStreamComponent<TAudioIn>> {
public:
  // Without a connection the component makes one of its own.
  explicit PipeWireIn(std::shared_ptr<PipeWireConnection> Connection = nullptr);
  ~PipeWireIn() override;

  bool ThroughSoundServer() const override { return true; }

private:
  void Process(pw_stream *Stream) override;  // data thread
  void StreamOpened() override { OpenedOn_ = Life_.DeviceInUse(); }
  // Reopened where it is wanted: a move the session made before is over.
  void StreamRedirected() override {
    if (OnMoved)
      OnMoved({});
  }
  void DeviceInUseChanged() override;

  std::string OpenedOn_;  // the first device the stream was linked to
};
