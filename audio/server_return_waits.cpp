/*
 * Holds the reopen calls of waiting streams and runs the retry timer only while there are some.
 * Await starts the timer, each tick calls the owner's Retry, and ReopenAll drops the waits that
 * succeed. Separately, LossReported_ and the shared notice limit what is printed during an outage
 * until NoteFound resets both.
 */
#include "audio/server_return_waits.h"

#include <cstdio>
#include <utility>

#include "audio/reconnect_trace.h"

TServerReturnWaits::TServerReturnWaits(std::function<void()> Retry) {
  RetryTimer_.setInterval(RetryInterval);
  QObject::connect(&RetryTimer_, &QTimer::timeout, std::move(Retry));
}

TServerReturnWaits::~TServerReturnWaits() {
  RetryTimer_.stop();
  LossNotice_->Found(this);  // a notice shared beyond this one forgets it
}

void TServerReturnWaits::Await(const void *Key, std::function<bool()> Reopen) {
  Waiting_.Set(Key, std::move(Reopen));
  KeepRetrying();
}

void TServerReturnWaits::Cancel(const void *Key) {
  Waiting_.Drop(Key);
  if (Waiting_.Empty() && RetryTimer_.isActive()) {
    TRACE_RECONNECT("retry timer stopped, nothing waits");
    RetryTimer_.stop();
  }
}

void TServerReturnWaits::ReopenAll() {
  // A reopen may run the owner's handlers, which may cancel other waits.
  Waiting_.RunEach([this](const void *Key, bool Reopened) {
    if (Reopened)
      Cancel(Key);
  });
  KeepRetrying();
}

void TServerReturnWaits::KeepRetrying() {
  // Starting a running QTimer begins its interval anew, so without the isActive test each further
  // Await would postpone the next retry.
  if (!Waiting_.Empty() && !RetryTimer_.isActive()) {
    TRACE_RECONNECT("retry timer started, %zu waiting", Waiting_.Size());
    RetryTimer_.start();
  }
}

void TServerReturnWaits::ReportLoss(bool ServerGone, const std::string &StreamName) {
  if (LossReported_)
    return;
  if (ServerGone) {
    // Set only when the server is gone: a stream taken away alone leaves a later server loss still
    // to be told.
    LossReported_ = true;
    if (LossNotice_->Lost(this))
      std::fprintf(stderr, "tz4panel: sound server lost; waiting for it to return\n");
  } else {
    std::fprintf(stderr, "tz4panel: the sound server closed the stream \"%s\"; reopening it\n",
                 StreamName.c_str());
  }
}

void TServerReturnWaits::ReportWaitingForServer() {
  if (LossReported_)
    return;
  LossReported_ = true;
  if (LossNotice_->Lost(this))
    std::fprintf(stderr, "tz4panel: no sound server yet; waiting for one to start\n");
}

void TServerReturnWaits::NoteFound() {
  LossReported_ = false;
  LossNotice_->Found(this);
}

void TServerReturnWaits::ShareLossNotice(TSharedLossNotice Notice) {
  // Leave the old notice first, or its other users would go on counting this connection as lost.
  LossNotice_->Found(this);
  LossNotice_ = std::move(Notice);
  if (LossReported_)
    LossNotice_->Lost(this);
}
