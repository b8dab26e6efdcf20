/*
 * Keeps a client connection to the PipeWire daemon and replaces it after a loss. Callbacks on the
 * event thread record the first answer, a loss and graph changes, and wake a waiter or signal the
 * user-interface thread. There OnEvent reports a loss and starts the retries, reopens waiting
 * streams after an answer, and tells the watchers of changes. Connect waits for the answer within
 * a bound, while RetryConnecting only starts an attempt and leaves the answer to OnEvent. The
 * core, the graph and Answered_ are guarded by the loop lock.
 */
#include "audio/pipewire/pipewire_connection.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// pw_init once per process. The library's own warnings (a refused
// connection, a missing realtime service) would reach the user's terminal
// on every retry: the program says itself what the user needs to know, so
// they stay off unless asked for with PIPEWIRE_DEBUG.
void InitPipeWire() {
  static std::once_flag once;
  std::call_once(once, [] {
    pw_init(nullptr, nullptr);
    if (!std::getenv("PIPEWIRE_DEBUG"))
      pw_log_set_level(SPA_LOG_LEVEL_NONE);
  });
}

// Gives an empty string, not null, for a missing dictionary or key: GetId dereferences the result
// and AddNode builds strings from it.
const char *Get(const spa_dict *Properties, const char *Key) {
  const char *value = Properties ? spa_dict_lookup(Properties, Key) : nullptr;
  return value ? value : "";
}

uint32_t GetId(const spa_dict *Properties, const char *Key) {
  const char *value = Get(Properties, Key);
  return *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : SPA_ID_INVALID;
}

const pw_core_events CoreEvents = [] {
  pw_core_events events{};
  events.version = PW_VERSION_CORE_EVENTS;
  return events;
}();

}  // namespace

PipeWireConnection::PipeWireConnection() {
  InitPipeWire();
  Loop_ = pw_thread_loop_new("tz4-pipewire", nullptr);
  if (Loop_) {
    Context_ = pw_context_new(pw_thread_loop_get_loop(Loop_), nullptr, 0);
    if (!Context_ || pw_thread_loop_start(Loop_) < 0) {
      // The context runs on the loop, so it is destroyed first. Loop_ ends up null on either
      // failure, which Lock, Connect and the destructor test for.
      if (Context_)
        pw_context_destroy(Context_);
      Context_ = nullptr;
      pw_thread_loop_destroy(Loop_);
      Loop_ = nullptr;
    }
  }
  Signal_ = std::make_unique<BufferSignal>([this] { OnEvent(); });
}

PipeWireConnection::~PipeWireConnection() {
  Waits_.StopRetrying();
  if (!Loop_)
    return;
  {
    // The event thread still runs here, so the core is dropped under the lock. The lock must be
    // released again before the stop, which joins a thread that needs it to finish.
    Lock lock(*this);
    DropCore();
  }
  // Joins the event thread; nothing in it waits on the daemon.
  pw_thread_loop_stop(Loop_);
  pw_context_destroy(Context_);
  pw_thread_loop_destroy(Loop_);
  // The callbacks notify through Signal_, so it has to outlive the event thread.
  Signal_.reset();
}

PipeWireConnection::Lock::Lock(PipeWireConnection &Connection) : Loop_(Connection.Loop_) {
  if (Loop_)
    pw_thread_loop_lock(Loop_);
}

PipeWireConnection::Lock::~Lock() {
  if (Loop_)
    pw_thread_loop_unlock(Loop_);
}

// After a loss Core_ stays set until DropCore runs, so the flag is what keeps callers off the
// broken core.
pw_core *PipeWireConnection::Core() { return Lost_.load() ? nullptr : Core_; }

void PipeWireConnection::Wake() { pw_thread_loop_signal(Loop_, false); }

bool PipeWireConnection::WaitLocked(const std::function<bool()> &Done,
                                    std::chrono::milliseconds Timeout) {
  timespec deadline;
  // The deadline is one fixed point in time, so wake-ups for other reasons do not lengthen the
  // wait: with a timeout of 1000 ms, a wake after 400 ms leaves 600.
  pw_thread_loop_get_time(Loop_, &deadline, static_cast<int64_t>(Timeout.count()) * SPA_NSEC_PER_MSEC);
  while (!Done()) {
    // The wait gives up the loop lock while it sleeps, which lets the callbacks run and change
    // what Done() looks at.
    if (pw_thread_loop_timed_wait_full(Loop_, &deadline) == -ETIMEDOUT)
      break;
  }
  return Done();
}

