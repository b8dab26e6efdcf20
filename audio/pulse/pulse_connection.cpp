/*
 * Keeps one client context to the sound server and carries its news from libpulse's event thread
 * to the user-interface thread. Connect and RetryConnecting start a context; ContextState then
 * wakes a caller sleeping in WaitLocked and signals OnEvent, which reports a loss, reopens what
 * waits or tells the device watchers. Context_ is used with the loop lock held, because both
 * threads work on the context. A failed context is not revived: it is dropped and a new one takes
 * its place.
 */
#include "audio/pulse/pulse_connection.h"

#include <algorithm>
#include <cstdio>

#include "audio/pulse/pulse_devices.h"
#include "audio/pulse/pulse_properties.h"
#include "audio/pulse/pulse_server_name.h"
#include "audio/reconnect_trace.h"

namespace {

// True once waiting longer is pointless: the context is ready, or it failed, ended or was never
// connected. Connecting, authorizing and setting name are the states still worth waiting in.
bool Settled(pa_context_state_t State) {
  return State == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(State);
}

}  // namespace

const char *PulseContextStateName(pa_context_state_t State) {
  switch (State) {
  case PA_CONTEXT_UNCONNECTED: return "unconnected";
  case PA_CONTEXT_CONNECTING: return "connecting";
  case PA_CONTEXT_AUTHORIZING: return "authorizing";
  case PA_CONTEXT_SETTING_NAME: return "setting name";
  case PA_CONTEXT_READY: return "ready";
  case PA_CONTEXT_FAILED: return "failed";
  case PA_CONTEXT_TERMINATED: return "terminated";
  }
  return "?";
}

const char *PulseStreamStateName(pa_stream_state_t State) {
  switch (State) {
  case PA_STREAM_UNCONNECTED: return "unconnected";
  case PA_STREAM_CREATING: return "creating";
  case PA_STREAM_READY: return "ready";
  case PA_STREAM_FAILED: return "failed";
  case PA_STREAM_TERMINATED: return "terminated";
  }
  return "?";
}

PulseConnection::PulseConnection() {
  Loop_ = pa_threaded_mainloop_new();
  // Named before it starts: the thread takes the name itself (naming it
  // later would rename the calling thread).
  if (Loop_)
    pa_threaded_mainloop_set_name(Loop_, "tz4-sound");
  // If the thread does not start, Loop_ goes back to null, which Connect reports as an error and
  // Lock takes as nothing to lock.
  if (Loop_ && pa_threaded_mainloop_start(Loop_) < 0) {
    pa_threaded_mainloop_free(Loop_);
    Loop_ = nullptr;
  }
  // Callbacks use Signal_, but none can run yet: they are attached to a context, and there is none
  // until a connection is asked for.
  Signal_ = std::make_unique<BufferSignal>([this] { OnEvent(); });
}

PulseConnection::~PulseConnection() {
  // Retries end first, since RetryConnecting would make a new context after DropContext.
  Waits_.StopRetrying();
  if (!Loop_)
    return;
  {
    Lock lock(*this);
    DropContext();
  }
  // Stopping waits for the event thread to end, so the lock must be released by now or the two
  // would wait for each other.
  pa_threaded_mainloop_stop(Loop_);
  pa_threaded_mainloop_free(Loop_);
  // Callbacks call Notify on it, so it goes only after the thread that runs them has ended.
  Signal_.reset();
}

PulseConnection::Lock::Lock(PulseConnection &Connection) : Loop_(Connection.Loop_) {
  if (Loop_)
    pa_threaded_mainloop_lock(Loop_);
}

PulseConnection::Lock::~Lock() {
  if (Loop_)
    pa_threaded_mainloop_unlock(Loop_);
}

// The 0 means not waiting until the woken thread has taken note, so a callback goes straight on.
void PulseConnection::Wake() { pa_threaded_mainloop_signal(Loop_, 0); }

namespace {
// Lives in WaitLocked's frame; TimeUp reaches it through the timer's user pointer.
struct Deadline {
  PulseConnection *Connection;
  bool Passed = false;
};
}  // namespace

void PulseConnection::TimeUp(pa_mainloop_api *, pa_time_event *, const struct timeval *,
                             void *Flag) {
  auto *deadline = static_cast<Deadline *>(Flag);
  deadline->Passed = true;
  deadline->Connection->Wake();
}

