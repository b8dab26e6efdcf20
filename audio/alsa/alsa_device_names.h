#pragma once
// ALSA's PCM devices as offered for the choice of device: the cards'
// devices (names with CARD=) and the sound-server plugins, from ALSA's
// device hints, for one direction.

#include <alsa/asoundlib.h>

#include <string>
#include <vector>

#include "audio/audio_io.h"

std::vector<TSoundDevice> AlsaPcmDevices(snd_pcm_stream_t Direction);
