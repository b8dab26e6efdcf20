/*
 * Builds a recording and a playback stream for the chosen path. Both hold the same connection, and
 * waiting is switched on there before either stream is constructed, so it applies to the pair.
 */
#include "tests/device/server_stream_paths.h"

#include <cstdlib>

#include "audio/pipewire/pipewire_in.h"
#include "audio/pipewire/pipewire_out.h"
#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_out.h"

ServerStreams MakeServerStreams(StreamPath Path, bool WaitForServer) {
  if (Path == StreamPath::PipeWire) {
    auto connection = std::make_shared<PipeWireConnection>();
    if (WaitForServer)
      connection->WaitForServer();
    return {std::make_unique<PipeWireIn>(connection), std::make_unique<PipeWireOut>(connection)};
  }
  auto connection = std::make_shared<PulseConnection>();
  if (WaitForServer)
    connection->WaitForServer();
  return {std::make_unique<PulseIn>(connection), std::make_unique<PulseOut>(connection)};
}

bool PathOffered(StreamPath Path) {
  // Only the variable's presence counts, so even an empty value offers the PipeWire path.
  return Path == StreamPath::Pulse || std::getenv("TZ4_TEST_PIPEWIRE") != nullptr;
}

std::string PathName(StreamPath Path) { return Path == StreamPath::Pulse ? "Pulse" : "PipeWire"; }
