#include "audio/pulse/pulse_in.h"

#include "audio/bounded_call.h"
#include "audio/pulse/pulse_buffer_attributes.h"
#include "audio/pulse/pulse_devices.h"
#include "audio/reconnect_trace.h"

namespace {

struct SourceAnswer {
  PulseConnection *Connection;
  bool Done = false;
  std::string Description;
};

void SourceDescribed(pa_context *, const pa_source_info *Info, int End, void *Answer) {
  auto *answer = static_cast<SourceAnswer *>(Answer);
  if (End) {
    answer->Done = true;
    answer->Connection->Wake();
  } else if (Info && Info->description && answer->Description.empty()) {
    answer->Description = Info->description;
  }
}

// When the next byte to be read from a recording stream was at the input
// (steady clock), from the server's latency information; 0 while the server
// has not told it yet. Lock held.
int64_t NextReadCapturedNs(pa_stream *Stream) {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(Stream, &latency, &negative) < 0)
    return 0;
  // Negative on a monitor: the sound is recorded before the sink plays it.
  const auto ns = static_cast<int64_t>(latency) * 1000;
  return SteadyNowNs() + (negative ? ns : -ns);
}
}  // namespace

PulseIn::PulseIn(std::shared_ptr<PulseConnection> Connection)
    : Connection_(Connection ? std::move(Connection) : std::make_shared<PulseConnection>()) {
  Connection_->WatchDevices(this, [this] { FollowChoice(); });
}

PulseIn::~PulseIn() {
  Connection_->UnwatchDevices(this);
  Connection_->CancelAwait(this);
  CloseStream();
}

bool PulseIn::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool PulseIn::Start() {
  if (Active())
    return Fail("Wave Input device is already open");
  const int channels = Stereo ? 2 : 1;
  const int frames = BufferSize / (2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error starting wave record: unsupported format or buffer settings");
  const bool serverAnswers = Connection_->Connect();
  if (!serverAnswers && !Connection_->WaitsForServer())
    return Fail("Error starting wave record: " + Connection_->ErrorText());

  // The old ring goes only now: a buffer kept by the handler stays readable
  // until the next start.
  Ring_ = std::make_unique<CaptureRing>(NumBuffers, frames, channels, FrameRate);
  Signal_ = std::make_unique<BufferSignal>([this] { DeliverFilled(); });
  KeptOut_ = 0;
  ServerOverflows_.store(0);
  if (!Signal_->Ok())
    return Fail("Error starting wave record: no event channel to the user-interface thread");

  FrameBytes_ = 2 * channels;
  Settings_.Kind = TStreamKind::Recording;
  Settings_.Channels = channels;
  Settings_.FrameRate = FrameRate;
  Settings_.Attributes = RecordingAttributes(Ring_->BufferBytes(), FrameBytes_);
  Settings_.Device = serverAnswers ? WantedDevice() : std::string();
  std::string error;
  if (!serverAnswers)
    AwaitServer();
  else if (!OpenStream(error))
    return Fail("Error starting wave record: " + error);
  NoteDeviceInUse();
  Error_.clear();
  return true;
}

bool PulseIn::OpenStream(std::string &Error, std::chrono::milliseconds Timeout) {
  Failed_.store(false);
  PulseConnection::Lock lock(*Connection_);
  Stream_ = OpenPulseStream(*Connection_, Settings_,
                            {&Read, &StateChanged, &Overflowed, &Moved, this}, Error, Timeout);
  MovedPending_.store(false);
  const char *device = Stream_ ? pa_stream_get_device_name(Stream_) : nullptr;
  OpenedOn_ = device ? device : "";
  return Stream_ != nullptr;
}

void PulseIn::CloseStream() {
  PulseConnection::Lock lock(*Connection_);
  ClosePulseStream(Stream_);
}

void PulseIn::Overflowed(pa_stream *, void *Self) {
  static_cast<PulseIn *>(Self)->ServerOverflows_.fetch_add(1);
}

void PulseIn::Moved(pa_stream *, void *Self) {
  auto *self = static_cast<PulseIn *>(Self);
  // Told twice: the window names what is measured now, and the chosen
  // device is followed (back to it when it returns).
  self->MovedPending_.store(true);
  self->Signal_->Notify();
  self->Connection_->NoteDeviceChange();
}

void PulseIn::HandleMoved() {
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
      SourceAnswer answer{Connection_.get(), false, {}};
      pa_operation *operation = pa_context_get_source_info_by_index(
          context, pa_stream_get_device_index(Stream_), &SourceDescribed, &answer);
      if (operation) {
        Connection_->WaitLocked([&answer] { return answer.Done; }, DeviceCallLimit);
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
  auto *self = static_cast<PulseIn *>(Self);
  int completed = 0;
  const int64_t firstNs = NextReadCapturedNs(Stream);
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
    pa_stream_drop(Stream);
  }
  if (completed > 0)
    self->Signal_->Notify();
}

void PulseIn::StateChanged(pa_stream *Stream, void *Self) {
  auto *self = static_cast<PulseIn *>(Self);
  TRACE_RECONNECT("in stream %p state %s", static_cast<void *>(Stream),
                  PulseStreamStateName(pa_stream_get_state(Stream)));
  self->Connection_->Wake();
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(Stream))) {
    self->Failed_.store(true);
    self->Signal_->Notify();
  }
}

