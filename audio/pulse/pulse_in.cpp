/*
 * Runs a recording stream on two threads. On libpulse's event thread, callbacks copy captured
 * sound into the ring, count overflows and flag a move to another source. After buffers are
 * delivered, the user-interface thread picks up that flag, asks the server for the new source's
 * description and passes it to OnMoved. The connection's lock guards the stream, while atomics
 * carry the flag and the count across.
 */
#include "audio/pulse/pulse_in.h"

#include "audio/bounded_call.h"
#include "audio/pulse/pulse_buffer_attributes.h"

namespace {

struct SourceAnswer {
  PulseConnection *Connection;
  bool Done = false;
  std::string Description;
};

// libpulse calls this per source with End zero, then once with End nonzero, negative on failure. A
// failed query therefore also ends the wait, leaving Description empty.
void SourceDescribed(pa_context *, const pa_source_info *Info, int End, void *Answer) {
  auto *answer = static_cast<SourceAnswer *>(Answer);
  if (End) {
    answer->Done = true;
    answer->Connection->Wake();
  } else if (Info && Info->description && answer->Description.empty()) {
    answer->Description = Info->description;
  }
}

}  // namespace

PulseIn::PulseIn(std::shared_ptr<PulseConnection> Connection)
    : TCaptureComponent(TStreamKind::Recording, GivenOrOwn(std::move(Connection))) {}

PulseIn::~PulseIn() { Life_.Shut(); }

void PulseIn::SetUp(const TRingShape &Shape) {
  ServerOverflows_.store(0);
  Settings_.Channels = Shape.Channels;
  Settings_.FrameRate = FrameRate;
  Settings_.Attributes = RecordingAttributes(Shape.Frames * FrameBytes_, FrameBytes_);
}

bool PulseIn::OpenStream(const std::string &Device, std::string &Error,
                         std::chrono::milliseconds Timeout) {
  PulseConnection::Lock lock(*Connection_);
  const bool opened = OpenWith(Device, &Read, &Overflowed, &Moved, Error, Timeout);
  // Cleared after opening, under the lock: a move during the opening is already reflected in the
  // name read next.
  MovedPending_.store(false);
  const char *device = Stream_ ? pa_stream_get_device_name(Stream_) : nullptr;
  OpenedOn_ = device ? device : "";
  return opened;
}

void PulseIn::Overflowed(pa_stream *, void *Self) {
  Of<PulseIn>(Self)->ServerOverflows_.fetch_add(1);
}

void PulseIn::Moved(pa_stream *, void *Self) {
  auto *self = Of<PulseIn>(Self);
  // Told twice: the window names what is measured now, and the chosen
  // device is followed (back to it when it returns).
  self->MovedPending_.store(true);
  self->Signal_->Notify();
  self->Connection_->NoteDeviceChange();
}

void PulseIn::Delivered() {
  // Several moves before one delivery give one report; a move during the query below raises the
  // flag again for the next delivery.
  if (!MovedPending_.exchange(false))
    return;
  std::string name, description;
  {
    PulseConnection::Lock lock(*Connection_);
    pa_context *context = Connection_->Context();
    if (!Stream_ || !context || PulseStreamGone(Stream_))
      return;
    const char *device = pa_stream_get_device_name(Stream_);
    name = device ? device : "";
    if (name == OpenedOn_)
      description.clear();
    else {
      // The server has just spoken, so it answers; a bounded wait all the same.
      SourceAnswer answer{Connection_, false, {}};
      pa_operation *operation = pa_context_get_source_info_by_index(
          context, pa_stream_get_device_index(Stream_), &SourceDescribed, &answer);
      if (operation) {
        Connection_->WaitLocked([&answer] { return answer.Done; }, DeviceCallLimit);
        // The answer lives on this stack frame, so a late callback must be cancelled before the
        // frame ends.
        if (!answer.Done)
          pa_operation_cancel(operation);
        pa_operation_unref(operation);
      }
      description = answer.Description.empty() ? name : answer.Description;
    }
  }
  if (OnMoved)
    OnMoved(description);
}

void PulseIn::Read(pa_stream *Stream, size_t, void *Self) {
  auto *self = Of<PulseIn>(Self);
  int completed = 0;
  // Taken once, before drops advance the stream; later chunks are offset from it. At 48000 frames
  // a second, a chunk following 480 frames is stamped 10 ms later. Zero means no time is known.
  const int64_t firstNs = NextByteSoundNs(Stream, TStreamKind::Recording);
  int64_t framesBefore = 0;  // read in this call so far
  while (pa_stream_readable_size(Stream) > 0) {
    const void *data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(Stream, &data, &bytes) < 0 || bytes == 0)
      break;
    // A hole in the stream (data null) is recorded as silence, so the
    // buffers keep their place in time.
    const size_t frames = bytes / self->FrameBytes_;
    const int64_t chunkNs =
        firstNs != 0 ? firstNs + FramesToNs(framesBefore, self->Settings_.FrameRate) : 0;
    completed += self->Ring_->Write(static_cast<const int16_t *>(data), frames, chunkNs);
    framesBefore += static_cast<int64_t>(frames);
    // The peeked memory is valid only until the drop, so the copy comes first; without the drop,
    // the next peek would return the same fragment.
    pa_stream_drop(Stream);
  }
  if (completed > 0)
    self->Signal_->Notify();
}
