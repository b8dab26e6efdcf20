/*
 * Fills one stream buffer per graph cycle from the playback ring and signals when ring buffers
 * have finished and need refilling.
 */
#include "audio/pipewire/pipewire_out.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

PipeWireOut::PipeWireOut(std::shared_ptr<PipeWireConnection> Connection)
    : TPlaybackComponent(TStreamKind::Playback, GivenOrOwn(std::move(Connection))) {}

// Shut here, while Process is still overridden; in the base class it is pure virtual.
PipeWireOut::~PipeWireOut() { Life_.Shut(); }

void PipeWireOut::Process(pw_stream *Stream) {
  int finished = 0;
  pw_buffer *buffer = pw_stream_dequeue_buffer(Stream);
  if (!buffer)
    return;
  spa_data &data = buffer->buffer->datas[0];
  if (data.data && data.chunk) {
    const size_t room = data.maxsize / FrameBytes_;
    // With no amount requested the buffer is filled: 8192 bytes at 4 per frame give 2048 frames.
    size_t frames = buffer->requested > 0 ? std::min<size_t>(buffer->requested, room) : room;
    auto *out = static_cast<int16_t *>(data.data);
    int64_t nowNs = 0, delayNs = 0, firstNs = 0;
    if (StreamDelayNs(Stream, nowNs, delayNs))
      firstNs = nowNs + delayNs;
    finished = Ring_->Read(out, frames, firstNs);
    data.chunk->offset = 0;
    data.chunk->stride = FrameBytes_;
    // Full length even when the ring runs dry, since Read pads with silence.
    data.chunk->size = static_cast<uint32_t>(frames * FrameBytes_);
  }
  pw_stream_queue_buffer(Stream, buffer);
  if (finished > 0)
    Signal_->Notify();
}
