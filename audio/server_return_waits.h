#pragma once
// What a connection to a sound server does while its streams wait for the
// server to come back, the same for the pulse server and the PipeWire
// daemon: the components that lost their stream hand in how to reopen it,
// a timer asks the connection to try the server again every two seconds
// while any wait, and the user is told once why sound stopped. All of it
// runs on the user-interface thread.

#include <QTimer>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "audio/keyed_calls.h"
#include "audio/server_loss_notice.h"

class TServerReturnWaits {
public:
  static constexpr std::chrono::milliseconds RetryInterval{2000};

  // Retry is the connection's attempt to meet its server again, run by the
  // timer while a component waits.
  explicit TServerReturnWaits(std::function<void()> Retry);
  ~TServerReturnWaits();

  // Reopen runs once the server answers again, then at every retry until it
  // returns true. Key identifies the component; a second wait replaces the
  // first.
  void Await(const void *Key, std::function<bool()> Reopen);
  void Cancel(const void *Key);
  bool Empty() const { return Waiting_.Empty(); }
  // Runs every wait's reopen; those that succeed end.
  void ReopenAll();
  // After a loss: retries go on while anyone waits.
  void KeepRetrying();
  void StopRetrying() { RetryTimer_.stop(); }

  // One line per outage: the server is gone (or, with StreamName, only that
  // stream was taken away while the server stays).
  void ReportLoss(bool ServerGone, const std::string &StreamName);
  void ReportWaitingForServer();
  // The server answers again: its next loss is told anew.
  void NoteFound();
  void ShareLossNotice(TSharedLossNotice Notice);

private:
  TKeyedCalls Waiting_;
  QTimer RetryTimer_;
  bool LossReported_ = false;
  TSharedLossNotice LossNotice_ = std::make_shared<TServerLossNotice>();
};
