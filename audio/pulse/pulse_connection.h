#pragma once
// One client connection to the desktop's sound server (PulseAudio or
// PipeWire's pulse service), shared by the recording stream, the playback
// stream and the mixer. libpulse runs its own event thread; everything here
// except the callbacks is called from the user-interface thread.
//
// When the server goes away the streams are told by their own stream state;
// they then ask the connection to reopen them. The connection retries a fresh
// connection every two seconds (never blocking the user-interface thread) and,
// once the server answers, calls each waiting reopen in turn. A connection
// told to wait for a server that has not started yet lets the streams start
// the same way: open, waiting for the server's first answer.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/buffer_signal.h"
#include "audio/sound_server_link.h"

// libpulse's states in words, for the reconnect trace.
const char *PulseContextStateName(pa_context_state_t State);
const char *PulseStreamStateName(pa_stream_state_t State);

class PulseConnection final : public TSoundServerLink {
public:
  // Starts libpulse's event thread; connects only on Connect().
  PulseConnection();
  ~PulseConnection() override;
  PulseConnection(const PulseConnection &) = delete;
  PulseConnection &operator=(const PulseConnection &) = delete;

  // Connects when not connected, waiting at most Timeout for the server's
  // answer. Never spawns a server. True when the connection is ready.
  bool Connect(std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));
  bool Reach() override { return Connect(); }
  bool Ready() override;

  // Holds libpulse's event thread off while the caller works on the context
  // or a stream. Not recursive.
  class Lock {
  public:
    explicit Lock(PulseConnection &Connection);
    ~Lock();
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;

  private:
    pa_threaded_mainloop *Loop_;
  };

  // With the lock held: the context (null while there is none).
  pa_context *Context() { return Context_; }
  // With the lock held: waits until Done() holds or Timeout has passed.
  // Callbacks wake the waiter through Wake(). Returns Done().
  bool WaitLocked(const std::function<bool()> &Done, std::chrono::milliseconds Timeout);
  // From a callback on the event thread: wakes WaitLocked.
  void Wake();

  std::vector<TSoundDevice> Devices(TStreamKind Kind) override;
  bool DevicePresent(TStreamKind Kind, const std::string &Name) override;

  // The device watch (WatchDevices) hears when the server added or removed
  // a source or a sink, changed its defaults, or moved one of the program's
  // streams.
  // From a callback on the event thread: a device change to tell the
  // watchers about (a stream that the server moved, say).
  void NoteDeviceChange();

  // Loss watch: Lost runs on the user-interface thread when the connection
  // to the server breaks (the server went away or restarts). For a
  // component without a stream of its own to tell it, the mixer.
  void WatchLoss(const void *Key, std::function<void()> Lost);
  void UnwatchLoss(const void *Key);

  // The server this connection meets, as every client on the machine names
  // it: the socket's canonical path (or the server string for a server
  // reached over the network). Asked of libpulse while connected, else
  // worked out the way libpulse looks for its server.
  std::string ServerName();

  // How often a lost connection is tried again.
  static constexpr std::chrono::milliseconds RetryInterval = TServerReturnWaits::RetryInterval;
  // How long a stream reopened on a returned server may take to run: the
  // window waits for it, so well under a second; a slower server is simply
  // tried again at the next retry.
  static constexpr std::chrono::milliseconds ReopenTimeout{450};

private:
  static void ContextState(pa_context *Context, void *Self);
  static void ServerEvent(pa_context *Context, pa_subscription_event_type_t Type, uint32_t Index,
                          void *Self);
  static void TimeUp(pa_mainloop_api *Api, pa_time_event *Event, const struct timeval *When,
                     void *Flag);
  bool StartConnecting();  // lock held
  void DropContext();      // lock held
  void OnEvent();          // user-interface thread
  bool RetryConnecting() override;

  pa_threaded_mainloop *Loop_ = nullptr;
  pa_context *Context_ = nullptr;
  std::unique_ptr<BufferSignal> Signal_;
  std::atomic<bool> DevicesChanged_{false};  // event thread -> user-interface thread
  TKeyedCalls LossWatchers_;
};
