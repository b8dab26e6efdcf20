#pragma once
// Opening and closing one stream on the shared connection, for the recording
// and the playback component alike. Both are called with the connection's
// lock held.

#include <pulse/pulseaudio.h>

#include <chrono>
#include <string>

#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_properties.h"

struct TPulseStreamSettings {
  TStreamKind Kind = TStreamKind::Recording;
  int Channels = 2;
  int FrameRate = 44100;
  pa_buffer_attr Attributes{};
  // The source or sink to connect to; empty for the server's default.
  std::string Device;
};

struct TPulseStreamCallbacks {
  // Recording: data to read; playback: room to write.
  pa_stream_request_cb_t Data = nullptr;
  // Must wake the connection (PulseConnection::Wake) on every change.
  pa_stream_notify_cb_t State = nullptr;
  // Recording: the server's buffer overflowed and recorded sound was lost
  // there; playback: the server ran out of the stream's sound. May be null.
  pa_stream_notify_cb_t Trouble = nullptr;
  // The server moved the stream to another device. May be null.
  pa_stream_notify_cb_t Moved = nullptr;
  void *Self = nullptr;
};

// Connects a stream to Settings.Device, or without one to the server's
// default device (or the one the server remembers for this program), and
// waits at most Timeout for it to run.
// Null with Error set when the server refuses or does not answer.
pa_stream *OpenPulseStream(PulseConnection &Connection, const TPulseStreamSettings &Settings,
                           const TPulseStreamCallbacks &Callbacks, std::string &Error,
                           std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));

// Ends the stream at once: no callback runs after this, queued sound is
// dropped, not played out. Sets Stream to null.
void ClosePulseStream(pa_stream *&Stream);

// The source or sink the stream runs on now; empty when not known.
std::string PulseStreamDevice(pa_stream *Stream);

// When the next byte read from a recording stream was at the input, or when
// a byte written now to a playback stream will be heard (steady clock), from
// the server's latency information; 0 while the server has not told it yet.
// Lock held.
int64_t NextByteSoundNs(pa_stream *Stream, TStreamKind Kind);

// True once the stream has failed or was ended by the server.
bool PulseStreamGone(pa_stream *Stream);
