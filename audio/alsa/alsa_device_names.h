#pragma once
// ALSA's PCM devices as offered for the choice of device: the cards'
// devices (names with CARD=) and the sound-server plugins, from ALSA's
// device hints, for one direction.

#include <alsa/asoundlib.h>

#include <string>
#include <vector>

#include "audio/audio_io.h"

std::vector<TSoundDevice> AlsaPcmDevices(snd_pcm_stream_t Direction);

// The control device of the card a PCM belongs to ("hw:CARD=PCH" for
// "plughw:CARD=PCH,DEV=0"); empty for a PCM that names no card.
std::string MixerDeviceOfPcm(const std::string &Pcm);
