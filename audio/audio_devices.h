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

// The real components of the sound system found at start. Defined by the
// audio layer.
AudioDevices MakeSystemAudioDevices();
