/*
 * Both loops pull buffer numbers from a ring, hand each buffer to the handler, and count those the
 * handler keeps. KeptOut_ carries over from one call to the next until Restart, so buffers kept in
 * separate rounds add up, and Close runs when the sum reaches NumBuffers.
 */
#include "audio/buffer_handover.h"

bool TCaptureDelivery::Deliver(CaptureRing &Ring, const TBufferEvent &Handler, int NumBuffers,
                               const std::function<bool()> &Running,
                               const std::function<void()> &Close) {
  if (Delivering_)
    return false;
  Delivering_ = true;
  int index;
  // Running() is asked before TakeFilled, so a stop inside the handler leaves the remaining
  // buffers queued instead of taking one that nobody would give back.
  while (Running() && (index = Ring.TakeFilled()) >= 0) {
    int32_t size = Ring.BufferBytes();
    Span_ = Ring.Span(index);
    const bool again = !Handler || Handler(Ring.Data(index), size);
    if (again)
      Ring.GiveBack(index);
    else if (++KeptOut_ == NumBuffers)
      Close();
  }
  Delivering_ = false;
  return true;
}

int TPlaybackRefill::Refill(PlaybackRing &Ring, const TBufferEvent &Handler, int NumBuffers,
                            int64_t &Filled, const std::function<bool()> &MayTake,
                            const std::function<void()> &Close, const std::function<void()> &Took) {
  if (Refilling_)
    return -1;
  Refilling_ = true;
  // Buffers finish in the order they were queued, so refilling them as they
  // come keeps the ring order 0, 1, 2, 3, 0, ...
  int refilled = 0;
  int index;
  while (MayTake() && (index = Ring.TakeFinished()) >= 0) {
    ++refilled;
    if (Took)
      Took();
    if (!FillAndQueue(Ring, index, Handler, Filled) && ++KeptOut_ == NumBuffers)
      Close();
  }
  Refilling_ = false;
  return refilled;
}
