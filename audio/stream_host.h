#pragma once
// What a stream's lifecycle asks of the place its devices live: a sound
// server connection (shared by the streams and the mixer) or the card layer
// of one stream. All of it is called on the user-interface thread.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "audio/audio_io.h"
#include "audio/stream_names.h"

class TStreamHost {
public:
  virtual ~TStreamHost() = default;

  // Connects when needed, waiting the host's usual bound for its answer.
  // True when it answers now; else ErrorText() says why.
  virtual bool Reach() = 0;
  virtual bool Ready() = 0;
  virtual std::string ErrorText() = 0;
  // A stream started while the host does not answer opens waiting for it
  // instead of being refused.
  virtual bool WaitsForServer() const = 0;

  virtual std::vector<TSoundDevice> Devices(TStreamKind Kind) = 0;
  virtual bool DevicePresent(TStreamKind Kind, const std::string &Name) = 0;

  // A component whose stream is gone hands in how to reopen it: Reopen runs
  // when the host is back and then at every retry until it returns true.
  // Key identifies the component; a second wait replaces the first.
  virtual void AwaitReturn(const void *Key, std::function<bool()> Reopen) = 0;
  virtual void CancelAwait(const void *Key) = 0;
  // Tells the user once why the stream stopped; Reason is the library's word
  // for it where it gave one.
  virtual void ReportStreamLoss(TStreamKind Kind, const std::string &Reason) = 0;
  // Tells the user once that the streams wait for a host to start.
  virtual void ReportWaitingForServer() = 0;

  // Changed runs after devices came or went or a stream was moved. Key
  // identifies the watcher.
  virtual void WatchDevices(const void *Key, std::function<void()> Changed) = 0;
  virtual void UnwatchDevices(const void *Key) = 0;

  // How long an open on the first start may take, and a reopen while the
  // program runs: the window waits for it, so the latter stays well under
  // a second, and a slower host is simply tried again at the next retry.
  virtual std::chrono::milliseconds OpenTimeout() const { return std::chrono::milliseconds(1500); }
  virtual std::chrono::milliseconds ReopenTimeout() const { return std::chrono::milliseconds(450); }
};
