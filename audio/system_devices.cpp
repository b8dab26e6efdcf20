// The real components, chosen here and nowhere else. A sound server that
// answers at start (PulseAudio, or PipeWire's pulse service) gets the native
// streams and mixer; without one, a card is used directly through ALSA's
// default devices. With neither, the program was most likely started before
// the desktop's sound server: the native components then wait for it.
#include <chrono>

#include "audio/alsa/alsa_device_probe.h"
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
  if (!server->Connect(std::chrono::milliseconds(1000))) {
    if (AlsaDefaultCapturePresent())
      return {std::make_unique<AlsaPcmIn>(), std::make_unique<AlsaPcmOut>(),
              std::make_unique<AlsaMixer>()};
    server->WaitForServer();
  }
  return {std::make_unique<PulseIn>(server), std::make_unique<PulseOut>(server),
          std::make_unique<PulseMixer>(server)};
}
