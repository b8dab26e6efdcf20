#pragma once
// What the program asks of the server's buffering. Large blocks let the server
// and the program's threads sleep long between wake-ups:
// - recording: the server hands over a quarter of a program buffer at a time,
//   so a buffer's last frame reaches the program at most that long after it
//   was recorded (about 45 ms at 32000 bytes, 44100 frames/s stereo) whatever
//   the phase between the server's blocks and the program's buffers;
// - playback: the server keeps one and a half program buffers queued (about
//   280 ms at 8192 bytes, 22050 frames/s mono) and asks for three quarters of
//   a buffer at a time. What it queues comes on top of the ring's own buffers
//   before a change of the tone is heard, so it stays short of a second ring.

#include <pulse/def.h>

#include <cstdint>

// BufferBytes: one program buffer; FrameBytes: bytes per frame.
pa_buffer_attr RecordingAttributes(int32_t BufferBytes, int32_t FrameBytes);
pa_buffer_attr PlaybackAttributes(int32_t BufferBytes, int32_t FrameBytes);
