#pragma once
// The three sound-card components the main window owns.

#include <memory>

#include "audio/audio_io.h"
#include "audio/audio_mixer.h"

struct AudioDevices {
  std::unique_ptr<TAudioIn> In;
  std::unique_ptr<TAudioOut> Out;
  std::unique_ptr<TAudioMixer> Mixer;
};

// The real components: the sound server's streams and mixer when a server
// answers at start, else ALSA's default devices when a card is there, else the
// sound server's components waiting for a server to start. Defined by the
// audio layer.
AudioDevices MakeSystemAudioDevices();
