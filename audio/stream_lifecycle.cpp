/*
 * Moves one wave stream between running, waiting for its host and closed, using the port to open
 * and run it and the host to watch devices and call for retries. A start goes through Prepare,
 * OpenFirst and then Launch or Refuse; HostAnswers_ and DirectedBefore_ carry its state between
 * these steps. A loss ends in HandleLoss, which leaves Reopen with the host. Directed_ holds the
 * device asked for, empty for the default, while InUse_ holds the one the port reports.
 */
#include "audio/stream_lifecycle.h"

#include "audio/reconnect_trace.h"

namespace {
const char *Direction(TStreamKind Kind) { return Kind == TStreamKind::Recording ? "in" : "out"; }
}  // namespace

TStreamLifecycle::TStreamLifecycle(TStreamKind Kind, std::shared_ptr<TStreamHost> Host,
                                   TStreamPort &Port, TWaveStream &Owner)
    : Kind_(Kind), Host_(std::move(Host)), Port_(Port), Owner_(Owner) {
  // The callback holds a bare this, which is why Shut and the destructor both unwatch.
  Host_->WatchDevices(this, [this] { FollowChoice(); });
}

TStreamLifecycle::~TStreamLifecycle() {
  Host_->UnwatchDevices(this);
  Host_->CancelAwait(this);
}

// Watching and waiting end before the stream closes, so neither callback is left to open it again.
void TStreamLifecycle::Shut() {
  Host_->UnwatchDevices(this);
  Host_->CancelAwait(this);
  Waiting_ = false;
  Port_.CloseStream();
}

std::string TStreamLifecycle::StartErrorPrefix() const {
  return Kind_ == TStreamKind::Recording ? "Error starting wave record: "
                                         : "Error opening wave output device: ";
}

std::string TStreamLifecycle::NoEventChannelText() const {
  return std::string(Kind_ == TStreamKind::Recording ? "Error starting wave record: "
                                                     : "Error starting wave playback: ") +
         "no event channel to the user-interface thread";
}

bool TStreamLifecycle::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool TStreamLifecycle::Prepare(TRingShape &Shape) {
  if (Active())
    return Fail(Kind_ == TStreamKind::Recording ? "Wave Input device is already open"
                                                : "Wave Output device is already open");
  Shape.Channels = Owner_.Stereo ? 2 : 1;
  // FrameBytes depends on Channels, so that is set first: 8000 bytes in stereo make 2000 frames of
  // 4 bytes.
  Shape.Frames = Owner_.BufferSize / Shape.FrameBytes();
  if (Owner_.Quantization != 16 || Shape.Frames <= 0 || Owner_.NumBuffers <= 0 ||
      Owner_.FrameRate <= 0)
    return Fail(StartErrorPrefix() + "unsupported format or buffer settings");
  HostAnswers_ = Host_->Reach();
  if (!HostAnswers_ && !Host_->WaitsForServer())
    return Fail(StartErrorPrefix() + Host_->ErrorText());
  return true;
}

// True does not mean that a stream is open: with the host away nothing was opened, and Launch
// finds that out from StreamOpen.
bool TStreamLifecycle::OpenFirst() {
  DirectedBefore_ = Directed_;
  Directed_ = HostAnswers_ ? WantedDevice() : std::string();
  if (!HostAnswers_)
    return true;
  std::string error;
  if (Open(Directed_, error, Host_->OpenTimeout()))
    return true;
  // A host that went away between its answer and the open is waited for
  // like one lost later.
  if (Host_->WaitsForServer() && !Host_->Ready())
    return true;
  Directed_ = DirectedBefore_;
  return Fail(StartErrorPrefix() + error);
}

bool TStreamLifecycle::Refuse(const std::string &Text) {
  Port_.CloseStream();
  Directed_ = DirectedBefore_;
  return Fail(Text);
}

bool TStreamLifecycle::Launch() {
  // Without its host yet, the component waits for it: nothing was lost, so
  // no OnLost; the owner hears of the stream once it runs, through
  // OnRestored.
  if (Port_.StreamOpen())
    Port_.RunStream();
  else
    AwaitServer();
  NoteDeviceInUse();
  if (Port_.StreamOpen())
    Port_.StreamOpened();
  Error_.clear();
  return true;
}

bool TStreamLifecycle::Open(const std::string &Device, std::string &Error,
                            std::chrono::milliseconds Timeout) {
  // Cleared before opening, so that a failure of the previous stream is not charged to this one,
  // while one noted during the open is kept.
  Failed_.store(false);
  return Port_.OpenStream(Device, Error, Timeout);
}

bool TStreamLifecycle::TakeFailure() {
  // The exchange uses up the note even when the port then finds its stream sound, so a stale note
  // causes no loss.
  if (!Failed_.exchange(false) || !Port_.StreamOpen() || !Port_.StreamGone())
    return false;
  HandleLoss(Port_.GoneReason());
  return true;
}

