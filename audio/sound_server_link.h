#pragma once
// What a connection to a sound server does for the streams on it, the same
// for the pulse server and the PipeWire daemon: it keeps the waits of the
// streams that lost their server and retries the server every two seconds
// while any wait, tells the user once why sound stopped, and tells the
// watchers when devices come and go. Everything here runs on the
// user-interface thread.

#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "audio/keyed_calls.h"
#include "audio/server_return_waits.h"
#include "audio/stream_host.h"

class TSoundServerLink : public TStreamHost {
public:
  std::string ErrorText() override { return Error_; }

  void AwaitReturn(const void *Key, std::function<bool()> Reopen) override {
    Waits_.Await(Key, std::move(Reopen));
  }
  void CancelAwait(const void *Key) override { Waits_.Cancel(Key); }

  // Tells the user once why a stream stopped: the server is gone, or only
  // this stream (StreamName) was taken away while the server stays.
  void ReportLoss(const std::string &StreamName);
  void ReportStreamLoss(TStreamKind Kind, const std::string &) override {
    ReportLoss(StreamName(Kind));
  }
  void ReportWaitingForServer() override { Waits_.ReportWaitingForServer(); }
  // Connections sharing a notice tell of a loss that takes them together
  // once (see server_loss_notice.h); by default each tells its own.
  void ShareLossNotice(TSharedLossNotice Notice) { Waits_.ShareLossNotice(std::move(Notice)); }

  // For a program started before its sound server: a stream started while no
  // server answers opens waiting for it instead of being refused.
  void WaitForServer() { WaitsForServer_ = true; }
  bool WaitsForServer() const override { return WaitsForServer_; }

  void WatchDevices(const void *Key, std::function<void()> Changed) override {
    Watchers_.Set(Key, KeptCall(std::move(Changed)));
  }
  void UnwatchDevices(const void *Key) override { Watchers_.Drop(Key); }

  // How often a lost connection is tried again.
  static constexpr std::chrono::milliseconds RetryInterval = TServerReturnWaits::RetryInterval;

protected:
  TSoundServerLink() = default;
  ~TSoundServerLink() override = default;

  // Run by the retry timer: a fresh attempt at the server while a stream
  // waits for it, and the waiting reopens once it answers.
  void Retry();
  // With the connection's lock held: true while an attempt is on its way
  // (or was just begun); false once the server answers.
  virtual bool RetryConnecting() = 0;
  void ReopenWaiting();
  // A watcher may unwatch itself or another one meanwhile.
  void TellWatchers() { Watchers_.RunEach(); }
  // An attempt that takes longer than two retries gets a fresh one.
  void NoteConnectStarted() { ConnectStarted_ = std::chrono::steady_clock::now(); }
  bool AttemptStale() const {
    return std::chrono::steady_clock::now() - ConnectStarted_ > 2 * RetryInterval;
  }

  std::string Error_;
  TServerReturnWaits Waits_{[this] { Retry(); }};

private:
  TKeyedCalls Watchers_;
  bool WaitsForServer_ = false;
  std::chrono::steady_clock::time_point ConnectStarted_;
};
