#include "audio/pulse/pulse_out.h"

#include "audio/pulse/pulse_buffer_attributes.h"

PulseOut::PulseOut(std::shared_ptr<PulseConnection> Connection)
    : TPlaybackComponent(TStreamKind::Playback, GivenOrOwn(std::move(Connection))) {}

PulseOut::~PulseOut() { Life_.Shut(); }

bool PulseOut::OpenStream(const std::string &Device, std::string &Error,
                          std::chrono::milliseconds Timeout) {
  PulseConnection::Lock lock(*Connection_);
  Feeding_ = false;
  return OpenWith(Device, &Write, &Underflowed, &Moved, Error, Timeout);
}

void PulseOut::RunStream() {
  PulseConnection::Lock lock(*Connection_);
  Feeding_ = true;
  if (const pa_buffer_attr *attr = pa_stream_get_buffer_attr(Stream_))
    Queue_ = attr->tlength;
  // The server's first request may have come and gone while the ring was
  // being filled: answer it now.
  FeedWhatTheServerAsks();
  // Buffers that finished just before a loss are refilled now.
  Signal_->Notify();
}

void PulseOut::CloseStream() {
  PulseConnection::Lock lock(*Connection_);
  Feeding_ = false;
  ClosePulseStream(Stream_);
}

void PulseOut::SetUp(const TRingShape &Shape) {
  Settings_.Channels = Shape.Channels;
  Settings_.FrameRate = FrameRate;
  Settings_.Attributes = PlaybackAttributes(Shape.Frames * FrameBytes_, FrameBytes_);
}

bool PulseOut::RingPrimed() {
  ServerUnderflows_.store(0);
  Written_ = 0;  // the stream does not feed yet: no callback reads these
  CopiedEnds_.clear();
  Released_.store(0);
  Taken_ = 0;
  return true;
}

void PulseOut::Underflowed(pa_stream *, void *Self) {
  Of<PulseOut>(Self)->ServerUnderflows_.fetch_add(1);
}

void PulseOut::Write(pa_stream *Stream, size_t Bytes, void *Self) {
  auto *self = Of<PulseOut>(Self);
  if (self->Feeding_)
    self->Feed(Stream, Bytes);
}

void PulseOut::Feed(pa_stream *Stream, size_t Bytes) {
  // Only queued sound is written, never silence in its place: while the ring
  // waits for a refill the server plays on from its own queue, and the rest
  // of its request is answered as soon as the refill is queued
  // (RefillFinished). Silence reaches the speaker only when the server's
  // queue runs out, and the server counts that as an underflow.
  const int64_t firstNs = NextByteSoundNs(Stream, TStreamKind::Playback);
  int64_t framesBefore = 0;  // written in this call so far
  while (Bytes >= static_cast<size_t>(FrameBytes_)) {
    void *data = nullptr;
    size_t chunk = Bytes;
    if (pa_stream_begin_write(Stream, &data, &chunk) < 0 || !data)
      break;
    chunk -= chunk % FrameBytes_;
    int finished = 0;
    const int64_t chunkNs =
        firstNs != 0 ? firstNs + FramesToNs(framesBefore, Settings_.FrameRate) : 0;
    const size_t frames =
        chunk == 0 ? 0 : Ring_->Take(static_cast<int16_t *>(data), chunk / FrameBytes_, finished, chunkNs);
    framesBefore += static_cast<int64_t>(frames);
    const size_t bytes = frames * FrameBytes_;
    if (bytes == 0) {
      pa_stream_cancel_write(Stream);
      break;
    }
    if (pa_stream_write(Stream, data, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
      break;
    Bytes -= bytes;
    Written_ += bytes;
    // Each finished inside this chunk; its end counts as the chunk's end,
    // which hands it back at most one chunk late.
    for (int i = 0; i < finished; ++i)
      CopiedEnds_.push_back(Written_);
    if (bytes < chunk)
      break;  // the ring is empty until the next refill
  }
  Release();
}

void PulseOut::FeedWhatTheServerAsks() {
  if (!Stream_ || !Feeding_)
    return;
  const size_t room = pa_stream_writable_size(Stream_);
  if (room != static_cast<size_t>(-1) && room > 0)
    Feed(Stream_, room);
}

void PulseOut::Release() {
  bool released = false;
  while (!CopiedEnds_.empty() && Written_ >= CopiedEnds_.front() + Queue_) {
    CopiedEnds_.pop_front();
    Released_.fetch_add(1);
    released = true;
  }
  if (released)
    Signal_->Notify();
}

void PulseOut::Refilled(int Count) {
  if (Count > 0 && Stream_) {
    PulseConnection::Lock lock(*Connection_);
    FeedWhatTheServerAsks();
  }
}

void PulseOut::Moved(pa_stream *, void *Self) {
  Of<PulseOut>(Self)->Connection_->NoteDeviceChange();
}

