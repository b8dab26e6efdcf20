#include "audio/pipewire/pipewire_in.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

namespace {

constexpr std::chrono::milliseconds UnlinkedLimit{3000};
constexpr std::chrono::milliseconds LinkWait{300};

// Two cycles of 2048 frames at 44100 Hz are 93 ms; one cycle keeps the last
// frame of a buffer within about 46 ms of reaching the program, which leaves
// the reading on screen within the bound.
constexpr int InputQuantumFrames = 2048;

}  // namespace

PipeWireIn::PipeWireIn(std::shared_ptr<PipeWireConnection> Connection)
    : Connection_(Connection ? std::move(Connection) : std::make_shared<PipeWireConnection>()) {
  Connection_->WatchDevices(this, [this] { FollowChoice(); });
  Unlinked_.setSingleShot(true);
  Unlinked_.setInterval(UnlinkedLimit);
  QObject::connect(&Unlinked_, &QTimer::timeout, [this] { RelinkIfStillUnlinked(); });
}

PipeWireIn::~PipeWireIn() {
  Connection_->UnwatchDevices(this);
  Connection_->CancelAwait(this);
  CloseStream();
}

bool PipeWireIn::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool PipeWireIn::Start() {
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
  if (!Signal_->Ok())
    return Fail("Error starting wave record: no event channel to the user-interface thread");

  FrameBytes_ = 2 * channels;
  Settings_.Kind = TStreamKind::Recording;
  Settings_.Channels = channels;
  Settings_.FrameRate = FrameRate;
  Settings_.QuantumFrames = InputQuantumFrames;
  Settings_.Device = serverAnswers ? WantedDevice() : std::string();
  std::string error;
  if (!serverAnswers)
    AwaitServer();
  else if (!OpenStream(error)) {
    // A daemon that went away between its answer and the open is waited
    // for like one lost later.
    if (!Connection_->WaitsForServer() || Connection_->Ready())
      return Fail("Error starting wave record: " + error);
    AwaitServer();
  }
  NoteDeviceInUse();
  OpenedOn_ = InUse_;
  Error_.clear();
  return true;
}

bool PipeWireIn::OpenStream(std::string &Error, std::chrono::milliseconds Timeout) {
  Failed_.store(false);
  {
    PipeWireConnection::Lock lock(*Connection_);
    static const pw_stream_events events = [] {
      pw_stream_events e{};
      e.version = PW_VERSION_STREAM_EVENTS;
      e.process = &Process;
      e.state_changed = &StateChanged;
      return e;
    }();
    Stream_ = OpenPipeWireStream(*Connection_, Settings_, events, Listener_, this, Error, Timeout);
    Node_ = Stream_ ? pw_stream_get_node_id(Stream_) : SPA_ID_INVALID;
    // The session manager links a new node within milliseconds: the device
    // in use is known when the open returns, as on the pulse path. Without
    // a session manager the stream opens all the same, unlinked.
    if (Stream_)
      Connection_->WaitForLinkLocked(Node_, TStreamKind::Recording, LinkWait);
    Live_.store(Stream_);
  }
  if (Stream_)
    Unlinked_.start();
  return Stream_ != nullptr;
}

void PipeWireIn::CloseStream() {
  Unlinked_.stop();
  PipeWireConnection::Lock lock(*Connection_);
  Live_.store(nullptr);
  ClosePipeWireStream(Stream_, Listener_);
  Node_ = SPA_ID_INVALID;
}

void PipeWireIn::Process(void *Self) {
  auto *self = static_cast<PipeWireIn *>(Self);
  pw_stream *stream = self->Live_.load();
  if (!stream)
    return;
  int completed = 0;
  while (pw_buffer *buffer = pw_stream_dequeue_buffer(stream)) {
    const spa_data &data = buffer->buffer->datas[0];
    if (data.data && data.chunk) {
      const uint32_t offset = std::min(data.chunk->offset, data.maxsize);
      const uint32_t bytes = std::min(data.chunk->size, data.maxsize - offset);
      const size_t frames = bytes / self->FrameBytes_;
      // The last frame reached the stream a delay ago.
      int64_t nowNs = 0, delayNs = 0, firstNs = 0;
      if (StreamDelayNs(stream, nowNs, delayNs))
        firstNs = nowNs - delayNs - FramesToNs(static_cast<int64_t>(frames), self->Settings_.FrameRate);
      const auto *samples = reinterpret_cast<const int16_t *>(static_cast<const uint8_t *>(data.data) + offset);
      completed += self->Ring_->Write(samples, frames, firstNs);
    }
    pw_stream_queue_buffer(stream, buffer);
  }
  if (completed > 0)
    self->Signal_->Notify();
}