// The sleep gives up the loop lock and holds it again on return, so callbacks can change what Done
// looks at. A Wake may be meant for something else, hence the loop around it.
bool PulseConnection::WaitLocked(const std::function<bool()> &Done,
                                 std::chrono::milliseconds Timeout) {
  if (Done())
    return true;
  Deadline deadline{this};
  struct timeval when;
  pa_gettimeofday(&when);
  pa_timeval_add(&when, static_cast<pa_usec_t>(Timeout.count()) * PA_USEC_PER_MSEC);
  pa_mainloop_api *api = pa_threaded_mainloop_get_api(Loop_);
  pa_time_event *timer = api->time_new(api, &when, &TimeUp, &deadline);
  while (!Done() && !deadline.Passed)
    pa_threaded_mainloop_wait(Loop_);
  // The timer points at deadline, so it must be gone before this frame ends.
  api->time_free(timer);
  // Asked once more, so an answer that came together with the timeout still counts.
  return Done();
}

void PulseConnection::ContextState(pa_context *Context, void *Self) {
  auto *self = static_cast<PulseConnection *>(Self);
  TRACE_RECONNECT("context %p state %s", static_cast<void *>(Context),
                  PulseContextStateName(pa_context_get_state(Context)));
  // Every fresh connection asks for the device events anew; the answer to
  // the request itself is not needed.
  if (pa_context_get_state(Context) == PA_CONTEXT_READY) {
    pa_context_set_subscribe_callback(Context, &ServerEvent, self);
    const auto mask = static_cast<pa_subscription_mask_t>(
        PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
    // Dropping the reference does not cancel the request.
    if (pa_operation *operation = pa_context_subscribe(Context, mask, nullptr, nullptr))
      pa_operation_unref(operation);
  }
  self->Wake();
  // The user-interface thread learns of a lost or regained server here.
  self->Signal_->Notify();
}

// Type packs the kind of object and the kind of event into one value, taken apart by the two
// masks. A new sink passes, a sink's volume change does not, and a changed default arrives as a
// server event and passes.
void PulseConnection::ServerEvent(pa_context *, pa_subscription_event_type_t Type, uint32_t,
                                  void *Self) {
  const auto facility = Type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  const auto kind = Type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
  // A device's volume changes often (the program's own routing among them)
  // and moves no stream: only devices coming and going, and the server's
  // defaults, matter.
  const bool device = (facility == PA_SUBSCRIPTION_EVENT_SINK ||
                       facility == PA_SUBSCRIPTION_EVENT_SOURCE) &&
                      kind != PA_SUBSCRIPTION_EVENT_CHANGE;
  if (device || facility == PA_SUBSCRIPTION_EVENT_SERVER)
    static_cast<PulseConnection *>(Self)->NoteDeviceChange();
}

void PulseConnection::NoteDeviceChange() {
  // Set before the signal, so that OnEvent finds it. Several changes before OnEvent runs end in a
  // single TellWatchers.
  DevicesChanged_.store(true);
  Signal_->Notify();
}

void PulseConnection::WatchLoss(const void *Key, std::function<void()> Lost) {
  LossWatchers_.Set(Key, KeptCall(std::move(Lost)));
}

void PulseConnection::UnwatchLoss(const void *Key) { LossWatchers_.Drop(Key); }

std::vector<TSoundDevice> PulseConnection::Devices(TStreamKind Kind) { return PulseDevices(*this, Kind); }

bool PulseConnection::DevicePresent(TStreamKind Kind, const std::string &Name) {
  return PulseDevicePresent(*this, Kind, Name);
}

std::string PulseConnection::ServerName() {
  std::string server;
  {
    Lock lock(*this);
    // The string belongs to the context, so it is copied while the lock is held.
    if (Context_ && pa_context_get_state(Context_) == PA_CONTEXT_READY)
      if (const char *used = pa_context_get_server(Context_))
        server = used;
  }
  return CanonicalServerName(server.empty() ? ExpectedServer() : server);
}

// Only begins the attempt: true means it is under way, and its outcome arrives through
// ContextState. On false, Context_ is null and Error_ holds the reason.
bool PulseConnection::StartConnecting() {
  pa_proplist *properties = ClientProperties();
  Context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(Loop_), nullptr, properties);
  pa_proplist_free(properties);
  if (!Context_) {
    Error_ = "no sound server client context";
    return false;
  }
  pa_context_set_state_callback(Context_, &ContextState, this);
  TRACE_RECONNECT("context %p connecting", static_cast<void *>(Context_));
  NoteConnectStarted();
  // No autospawn: a retry must never start a daemon of its own; the server
  // comes from PULSE_SERVER or the desktop's usual place.
  if (pa_context_connect(Context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    // Read before DropContext, since the error number is kept in the context.
    Error_ = pa_strerror(pa_context_errno(Context_));
    TRACE_RECONNECT("context %p connect refused: %s", static_cast<void *>(Context_), Error_.c_str());
    DropContext();
    return false;
  }
  return true;
}

void PulseConnection::DropContext() {
  if (!Context_)
    return;
  // Detached first, or the disconnect would itself run ContextState and signal OnEvent about a
  // deliberate close.
  pa_context_set_state_callback(Context_, nullptr, nullptr);
  pa_context_disconnect(Context_);
  pa_context_unref(Context_);
  Context_ = nullptr;
}

// Joins an attempt already under way instead of starting a second one. An attempt that fails or
// runs out of time is dropped, so the next call begins afresh.
bool PulseConnection::Connect(std::chrono::milliseconds Timeout) {
  if (!Loop_) {
    Error_ = "no sound server event thread";
    return false;
  }
  bool ready = false;
  {
    Lock lock(*this);
    if (Context_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(Context_)))
      DropContext();
    if (!Context_ && !StartConnecting())
      return false;
    WaitLocked([this] { return Settled(pa_context_get_state(Context_)); }, Timeout);
    const pa_context_state_t state = pa_context_get_state(Context_);
    ready = state == PA_CONTEXT_READY;
    if (!ready) {
      Error_ = PA_CONTEXT_IS_GOOD(state) ? "the sound server did not answer in time"
                                         : pa_strerror(pa_context_errno(Context_));
      DropContext();
    }
  }
  if (ready)
    Waits_.NoteFound();
  return ready;
}

