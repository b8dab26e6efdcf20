#include "audio/pipewire/pipewire_out.h"

#include <algorithm>

#include "audio/pipewire/pipewire_timing.h"

namespace {

constexpr std::chrono::milliseconds UnlinkedLimit{3000};
constexpr std::chrono::milliseconds LinkWait{300};

// Nothing on screen waits for the output: its cycle may be as long as the
// input's in frames, which at the tone's lower rate is the longer time.
constexpr int OutputQuantumFrames = 2048;

}  // namespace

PipeWireOut::PipeWireOut(std::shared_ptr<PipeWireConnection> Connection)
    : Connection_(Connection ? std::move(Connection) : std::make_shared<PipeWireConnection>()) {
  Connection_->WatchDevices(this, [this] { FollowChoice(); });
  Unlinked_.setSingleShot(true);
  Unlinked_.setInterval(UnlinkedLimit);
  QObject::connect(&Unlinked_, &QTimer::timeout, [this] { RelinkIfStillUnlinked(); });
}

PipeWireOut::~PipeWireOut() {
  Connection_->UnwatchDevices(this);
  Connection_->CancelAwait(this);
  CloseStream();
}

bool PipeWireOut::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool PipeWireOut::OpenStream(std::string &Error, std::chrono::milliseconds Timeout) {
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
      Connection_->WaitForLinkLocked(Node_, TStreamKind::Playback, LinkWait);
  }
  if (Stream_)
    Unlinked_.start();
  return Stream_ != nullptr;
}

void PipeWireOut::CloseStream() {
  Unlinked_.stop();
  PipeWireConnection::Lock lock(*Connection_);
  Live_.store(nullptr);
  ClosePipeWireStream(Stream_, Listener_);
  Node_ = SPA_ID_INVALID;
}

