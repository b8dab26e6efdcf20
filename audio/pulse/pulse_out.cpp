#include "audio/pulse/pulse_out.h"

#include "audio/pulse/pulse_buffer_attributes.h"
#include "audio/pulse/pulse_devices.h"
#include "audio/reconnect_trace.h"

namespace {
// When a byte written now at the stream's write index will be heard (steady
// clock), from the server's latency information; 0 while the server has not
// told it yet. Lock held.
int64_t NextWriteHeardNs(pa_stream *Stream) {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(Stream, &latency, &negative) < 0)
    return 0;
  const auto ns = static_cast<int64_t>(latency) * 1000;
  return SteadyNowNs() + (negative ? -ns : ns);
}
}  // namespace

PulseOut::PulseOut(std::shared_ptr<PulseConnection> Connection)
    : Connection_(Connection ? std::move(Connection) : std::make_shared<PulseConnection>()) {
  Connection_->WatchDevices(this, [this] { FollowChoice(); });
}

PulseOut::~PulseOut() {
  Connection_->UnwatchDevices(this);
  Connection_->CancelAwait(this);
  CloseStream();
}

bool PulseOut::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

pa_stream *PulseOut::OpenStream(std::string &Error, std::chrono::milliseconds Timeout) {
  Failed_.store(false);
  PulseConnection::Lock lock(*Connection_);
  Feeding_ = false;
  return OpenPulseStream(*Connection_, Settings_, {&Write, &StateChanged, &Underflowed, &Moved, this},
                         Error, Timeout);
}

void PulseOut::Play(pa_stream *Stream) {
  PulseConnection::Lock lock(*Connection_);
  Stream_ = Stream;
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

bool PulseOut::Start() {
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
  TPulseStreamSettings settings;
  settings.Kind = TStreamKind::Playback;
  settings.Channels = channels;
  settings.FrameRate = FrameRate;
  settings.Attributes = PlaybackAttributes(frames * FrameBytes_, FrameBytes_);
  settings.Device = serverAnswers ? WantedDevice() : std::string();
  Settings_ = settings;
  // Without a server yet, the buffers are filled all the same and wait for
  // it, so the tone begins at its first sample once the server is there.
  pa_stream *stream = nullptr;
  std::string error;
  if (serverAnswers && !(stream = OpenStream(error)))
    return Fail("Error opening wave output device: " + error);

  // Filled into a ring of their own: a refused start leaves the count and
  // the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, frames, channels, FrameRate);
  int keptOut = 0;
  if (!PrimeRing(*ring, OnFillBuffer, Filled_, keptOut)) {
    PulseConnection::Lock lock(*Connection_);
    ClosePulseStream(stream);
    return Fail("Error starting wave playback: no data for the first buffer");
  }
  Ring_ = std::move(ring);
  KeptOut_ = keptOut;
  ServerUnderflows_.store(0);
  Written_ = 0;  // the stream does not feed yet: no callback reads these
  CopiedEnds_.clear();
  Released_.store(0);
  Taken_ = 0;
  if (stream) {
    Play(stream);
    NoteDeviceInUse();
  } else {
    AwaitServer();
  }
  Error_.clear();
  return true;
}

void PulseOut::Underflowed(pa_stream *, void *Self) {
  static_cast<PulseOut *>(Self)->ServerUnderflows_.fetch_add(1);
}

void PulseOut::Write(pa_stream *Stream, size_t Bytes, void *Self) {
  auto *self = static_cast<PulseOut *>(Self);
  if (self->Feeding_)
    self->Feed(Stream, Bytes);
}

void PulseOut::Feed(pa_stream *Stream, size_t Bytes) {
  // Only queued sound is written, never silence in its place: while the ring
  // waits for a refill the server plays on from its own queue, and the rest
  // of its request is answered as soon as the refill is queued
  // (RefillFinished). Silence reaches the speaker only when the server's
  // queue runs out, and the server counts that as an underflow.
  const int64_t firstNs = NextWriteHeardNs(Stream);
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

void PulseOut::StateChanged(pa_stream *Stream, void *Self) {
  auto *self = static_cast<PulseOut *>(Self);
  TRACE_RECONNECT("out stream %p state %s", static_cast<void *>(Stream),
                  PulseStreamStateName(pa_stream_get_state(Stream)));
  self->Connection_->Wake();
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(Stream))) {
    self->Failed_.store(true);
    self->Signal_->Notify();
  }
}