void PipeWireConnection::CoreDone(void *Self, uint32_t Id, int Seq) {
  auto *self = static_cast<PipeWireConnection *>(Self);
  // Only the answer to the latest sync counts; one with another sequence number says nothing about
  // the current registry listing.
  if (Id != PW_ID_CORE || Seq != self->SyncSeq_)
    return;
  self->Answered_ = true;
  self->Wake();
  self->Signal_->Notify();
}

void PipeWireConnection::CoreError(void *Self, uint32_t Id, int, int Result, const char *) {
  auto *self = static_cast<PipeWireConnection *>(Self);
  // Errors about single objects (a stream's node refused, say) reach their
  // stream; only a broken connection is the connection's business.
  if (Id != PW_ID_CORE || Result != -EPIPE)
    return;
  // The callback only raises the flag. The core itself is dropped later, outside its own callback,
  // by Connect, RetryConnecting or the destructor.
  self->Lost_.store(true);
  self->Wake();
  self->Signal_->Notify();
}

void PipeWireConnection::GlobalAdded(void *Self, uint32_t Id, uint32_t, const char *Type,
                                     uint32_t, const spa_dict *Properties) {
  auto *self = static_cast<PipeWireConnection *>(Self);
  if (std::strcmp(Type, PW_TYPE_INTERFACE_Node) == 0) {
    self->Graph_.AddNode(Id, Get(Properties, PW_KEY_NODE_NAME),
                         Get(Properties, PW_KEY_NODE_DESCRIPTION),
                         Get(Properties, PW_KEY_MEDIA_CLASS));
  } else if (std::strcmp(Type, PW_TYPE_INTERFACE_Link) == 0) {
    self->Graph_.AddLink(Id, GetId(Properties, PW_KEY_LINK_OUTPUT_NODE),
                         GetId(Properties, PW_KEY_LINK_INPUT_NODE));
  } else {
    return;
  }
  // A new link or node may be what WaitForLinkLocked is waiting for, so the waiter has to test
  // again.
  self->Wake();
  self->NoteChange();
}

void PipeWireConnection::GlobalRemoved(void *Self, uint32_t Id) {
  auto *self = static_cast<PipeWireConnection *>(Self);
  if (self->Graph_.Remove(Id))
    self->NoteChange();
}

void PipeWireConnection::NoteChange() {
  // Before the first answer the registry only lists what is there.
  if (!Answered_)
    return;
  // The flag is set before the signal, so the OnEvent it wakes finds it. Several changes before
  // that run merge into one report to the watchers.
  Changed_.store(true);
  Signal_->Notify();
}

bool PipeWireConnection::StartConnecting() {
  pw_properties *properties = pw_properties_new(
      PW_KEY_APP_NAME, SoundClientName, PW_KEY_APP_ICON_NAME, SoundClientName, PW_KEY_APP_ID,
      SoundClientName, nullptr);
  // Fails at once when no daemon listens: nothing to wait for.
  Core_ = pw_context_connect(Context_, properties, 0);
  if (!Core_) {
    Error_ = std::string("no PipeWire daemon: ") + std::strerror(errno);
    return false;
  }
  Lost_.store(false);
  Answered_ = false;
  Graph_.Clear();
  // The callbacks are private members, so the table is completed here inside a member function;
  // the shared one above carries only the version.
  static const pw_core_events coreEvents = [] {
    pw_core_events events = CoreEvents;
    events.done = &CoreDone;
    events.error = &CoreError;
    return events;
  }();
  static const pw_registry_events registryEvents = [] {
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = &GlobalAdded;
    events.global_remove = &GlobalRemoved;
    return events;
  }();
  // The hooks are reused for each new connection, so they are cleared before they join another
  // listener list.
  spa_zero(CoreListener_);
  pw_core_add_listener(Core_, &CoreListener_, &coreEvents, this);
  Registry_ = pw_core_get_registry(Core_, PW_VERSION_REGISTRY, 0);
  spa_zero(RegistryListener_);
  if (Registry_)
    pw_registry_add_listener(Registry_, &RegistryListener_, &registryEvents, this);
  // The answer to this comes after the registry has listed what is there.
  SyncSeq_ = pw_core_sync(Core_, PW_ID_CORE, 0);
  NoteConnectStarted();
  return true;
}