bool PulseConnection::Ready() {
  Lock lock(*this);
  return Context_ && pa_context_get_state(Context_) == PA_CONTEXT_READY;
}

// Acts on the state found now, not on the one that caused the signal. After a loss Context_ is
// null, so further signals return early and the loss is reported once; a device change flagged
// meanwhile waits for the next signal that finds a context.
void PulseConnection::OnEvent() {
  bool ready = false, failed = false;
  {
    Lock lock(*this);
    if (!Context_)
      return;
    const pa_context_state_t state = pa_context_get_state(Context_);
    ready = state == PA_CONTEXT_READY;
    failed = !PA_CONTEXT_IS_GOOD(state);
    TRACE_RECONNECT("context %p seen %s on the window's thread", static_cast<void *>(Context_),
                    PulseContextStateName(state));
    if (failed) {
      Error_ = pa_strerror(pa_context_errno(Context_));
      DropContext();
    }
  }
  // The lock is released by now, so the calls made from here can use Connect, Ready or a Lock of
  // their own.
  if (failed) {
    ReportLoss({});
    // Those told may hand in a wait for the server's return, or stop
    // watching meanwhile.
    LossWatchers_.RunEach();
    Waits_.KeepRetrying();
  }
  // Reached on each signal that finds the context ready, device changes included, not just on the
  // first after connecting.
  if (ready) {
    Waits_.NoteFound();
    ReopenWaiting();
  }
  // Cleared before the watchers are told, so a change arriving meanwhile sets it again and is not
  // lost.
  if (DevicesChanged_.exchange(false))
    TellWatchers();
}

// False means the connection is ready already; otherwise true. An attempt still authorizing is
// left alone until it goes stale, then dropped and replaced within the same call.
bool PulseConnection::RetryConnecting() {
  Lock lock(*this);
  if (Context_) {
    const pa_context_state_t state = pa_context_get_state(Context_);
    const bool stale = AttemptStale();
    if (PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY && !stale) {
      TRACE_RECONNECT("retry: context %p still %s", static_cast<void *>(Context_),
                      PulseContextStateName(state));
      return true;
    }
    if (state != PA_CONTEXT_READY) {
      TRACE_RECONNECT("retry: context %p dropped (%s%s)", static_cast<void *>(Context_),
                      PulseContextStateName(state), stale ? ", stale" : "");
      DropContext();
    }
  }
  // Without waiting: the answer arrives through OnEvent.
  if (Context_)
    return false;
  // The result is not needed: a failed start leaves Context_ null, and the next retry starts over.
  StartConnecting();
  return true;
}