void TStreamLifecycle::HandleLoss(const std::string &Reason) {
  TRACE_RECONNECT("%s stream lost", Direction(Kind_));
  Port_.CloseStream();
  // The stream runs nowhere now; OnLost tells the owner so.
  NoteDeviceInUse();
  // Set before the owner is told, so Active() still holds inside OnLost and a start from there
  // would be refused by Prepare.
  Waiting_ = true;
  Host_->ReportStreamLoss(Kind_, Reason);
  Host_->AwaitReturn(this, [this] { return Reopen(); });
  if (Owner_.OnLost)
    Owner_.OnLost();
}

void TStreamLifecycle::Close() {
  Host_->CancelAwait(this);
  Waiting_ = false;
  Port_.CloseStream();
}

void TStreamLifecycle::AwaitServer() {
  Waiting_ = true;
  Host_->ReportWaitingForServer();
  Host_->AwaitReturn(this, [this] { return Reopen(); });
}

// False leaves Waiting_ set and has the host try again. The wanted device is worked out at each
// try, so a choice made meanwhile counts.
bool TStreamLifecycle::Reopen() {
  Port_.StreamBreaks();
  Directed_ = WantedDevice();
  std::string error;
  const bool opened = Open(Directed_, error, Host_->ReopenTimeout());
  TRACE_RECONNECT("%s stream reopen on \"%s\": %s", Direction(Kind_), Directed_.c_str(),
                  opened ? "running" : error.c_str());
  if (!opened)
    return false;
  // The stream goes on with the settings it was started with; what its old
  // device still held is lost with it.
  Waiting_ = false;
  Port_.RunStream();
  NoteDeviceInUse();
  Port_.StreamOpened();
  Restored();
  return true;
}

void TStreamLifecycle::Restored() {
  Owner_.NotifyDeviceChanged();
  if (Owner_.OnRestored)
    Owner_.OnRestored();
}

std::string TStreamLifecycle::WantedDevice() {
  const std::string &chosen = Owner_.Chosen_;
  // Chosen_ itself stays as it is when the device is absent, so FollowChoice can go back to it
  // once the host lists it again.
  if (chosen.empty() || !Host_->DevicePresent(Kind_, chosen))
    return {};
  return chosen;
}

bool TStreamLifecycle::NoteDeviceInUse() {
  const std::string inUse = Port_.StreamOpen() ? Port_.StreamDevice() : std::string();
  if (inUse == InUse_)
    return false;
  InUse_ = inUse;
  return true;
}

void TStreamLifecycle::FollowChoice() {
  // Without a stream (waiting for the host) the reopen goes where wanted.
  if (!Port_.StreamOpen())
    return;
  const std::string wanted = WantedDevice();
  bool changed = false;
  // Compared with the device asked for, not the one in use: on the default Directed_ is empty
  // while InUse_ may carry a name, and comparing those would reopen the stream each time.
  if (wanted != Directed_) {
    Redirect(wanted);
    changed = true;
  }
  // Redirect has already noted its own change, so this is true only when the stream was moved
  // without it.
  if (NoteDeviceInUse()) {
    changed = true;
    Port_.DeviceInUseChanged();
  }
  Port_.ChoiceFollowed();
  if (changed)
    Owner_.NotifyDeviceChanged();
}

bool TStreamLifecycle::OpenWithFallback(const std::string &Device, std::string &Error) {
  Directed_ = Device;
  if (Open(Device, Error, Host_->OpenTimeout()))
    return true;
  if (Device.empty())
    return false;
  // Directed_ now says default although the choice stands, so the next FollowChoice finds them
  // different and tries the chosen device again.
  Directed_.clear();
  return Open(Directed_, Error, Host_->OpenTimeout());
}

void TStreamLifecycle::Redirect(const std::string &Device) {
  // As after a loss: what the old device still held is dropped; the ring
  // goes on where it stopped on the new one.
  Port_.CloseStream();
  Port_.StreamBreaks();
  std::string error;
  if (!OpenWithFallback(Device, error)) {
    // HandleLoss closes, notes the empty device and starts the wait, so nothing below may run
    // after it.
    HandleLoss(error);
    return;
  }
  Port_.RunStream();
  NoteDeviceInUse();
  Port_.StreamOpened();
  Port_.StreamRedirected();
}

void TStreamLifecycle::Relink() {
  if (!Port_.StreamOpen())
    return;
  Port_.CloseStream();
  Port_.StreamBreaks();
  std::string error;
  if (!OpenWithFallback(WantedDevice(), error)) {
    HandleLoss(error);
    return;
  }
  Port_.RunStream();
  // Unlike Redirect, this reports through DeviceInUseChanged, and only if the device differs; the
  // owner is notified either way.
  if (NoteDeviceInUse())
    Port_.DeviceInUseChanged();
  Owner_.NotifyDeviceChanged();
}