bool PipeWireOut::Start() {
  if (Active())
    return Fail("Wave Output device is already open");
  const int channels = Stereo ? 2 : 1;
  const int frames = BufferSize / (2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error opening wave output device: unsupported format or buffer settings");
  const bool serverAnswers = Connection_->Connect();
  if (!serverAnswers && !Connection_->WaitsForServer())
    return Fail("Error opening wave output device: " + Connection_->ErrorText());

  // No stream exists here, so no callback can see the signal change.
  auto signal = std::make_unique<BufferSignal>([this] { RefillFinished(); });
  if (!signal->Ok())
    return Fail("Error starting wave playback: no event channel to the user-interface thread");
  Signal_ = std::move(signal);
  FrameBytes_ = 2 * channels;
  TPipeWireStreamSettings settings;
  settings.Kind = TStreamKind::Playback;
  settings.Channels = channels;
  settings.FrameRate = FrameRate;
  settings.QuantumFrames = OutputQuantumFrames;
  settings.Device = serverAnswers ? WantedDevice() : std::string();
  const TPipeWireStreamSettings before = Settings_;
  Settings_ = settings;
  // Without a server yet, the buffers are filled all the same and wait for
  // it, so the tone begins at its first sample once the server is there.
  std::string error;
  if (serverAnswers && !OpenStream(error) &&
      (!Connection_->WaitsForServer() || Connection_->Ready())) {
    Settings_ = before;
    return Fail("Error opening wave output device: " + error);
  }

  // Filled into a ring of their own: a refused start leaves the count and
  // the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, frames, channels, FrameRate);
  int keptOut = 0;
  if (!PrimeRing(*ring, OnFillBuffer, Filled_, keptOut)) {
    CloseStream();
    Settings_ = before;
    return Fail("Error starting wave playback: no data for the first buffer");
  }
  Ring_ = std::move(ring);
  KeptOut_ = keptOut;
  if (Stream_) {
    Live_.store(Stream_);
    NoteDeviceInUse();
  } else {
    AwaitServer();
  }
  Error_.clear();
  return true;
}

void PipeWireOut::Process(void *Self) {
  auto *self = static_cast<PipeWireOut *>(Self);
  // Until the ring is filled the stream is not live: the cycle gets no
  // buffer from it, which the graph plays as silence without a gap counted.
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

void PipeWireOut::StateChanged(void *Self, pw_stream_state, pw_stream_state State, const char *) {
  auto *self = static_cast<PipeWireOut *>(Self);
  self->Connection_->Wake();
  if (State == PW_STREAM_STATE_ERROR || State == PW_STREAM_STATE_UNCONNECTED) {
    self->Failed_.store(true);
    self->Signal_->Notify();
  }
}

void PipeWireOut::RefillFinished() {
  if (Failed_.exchange(false) && Stream_) {
    bool gone;
    {
      PipeWireConnection::Lock lock(*Connection_);
      gone = PipeWireStreamGone(Stream_);
    }
    if (gone) {
      HandleLoss();
      return;
    }
  }
  // No refill inside a refill (a handler running a nested event loop).
  if (Refilling_)
    return;
  Refilling_ = true;
  // Buffers finish in the order they were queued, so refilling them as they
  // come keeps the ring order 0, 1, 2, 3, 0, ...
  int index;
  while (Stream_ && (index = Ring_->TakeFinished()) >= 0) {
    if (!FillAndQueue(*Ring_, index, OnFillBuffer, Filled_) && ++KeptOut_ == NumBuffers)
      CloseStream();  // nothing left to play
  }
  Refilling_ = false;
}

void PipeWireOut::TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) {
  TPlayedBuffer played;
  while (Ring_ && Ring_->TakeStarted(played))
    Into.push_back(played);
}

void PipeWireOut::HandleLoss() {
  CloseStream();
  Waiting_ = true;
  Connection_->ReportLoss(StreamName(TStreamKind::Playback));
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
  if (OnLost)
    OnLost();
}

void PipeWireOut::AwaitServer() {
  // Nothing was lost, so no OnLost: the owner hears of the stream only once
  // it plays, through OnRestored.
  Waiting_ = true;
  Connection_->ReportWaitingForServer();
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
}

bool PipeWireOut::Reopen() {
  Settings_.Device = WantedDevice();
  std::string error;
  if (!OpenStream(error, PipeWireConnection::ReopenTimeout))
    return false;
  // The ring goes on where it stopped: what the graph held is lost with the
  // daemon, what was still queued here plays next, and the count runs on.
  Waiting_ = false;
  Live_.store(Stream_);
  Signal_->Notify();  // buffers that finished just before the loss
  NoteDeviceInUse();
  NotifyDeviceChanged();
  if (OnRestored)
    OnRestored();
  return true;
}

std::vector<TSoundDevice> PipeWireOut::Devices() {
  return Connection_->Devices(TStreamKind::Playback);
}

std::string PipeWireOut::WantedDevice() {
  if (Chosen_.empty() || !Connection_->DevicePresent(TStreamKind::Playback, Chosen_))
    return {};
  return Chosen_;
}

void PipeWireOut::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  FollowChoice();
}

bool PipeWireOut::NoteDeviceInUse() {
  const std::string inUse =
      Stream_ ? Connection_->LinkedDevice(Node_, TStreamKind::Playback) : std::string();
  if (inUse == InUse_)
    return false;
  InUse_ = inUse;
  return true;
}

void PipeWireOut::FollowChoice() {
  if (!Stream_)
    return;
  const std::string wanted = WantedDevice();
  bool changed = false;
  if (wanted != Settings_.Device) {
    Redirect(wanted);
    changed = true;
  }
  changed = NoteDeviceInUse() || changed;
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

void PipeWireOut::RelinkIfStillUnlinked() {
  if (!Stream_ || !InUse_.empty())
    return;
  Redirect(WantedDevice());
  NotifyDeviceChanged();
}

void PipeWireOut::Redirect(const std::string &Device) {
  // As after a loss: what the old device still held is dropped, the ring
  // goes on where it stopped on the new one.
  CloseStream();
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
  Live_.store(Stream_);
}