void PipeWireConnection::DropCore() {
  if (!Core_)
    return;
  // The listeners come off before the objects they listen to are destroyed, and the registry proxy
  // goes before the core it belongs to. Lost_ keeps its value here; StartConnecting clears it.
  spa_hook_remove(&RegistryListener_);
  spa_hook_remove(&CoreListener_);
  if (Registry_)
    pw_proxy_destroy(reinterpret_cast<pw_proxy *>(Registry_));
  Registry_ = nullptr;
  // Only sends, never waits: a stopped daemon does not hold this up.
  pw_core_disconnect(Core_);
  Core_ = nullptr;
  Answered_ = false;
  Graph_.Clear();
}

bool PipeWireConnection::Connect(std::chrono::milliseconds Timeout) {
  if (!Loop_) {
    Error_ = "no PipeWire event thread";
    return false;
  }
  bool ready = false;
  {
    Lock lock(*this);
    if (Core_ && Lost_.load())
      DropCore();
    if (!Core_ && !StartConnecting())
      return false;
    // An attempt already begun by RetryConnecting is waited for rather than restarted, and a
    // connection that has already answered passes without waiting.
    WaitLocked([this] { return Answered_ || Lost_.load(); }, Timeout);
    ready = Answered_ && !Lost_.load();
    if (!ready) {
      Error_ = Lost_.load() ? "the PipeWire daemon went away"
                            : "the PipeWire daemon did not answer in time";
      // An attempt that did not answer in time is given up, so the next call starts from a new
      // core.
      DropCore();
    }
  }
  if (ready) {
    // Marks the answer as handled, so the OnEvent woken by the same answer does not run the
    // waiting reopens for it.
    AnsweredSeen_ = true;
    Waits_.NoteFound();
  }
  return ready;
}

bool PipeWireConnection::Ready() {
  Lock lock(*this);
  return Core_ && Answered_ && !Lost_.load();
}

void PipeWireConnection::OnEvent() {
  bool answered = false;
  {
    // The state is copied out and the lock released before the calls below: they can lead to code
    // that takes the lock again, and it is not recursive.
    Lock lock(*this);
    answered = Core_ && Answered_ && !Lost_.load();
  }
  if (Lost_.load()) {
    ReportLoss({});
    AnsweredSeen_ = false;
    Waits_.KeepRetrying();
  }
  if (answered && !AnsweredSeen_) {
    AnsweredSeen_ = true;
    Waits_.NoteFound();
    ReopenWaiting();
  }
  // The flag is cleared before the watchers hear of it, so a change arriving meanwhile sets it
  // again and gets its own run.
  if (Changed_.exchange(false))
    TellWatchers();
}

// Returns false only when a live, answered connection exists. An unanswered attempt that is not
// yet stale is left to go on; a lost or stale one is dropped and replaced. True comes back even
// when the new attempt could not start.
bool PipeWireConnection::RetryConnecting() {
  Lock lock(*this);
  if (Core_) {
    if (!Lost_.load() && !Answered_ && !AttemptStale())
      return true;
    if (Lost_.load() || !Answered_)
      DropCore();
  }
  // Without waiting: the answer arrives through OnEvent.
  if (Core_)
    return false;
  AnsweredSeen_ = false;
  StartConnecting();
  return true;
}

bool PipeWireConnection::WaitForLinkLocked(uint32_t StreamNode, TStreamKind Kind,
                                           std::chrono::milliseconds Timeout) {
  // LinkedDevice stays empty until both the link and the device node at its far end are known, so
  // a link alone does not end the wait.
  return WaitLocked([&] { return !Graph_.LinkedDevice(StreamNode, Kind).empty(); }, Timeout);
}

std::vector<TSoundDevice> PipeWireConnection::Devices(TStreamKind Kind) {
  Lock lock(*this);
  // After a loss the graph keeps its old entries until the core is dropped; the test on Core()
  // hides them.
  return Core() ? Graph_.Devices(Kind) : std::vector<TSoundDevice>{};
}

bool PipeWireConnection::DevicePresent(TStreamKind Kind, const std::string &Name) {
  Lock lock(*this);
  return Core() && Graph_.Present(Kind, Name);
}

std::string PipeWireConnection::LinkedDevice(uint32_t StreamNode, TStreamKind Kind) {
  Lock lock(*this);
  return Core() ? Graph_.LinkedDevice(StreamNode, Kind) : std::string();
}

std::string PipeWireConnection::DeviceDescription(TStreamKind Kind, const std::string &Name) {
  Lock lock(*this);
  // Needs no connection test: a name the graph does not hold comes back unchanged.
  return Graph_.Description(Kind, Name);
}