void PulseIn::DeliverFilled() {
  // A handler that runs a nested event loop must not see a second delivery
  // start inside it; the outer loop picks up whatever arrives meanwhile.
  if (Delivering_)
    return;
  Delivering_ = true;
  // Buffers completed before a loss were recorded before it: they still go
  // out, then the loss is told.
  int index;
  while (Stream_ && (index = Ring_->TakeFilled()) >= 0) {
    int32_t size = Ring_->BufferBytes();
    DeliveredSpan_ = Ring_->Span(index);
    const bool again = !OnBufferFilled || OnBufferFilled(Ring_->Data(index), size);
    if (again)
      Ring_->GiveBack(index);
    else if (++KeptOut_ == NumBuffers)
      CloseStream();  // nothing left to record into
  }
  Delivering_ = false;
  if (MovedPending_.exchange(false))
    HandleMoved();
  if (Failed_.exchange(false) && Stream_) {
    bool gone;
    {
      PulseConnection::Lock lock(*Connection_);
      gone = PulseStreamGone(Stream_);
    }
    if (gone)
      HandleLoss();
  }
}

void PulseIn::HandleLoss() {
  TRACE_RECONNECT("%s stream lost", "in");
  CloseStream();
  Waiting_ = true;
  Connection_->ReportLoss(StreamName(TStreamKind::Recording));
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
  if (OnLost)
    OnLost();
}

void PulseIn::AwaitServer() {
  // Nothing was lost, so no OnLost: the owner hears of the stream only once
  // it records, through OnRestored.
  Waiting_ = true;
  Connection_->ReportWaitingForServer();
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
}

bool PulseIn::Reopen() {
  // No stream writes into the ring now; a buffer begun before the loss
  // starts again with the first sound after it.
  Ring_->RestartPartialBuffer();
  Settings_.Device = WantedDevice();
  std::string error;
  const bool opened = OpenStream(error, PulseConnection::ReopenTimeout);
  TRACE_RECONNECT("in stream reopen on \"%s\": %s", Settings_.Device.c_str(),
                  opened ? "running" : error.c_str());
  if (!opened)
    return false;
  Waiting_ = false;
  NoteDeviceInUse();
  NotifyDeviceChanged();
  if (OnRestored)
    OnRestored();
  return true;
}

std::vector<TSoundDevice> PulseIn::Devices() { return PulseDevices(*Connection_, TStreamKind::Recording); }

std::string PulseIn::WantedDevice() {
  if (Chosen_.empty() || !PulseDevicePresent(*Connection_, TStreamKind::Recording, Chosen_))
    return {};
  return Chosen_;
}

void PulseIn::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  FollowChoice();
}

bool PulseIn::NoteDeviceInUse() {
  std::string inUse;
  {
    PulseConnection::Lock lock(*Connection_);
    inUse = PulseStreamDevice(Stream_);
  }
  if (inUse == InUse_)
    return false;
  InUse_ = inUse;
  return true;
}

void PulseIn::FollowChoice() {
  // Without a stream (waiting for the server) the reopen goes where wanted.
  if (!Stream_)
    return;
  const std::string wanted = WantedDevice();
  bool changed = false;
  if (wanted != Settings_.Device) {
    Redirect(wanted);
    changed = true;
  }
  changed = NoteDeviceInUse() || changed;
  if (changed)
    NotifyDeviceChanged();
}

void PulseIn::Redirect(const std::string &Device) {
  CloseStream();
  // Sound from the new device starts a fresh buffer.
  Ring_->RestartPartialBuffer();
  Settings_.Device = Device;
  std::string error;
  if (!OpenStream(error) && !Device.empty()) {
    Settings_.Device.clear();
    OpenStream(error);
  }
  if (!Stream_) {
    HandleLoss();
    return;
  }
  // Reopened where it is wanted: a move the server made before is over.
  if (OnMoved)
    OnMoved({});
}
