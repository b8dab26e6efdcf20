#pragma once
// The sound server's sources and sinks, as offered for the choice of device.
// Called from the user-interface thread without the connection's lock; each
// question waits at most about a second for the server's answer.

#include <string>
#include <vector>

#include "audio/audio_io.h"
#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_properties.h"

// Sources for recording (monitors of sinks marked), sinks for playback, in
// the server's order. Empty without a server.
std::vector<TSoundDevice> PulseDevices(PulseConnection &Connection, TStreamKind Kind);

// Whether the server has a source (recording) or sink (playback) of that name.
bool PulseDevicePresent(PulseConnection &Connection, TStreamKind Kind, const std::string &Name);