void PulseOut::RefillFinished() {
  if (Failed_.exchange(false) && Stream_) {
    bool gone;
    {
      PulseConnection::Lock lock(*Connection_);
      gone = PulseStreamGone(Stream_);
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
  bool refilled = false;
  while (Stream_ && Taken_ < Released_.load() && (index = Ring_->TakeFinished()) >= 0) {
    refilled = true;
    ++Taken_;
    if (!FillAndQueue(*Ring_, index, OnFillBuffer, Filled_) && ++KeptOut_ == NumBuffers)
      CloseStream();  // nothing left to play
  }
  Refilling_ = false;
  // What the server asked for while the ring was empty goes out now.
  if (refilled && Stream_) {
    PulseConnection::Lock lock(*Connection_);
    FeedWhatTheServerAsks();
  }
}

void PulseOut::TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) {
  TPlayedBuffer played;
  while (Ring_ && Ring_->TakeStarted(played))
    Into.push_back(played);
}

void PulseOut::HandleLoss() {
  TRACE_RECONNECT("%s stream lost", "out");
  CloseStream();
  Waiting_ = true;
  Connection_->ReportLoss(StreamName(TStreamKind::Playback));
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
  if (OnLost)
    OnLost();
}

void PulseOut::AwaitServer() {
  // Nothing was lost, so no OnLost: the owner hears of the stream only once
  // it plays, through OnRestored.
  Waiting_ = true;
  Connection_->ReportWaitingForServer();
  Connection_->AwaitReturn(this, [this] { return Reopen(); });
}

bool PulseOut::Reopen() {
  Settings_.Device = WantedDevice();
  std::string error;
  pa_stream *stream = OpenStream(error, PulseConnection::ReopenTimeout);
  TRACE_RECONNECT("out stream reopen on \"%s\": %s", Settings_.Device.c_str(),
                  stream ? "running" : error.c_str());
  if (!stream)
    return false;
  // The ring goes on where it stopped: what the server held is lost with it,
  // what was still queued here plays next, and the count runs on. The new
  // server's queue starts empty, so what the old one held is handed back as
  // the new queue fills.
  Waiting_ = false;
  Play(stream);
  NoteDeviceInUse();
  NotifyDeviceChanged();
  if (OnRestored)
    OnRestored();
  return true;
}

std::vector<TSoundDevice> PulseOut::Devices() { return PulseDevices(*Connection_, TStreamKind::Playback); }

std::string PulseOut::WantedDevice() {
  if (Chosen_.empty() || !PulseDevicePresent(*Connection_, TStreamKind::Playback, Chosen_))
    return {};
  return Chosen_;
}

void PulseOut::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  FollowChoice();
}

void PulseOut::Moved(pa_stream *, void *Self) {
  static_cast<PulseOut *>(Self)->Connection_->NoteDeviceChange();
}

bool PulseOut::NoteDeviceInUse() {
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

void PulseOut::FollowChoice() {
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

void PulseOut::Redirect(const std::string &Device) {
  // As after a loss: what the old device still held is dropped, the ring
  // goes on where it stopped on the new one.
  CloseStream();
  Settings_.Device = Device;
  std::string error;
  pa_stream *stream = OpenStream(error);
  if (!stream && !Device.empty()) {
    Settings_.Device.clear();
    stream = OpenStream(error);
  }
  if (!stream) {
    HandleLoss();
    return;
  }
  Play(stream);
}
