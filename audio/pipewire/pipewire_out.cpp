#include "audio/pipewire/pipewire_out.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

PipeWireOut::PipeWireOut(std::shared_ptr<PipeWireConnection> Connection)
    : TPlaybackComponent(TStreamKind::Playback, GivenOrOwn(std::move(Connection)), &Process) {}

PipeWireOut::~PipeWireOut() { Life_.Shut(); }

void PipeWireOut::Process(void *Self) {
  auto *self = Of<PipeWireOut>(Self);
  pw_stream *stream = self->Live_.load();
  if (!stream)
    return;
  int finished = 0;
  pw_buffer *buffer = pw_stream_dequeue_buffer(stream);
  if (!buffer)
    return;
  spa_data &data = buffer->buffer->datas[0];
  if (data.data && data.chunk) {
    const size_t room = data.maxsize / self->FrameBytes_;
    size_t frames = buffer->requested > 0 ? std::min<size_t>(buffer->requested, room) : room;
    auto *out = static_cast<int16_t *>(data.data);
    int64_t nowNs = 0, delayNs = 0, firstNs = 0;
    if (StreamDelayNs(stream, nowNs, delayNs))
      firstNs = nowNs + delayNs;
    finished = self->Ring_->Read(out, frames, firstNs);
    data.chunk->offset = 0;
    data.chunk->stride = self->FrameBytes_;
    data.chunk->size = static_cast<uint32_t>(frames * self->FrameBytes_);
  }
  pw_stream_queue_buffer(stream, buffer);
  if (finished > 0)
    self->Signal_->Notify();
}
