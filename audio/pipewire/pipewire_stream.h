#pragma once
// Opening and closing one native stream on the shared connection, for the
// recording and the playback component alike. Both are called with the
// connection's lock held.

#include <pipewire/pipewire.h>

#include <chrono>
#include <string>

#include "audio/pipewire/pipewire_connection.h"
#include "audio/stream_names.h"

struct TPipeWireStreamSettings {
  TStreamKind Kind = TStreamKind::Recording;
  int Channels = 2;
  int FrameRate = 44100;
  // The graph cycle asked for: the graph wakes the program once per cycle.
  int QuantumFrames = 2048;
  // The device (as PipeWireGraph names it) to link to; empty for the
  // session's default.
  std::string Device;
};

// Creates the stream with the program's names and role, 16-bit samples at
// the settings' rate, and connects it; the process callback runs on the
// context's data thread (Events must be ready for that). Waits at most
// Timeout for the daemon to make the stream's node. Null with Error set when
// the daemon refuses or does not answer.
pw_stream *OpenPipeWireStream(PipeWireConnection &Connection, const TPipeWireStreamSettings &Settings,
                              const pw_stream_events &Events, spa_hook &Listener, void *Self,
                              std::string &Error,
                              std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));

// The events a component's stream listens to: Process on the context's data
// thread, State on the connection's event thread.
pw_stream_events PipeWireStreamEvents(void (*Process)(void *Self),
                                      void (*State)(void *Self, pw_stream_state Old,
                                                    pw_stream_state State, const char *Error));

// Ends the stream at once: no callback runs after this, queued sound is
// dropped. Sets Stream to null.
void ClosePipeWireStream(pw_stream *&Stream, spa_hook &Listener);

// True once the stream has failed or the daemon ended it.
bool PipeWireStreamGone(pw_stream *Stream);
