// The real components: ALSA's "default" input, output and mixer.
#include "audio/alsa/alsa_mixer.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "audio/audio_devices.h"

AudioDevices MakeSystemAudioDevices() {
  return {std::make_unique<AlsaPcmIn>(), std::make_unique<AlsaPcmOut>(),
          std::make_unique<AlsaMixer>()};
}
