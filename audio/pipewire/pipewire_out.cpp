#include "audio/pipewire/pipewire_out.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

namespace {

// Nothing on screen waits for the output: its cycle may be as long as the
// input's in frames, which at the tone's lower rate is the longer time.
constexpr int OutputQuantumFrames = 2048;

}  // namespace

PipeWireOut::PipeWireOut(std::shared_ptr<PipeWireConnection> Connection)
    : PipeWireStreamComponent(TStreamKind::Playback, GivenOrOwn(std::move(Connection)), &Process) {}

PipeWireOut::~PipeWireOut() { Life_.Shut(); }

bool PipeWireOut::Start() {
  TRingShape shape;
  if (!Life_.Prepare(BufferSize, NumBuffers, FrameRate, Stereo, Quantization, shape))
    return false;
  // No stream exists here, so no callback can see the signal change.
  auto signal = std::make_unique<BufferSignal>([this] { RefillFinished(); });
  if (!signal->Ok())
    return Life_.Fail(Life_.NoEventChannelText());
  Signal_ = std::move(signal);
  FrameBytes_ = shape.FrameBytes();
  Settings_.Channels = shape.Channels;
  Settings_.FrameRate = FrameRate;
  Settings_.QuantumFrames = OutputQuantumFrames;
  // Without a server yet, the buffers are filled all the same and wait for
  // it, so the tone begins at its first sample once the server is there.
  if (!Life_.OpenFirst())
    return false;

  // Filled into a ring of their own: a refused start leaves the count and
  // the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, shape.Frames, shape.Channels, FrameRate);
  int keptOut = 0;
  if (!PrimeRing(*ring, OnFillBuffer, Filled_, keptOut))
    return Life_.Refuse("Error starting wave playback: no data for the first buffer");
  Ring_ = std::move(ring);
  Refill_.Restart(keptOut);
  return Life_.Launch();
}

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

void PipeWireOut::RefillFinished() {
  if (Life_.TakeFailure())
    return;
  Refill_.Refill(*Ring_, OnFillBuffer, NumBuffers, Filled_, [this] { return Stream_ != nullptr; },
                 [this] { Life_.Close(); });
}

void PipeWireOut::TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) {
  TPlayedBuffer played;
  while (Ring_ && Ring_->TakeStarted(played))
    Into.push_back(played);
}

