/*
 * Turns the size of one program buffer into the byte counts asked of the server, rounded to whole
 * frames; the other fields leave the choice to the server.
 */
#include "audio/pulse/pulse_buffer_attributes.h"

namespace {

constexpr uint32_t ServerDefault = static_cast<uint32_t>(-1);

// Rounds down to whole frames but never to zero: at 4 bytes a frame, 10 bytes give 8 and 3 bytes
// give 4. FrameBytes must not be zero.
uint32_t WholeFrames(int64_t Bytes, int32_t FrameBytes) {
  const int64_t frames = Bytes / FrameBytes;
  return static_cast<uint32_t>((frames > 0 ? frames : 1) * FrameBytes);
}

}  // namespace

pa_buffer_attr RecordingAttributes(int32_t BufferBytes, int32_t FrameBytes) {
  pa_buffer_attr attr;
  attr.maxlength = ServerDefault;
  attr.tlength = ServerDefault;
  attr.prebuf = ServerDefault;
  attr.minreq = ServerDefault;
  attr.fragsize = WholeFrames(BufferBytes / 4, FrameBytes);
  return attr;
}

pa_buffer_attr PlaybackAttributes(int32_t BufferBytes, int32_t FrameBytes) {
  pa_buffer_attr attr;
  attr.maxlength = ServerDefault;
  // Widened before doubling, so that a large buffer size does not overflow int32_t.
  attr.tlength = WholeFrames(2 * static_cast<int64_t>(BufferBytes), FrameBytes);
  attr.prebuf = ServerDefault;  // playback starts once tlength is queued
  attr.minreq = WholeFrames(BufferBytes / 2, FrameBytes);
  attr.fragsize = ServerDefault;
  return attr;
}