void PipeWireIn::StateChanged(void *Self, pw_stream_state, pw_stream_state State, const char *) {
  auto *self = static_cast<PipeWireIn *>(Self);
  self->Connection_->Wake();
  if (State == PW_STREAM_STATE_ERROR || State == PW_STREAM_STATE_UNCONNECTED) {
    self->Failed_.store(true);
    self->Signal_->Notify();
  }
}

void PipeWireIn::DeliverFilled() {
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
  if (Failed_.exchange(false) && Stream_) {
    bool gone;
    {
      PipeWireConnection::Lock lock(*Connection_);
      gone = PipeWireStreamGone(Stream_);
    }
    if (gone)
      HandleLoss();
  }
}

void PipeWireIn::HandleLoss() {
  CloseStream();
  Waiting_ = true;
  Connection_->ReportLoss(StreamName(TStreamKind::Recording));
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
  if (OnLost)
    OnLost();
}

void PipeWireIn::AwaitServer() {
  // Nothing was lost, so no OnLost: the owner hears of the stream only once
  // it records, through OnRestored.
  Waiting_ = true;
  Connection_->ReportWaitingForServer();
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
}

bool PipeWireIn::Reopen() {
  // No stream writes into the ring now; a buffer begun before the loss
  // starts again with the first sound after it.
  Ring_->RestartPartialBuffer();
  Settings_.Device = WantedDevice();
  std::string error;
  if (!OpenStream(error, PipeWireConnection::ReopenTimeout))
    return false;
  Waiting_ = false;
  NoteDeviceInUse();
  OpenedOn_ = InUse_;
  NotifyDeviceChanged();
  if (OnRestored)
    OnRestored();
  return true;
}

std::vector<TSoundDevice> PipeWireIn::Devices() {
  return Connection_->Devices(TStreamKind::Recording);
}

std::string PipeWireIn::WantedDevice() {
  if (Chosen_.empty() || !Connection_->DevicePresent(TStreamKind::Recording, Chosen_))
    return {};
  return Chosen_;
}

void PipeWireIn::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  FollowChoice();
}

bool PipeWireIn::NoteDeviceInUse() {
  const std::string inUse =
      Stream_ ? Connection_->LinkedDevice(Node_, TStreamKind::Recording) : std::string();
  if (inUse == InUse_)
    return false;
  InUse_ = inUse;
  return true;
}

void PipeWireIn::FollowChoice() {
  // Without a stream (waiting for the server) the reopen goes where wanted.
  if (!Stream_)
    return;
  const std::string wanted = WantedDevice();
  bool changed = false;
  if (wanted != Settings_.Device) {
    Redirect(wanted);
    changed = true;
  }
  if (NoteDeviceInUse()) {
    changed = true;
    TellMoved();
  }
  if (!Stream_)
    return;
  if (InUse_.empty()) {
    if (!Unlinked_.isActive())
      Unlinked_.start();
  } else {
    Unlinked_.stop();
  }
  if (changed)
    NotifyDeviceChanged();
}

void PipeWireIn::TellMoved() {
  // A link elsewhere than where the stream was opened is a move by the
  // session (the device went away, or the user moved the stream); an open
  // that found no link yet takes the first one.
  if (InUse_.empty())
    return;
  if (OpenedOn_.empty()) {
    OpenedOn_ = InUse_;
    return;
  }
  if (OnMoved)
    OnMoved(InUse_ == OpenedOn_ ? std::string()
                                : Connection_->DeviceDescription(TStreamKind::Recording, InUse_));
}

void PipeWireIn::RelinkIfStillUnlinked() {
  if (!Stream_ || !InUse_.empty())
    return;
  // A fresh stream gets linked where the session now links new ones; where
  // that is not where the stream was opened, the owner hears of the move.
  CloseStream();
  Ring_->RestartPartialBuffer();
  Settings_.Device = WantedDevice();
  std::string error;
  if (!OpenStream(error)) {
    HandleLoss();
    return;
  }
  NoteDeviceInUse();
  TellMoved();
  NotifyDeviceChanged();
}

void PipeWireIn::Redirect(const std::string &Device) {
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
  NoteDeviceInUse();
  OpenedOn_ = InUse_;
  // Reopened where it is wanted: a move the session made before is over.
  if (OnMoved)
    OnMoved({});
}
