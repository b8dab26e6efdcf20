#pragma once
// Handing a component's buffers between its ring and the owner's handler on
// the user-interface thread, the same on every sound path: filled recording
// buffers out to OnBufferFilled, finished playback buffers in through
// OnFillBuffer. A handler that runs a nested event loop must not see a
// second handover start inside it; the outer loop picks up whatever
// arrives meanwhile. Once the handler has kept every buffer, nothing is left
// to record into or to play, and the component closes.

#include <cstdint>
#include <functional>

#include "audio/audio_io.h"
#include "audio/capture_ring.h"
#include "audio/playback_ring.h"

class TCaptureDelivery {
public:
  // A new start: no buffer is kept.
  void Restart() { KeptOut_ = 0; }
  // Delivers each filled buffer, in recording order, while Running() holds;
  // Close runs when the handler has kept them all. False when called inside
  // a delivery (nothing done).
  bool Deliver(CaptureRing &Ring, const TBufferEvent &Handler, int NumBuffers,
               const std::function<bool()> &Running, const std::function<void()> &Close);
  // During the handler: when the delivered buffer's sound was at the input.
  const TSoundSpan &Span() const { return Span_; }

private:
  int KeptOut_ = 0;
  TSoundSpan Span_;
  bool Delivering_ = false;
};

class TPlaybackRefill {
public:
  // A new start; KeptOut buffers were left empty by its priming.
  void Restart(int KeptOut) { KeptOut_ = KeptOut; }
  // Refills each finished buffer, in ring order, while MayTake() holds;
  // Took runs after each one taken, Close when the handler left them all
  // empty. Returns how many were refilled, -1 when called inside a
  // refill (nothing done).
  int Refill(PlaybackRing &Ring, const TBufferEvent &Handler, int NumBuffers, int64_t &Filled,
             const std::function<bool()> &MayTake, const std::function<void()> &Close,
             const std::function<void()> &Took = {});

private:
  int KeptOut_ = 0;
  bool Refilling_ = false;
};
