#pragma once
// Routing the sound card's mixer for measurement: the line input becomes the
// only recording source at full level on both channels, the other recording
// sources are silenced, and the generator's playback path is at full volume.

#include "audio/audio_mixer.h"

// The lines the set-up works on, as found in the mixer's tree; any may be
// missing (null), and the set-up then skips what needs it.
struct MixerLines {
  TDestination *Recording = nullptr;  // first wave-in destination
  TDestination *Output = nullptr;     // first speakers or headphones destination
  TSource *WaveOut = nullptr;         // first wave-out source
  TSource *Line = nullptr;            // the recording sources ...
  TSource *Microphone = nullptr;
  TSource *CompactDisc = nullptr;
  TSource *Auxiliary = nullptr;
  TSource *Telephone = nullptr;
  int LinePosition = -1;  // Line's index among its destination's sources
};

MixerLines FindMixerLines(std::vector<TDestination> &Destinations);

// A line's volume: its first control that is not a mute switch, a
// multiplexer, bass or treble. Null when there is none.
TAudioControl *VolumeControl(std::vector<TAudioControl> &Controls);
TAudioControl *Multiplexer(std::vector<TAudioControl> &Controls);

// Applies the eight settings in order. Returns the recording line's volume
// control (null when there is none), whose left value follows the input level.
TAudioControl *RouteLineInput(TAudioMixer &Mixer, MixerLines &Lines);
