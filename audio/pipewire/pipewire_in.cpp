#include "audio/pipewire/pipewire_in.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

PipeWireIn::PipeWireIn(std::shared_ptr<PipeWireConnection> Connection)
    : TCaptureComponent(TStreamKind::Recording, GivenOrOwn(std::move(Connection))) {}

PipeWireIn::~PipeWireIn() { Life_.Shut(); }

void PipeWireIn::Process(pw_stream *Stream) {
  int completed = 0;
  while (pw_buffer *buffer = pw_stream_dequeue_buffer(Stream)) {
    const spa_data &data = buffer->buffer->datas[0];
    if (data.data && data.chunk) {
      const uint32_t offset = std::min(data.chunk->offset, data.maxsize);
      const uint32_t bytes = std::min(data.chunk->size, data.maxsize - offset);
      const size_t frames = bytes / FrameBytes_;
      // The last frame reached the stream a delay ago.
      int64_t nowNs = 0, delayNs = 0, firstNs = 0;
      if (StreamDelayNs(Stream, nowNs, delayNs))
        firstNs = nowNs - delayNs - FramesToNs(static_cast<int64_t>(frames), Settings_.FrameRate);
      const auto *samples = reinterpret_cast<const int16_t *>(static_cast<const uint8_t *>(data.data) + offset);
      completed += Ring_->Write(samples, frames, firstNs);
    }
    pw_stream_queue_buffer(Stream, buffer);
  }
  if (completed > 0)
    Signal_->Notify();
}

void PipeWireIn::DeviceInUseChanged() {
  // A link elsewhere than where the stream was opened is a move by the
  // session (the device went away, or the user moved the Stream); an open
  // that found no link yet takes the first one.
  const std::string &inUse = Life_.DeviceInUse();
  if (inUse.empty())
    return;
  if (OpenedOn_.empty()) {
    OpenedOn_ = inUse;
    return;
  }
  if (OnMoved)
    OnMoved(inUse == OpenedOn_ ? std::string()
                               : Connection_->DeviceDescription(TStreamKind::Recording, inUse));
}
