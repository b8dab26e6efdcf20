#pragma once
// What the program asks of the server's buffering. Large blocks let the server
// and the program's threads sleep long between wake-ups:
// - recording: the server hands over a quarter of a program buffer at a time,
//   so a buffer's last frame reaches the program at most that long after it
//   was recorded (about 45 ms at 32000 bytes, 44100 frames/s stereo) whatever
//   the phase between the server's blocks and the program's buffers;
// - playback: the server keeps two program buffers queued (about 370 ms at
//   8192 bytes, 22050 frames/s mono) and asks for half a buffer at a time.
//   The server splits the queue between the device's own buffer and the
//   stream's and keeps two requests spare: (queue - 2 requests) / 2 is the
//   device's share, about 90 ms here. With a queue of only two requests the
//   device's share would fall to nothing and the server's device thread would
//   wake thousands of times a second.

#include <pulse/def.h>

#include <cstdint>

// BufferBytes: one program buffer; FrameBytes: bytes per frame.
pa_buffer_attr RecordingAttributes(int32_t BufferBytes, int32_t FrameBytes);
pa_buffer_attr PlaybackAttributes(int32_t BufferBytes, int32_t FrameBytes);
