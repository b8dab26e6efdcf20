#pragma once
// One client connection to the PipeWire daemon, shared by the recording and
// the playback stream. A pw_thread_loop runs the connection's events; the
// streams' sound is moved on the context's data thread (see PipeWireIn,
// PipeWireOut). Everything here except the event callbacks is called from
// the user-interface thread, and no call waits on the daemon longer than its
// bound: a stopped or hung daemon never freezes the window or its exit.
//
// As on the pulse path: when the daemon goes away the streams learn it from
// their own state and hand in how to reopen them; the connection tries a
// fresh connection every two seconds and, once the daemon answers, runs
// each waiting reopen. The registry's devices and links are kept here for
// the choice of device and for telling where a stream is linked.

#include <pipewire/pipewire.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/buffer_signal.h"
#include "audio/sound_server_link.h"
#include "audio/pipewire/pipewire_graph.h"

class PipeWireConnection final : public TSoundServerLink {
public:
  // Starts the event thread; connects only on Connect().
  PipeWireConnection();
  ~PipeWireConnection() override;
  PipeWireConnection(const PipeWireConnection &) = delete;
  PipeWireConnection &operator=(const PipeWireConnection &) = delete;

  // Connects when not connected and waits at most Timeout for the daemon's
  // first answer (its registry listed). True when the connection is ready.
  bool Connect(std::chrono::milliseconds Timeout = std::chrono::milliseconds(1000));
  bool Reach() override { return Connect(); }
  bool Ready() override;

  // Holds the event thread off while the caller works on the core or a
  // stream. Not recursive.
  class Lock {
  public:
    explicit Lock(PipeWireConnection &Connection);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

  private:
    pw_thread_loop *Loop_;
  };

  // With the lock held: the core (null while not connected or lost).
  pw_core *Core();
  // With the lock held: waits until Done() holds or Timeout has passed;
  // callbacks wake the waiter through Wake(). Returns Done().
  bool WaitLocked(const std::function<bool()> &Done, std::chrono::milliseconds Timeout);
  void Wake();

  // The device watch (WatchDevices) hears when a device or a link came or
  // went.

  // The registry's view; each takes the lock itself.
  std::vector<TSoundDevice> Devices(TStreamKind Kind) override;
  bool DevicePresent(TStreamKind Kind, const std::string &Name) override;
  std::string LinkedDevice(uint32_t StreamNode, TStreamKind Kind);
  std::string DeviceDescription(TStreamKind Kind, const std::string &Name);

  // With the lock held: waits at most Timeout for the session manager to
  // link the stream's node; true once linked.
  bool WaitForLinkLocked(uint32_t StreamNode, TStreamKind Kind, std::chrono::milliseconds Timeout);

private:
  static void CoreDone(void *Self, uint32_t Id, int Seq);
  static void CoreError(void *Self, uint32_t Id, int Seq, int Result, const char *Message);
  static void GlobalAdded(void *Self, uint32_t Id, uint32_t Permissions, const char *Type,
                          uint32_t Version, const struct spa_dict *Properties);
  static void GlobalRemoved(void *Self, uint32_t Id);
  bool StartConnecting();  // lock held
  void DropCore();         // lock held
  void NoteChange();       // event thread
  void OnEvent();          // user-interface thread
  bool RetryConnecting() override;

  pw_thread_loop *Loop_ = nullptr;
  pw_context *Context_ = nullptr;
  pw_core *Core_ = nullptr;
  pw_registry *Registry_ = nullptr;
  spa_hook CoreListener_{};
  spa_hook RegistryListener_{};
  PipeWireGraph Graph_;  // lock held
  int SyncSeq_ = -1;     // lock held
  bool Answered_ = false;  // lock held: the first sync came back
  std::atomic<bool> Lost_{false};  // event thread -> user-interface thread
  std::atomic<bool> Changed_{false};  // event thread -> user-interface thread
  bool AnsweredSeen_ = false;  // user-interface thread: answer already acted on
  std::unique_ptr<BufferSignal> Signal_;
};
