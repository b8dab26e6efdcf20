/*
 * Drives one retry tick: it stops the timer when nothing waits, otherwise tries the server and
 * reopens streams only when no attempt is pending.
 */
#include "audio/sound_server_link.h"

#include "audio/reconnect_trace.h"

void TSoundServerLink::ReportLoss(const std::string &StreamName) {
  // Without a stream name, or when the link is not ready, the whole server counts as gone.
  Waits_.ReportLoss(StreamName.empty() || !Ready(), StreamName);
}

void TSoundServerLink::Retry() {
  TRACE_RECONNECT("retry timer fired");
  if (Waits_.Empty()) {
    Waits_.StopRetrying();
    return;
  }
  if (RetryConnecting())
    return;
  ReopenWaiting();
}

void TSoundServerLink::ReopenWaiting() {
  TRACE_RECONNECT("reopening the waiting streams");
  Waits_.ReopenAll();
}
