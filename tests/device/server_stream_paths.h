#pragma once
// The two ways the program's streams reach a sound server: libpulse (a
// PulseAudio server, or PipeWire's pulse service) and native PipeWire
// streams. The device tables run on each path their server offers.

#include <memory>
#include <string>

#include "audio/audio_io.h"

struct ServerStreams {
  std::unique_ptr<TAudioIn> In;
  std::unique_ptr<TAudioOut> Out;
};

enum class StreamPath { Pulse, PipeWire };

// A recording and a playback stream sharing one connection of the path;
// WaitForServer makes them wait for a server that has not started yet.
ServerStreams MakeServerStreams(StreamPath Path, bool WaitForServer = false);

// Whether the private server of this run offers the path (the native one
// only on the PipeWire stack).
bool PathOffered(StreamPath Path);

std::string PathName(StreamPath Path);
