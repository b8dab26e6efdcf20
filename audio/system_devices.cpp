// The real components: PortAudio's default input and output, ALSA's default
// mixer.
#include "audio/alsa_mixer.h"
#include "audio/audio_devices.h"
#include "audio/portaudio_in.h"
#include "audio/portaudio_out.h"

AudioDevices MakeSystemAudioDevices() {
  return {std::make_unique<PortAudioIn>(), std::make_unique<PortAudioOut>(),
          std::make_unique<AlsaMixer>()};
}
