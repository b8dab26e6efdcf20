// The real components. A sound server that answers at start (PulseAudio, or
// PipeWire's pulse service) gets the native streams and mixer; without one,
// ALSA's default devices are used directly.
#include <chrono>

#include "audio/alsa/alsa_mixer.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "audio/audio_devices.h"
#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_mixer.h"
#include "audio/pulse/pulse_out.h"

AudioDevices MakeSystemAudioDevices() {
  // A local server answers in milliseconds and a missing one is refused at
  // once; the bound only matters for a server that hangs.
  auto server = std::make_shared<PulseConnection>();
  if (server->Connect(std::chrono::milliseconds(1000)))
    return {std::make_unique<PulseIn>(server), std::make_unique<PulseOut>(server),
            std::make_unique<PulseMixer>(server)};
  return {std::make_unique<AlsaPcmIn>(), std::make_unique<AlsaPcmOut>(),
          std::make_unique<AlsaMixer>()};
}
