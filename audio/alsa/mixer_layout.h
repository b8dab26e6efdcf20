#pragma once
// How ALSA's simple-mixer elements become the program's tree of lines. The
// rules are kept apart from ALSA so that every card layout can be checked as
// plain data:
//   speakers  (destination)  "Master" playback volume
//     wave    (source)       "PCM" playback volume
//   recording (destination)  the enumerated capture-source selector, if any,
//                            as its multiplexer
//     one source per selector item, in item order (the program selects the
//     line by its position among these sources), then any of Line, Mic, CD,
//     Aux, Phone that has a capture volume but no item.
// The recording line's volume is the "Line" capture volume, else the generic
// "Capture" volume (the only one a sound server's mixer has).

#include <string>
#include <vector>

#include "audio/audio_mixer.h"

// What placing an element needs to know of it.
struct TMixerElement {
  std::string Name;
  bool PlaybackVolume = false;
  bool CaptureVolume = false;
  // 1 when the element has one value for all its channels, else 2 (front
  // left and front right).
  int PlaybackChannels = 2;
  int CaptureChannels = 2;
  bool CaptureSelector = false;  // enumerated capture source ("Capture Source")
  std::vector<std::string> Items;
  int SelectedItem = -1;
};

enum class TBindingKind { PlaybackVolume, CaptureVolume, Selector };

// What a control of the tree stands for; a control's Handle is its index in
// TMixerLayout::Bindings.
struct TMixerBinding {
  int Element = -1;  // index into the elements the layout was built from
  TBindingKind Kind = TBindingKind::PlaybackVolume;
};

struct TMixerLayout {
  std::vector<TDestination> Destinations;
  std::vector<TMixerBinding> Bindings;
};

// Volume values are left at 0; the mixer reads them from the device.
TMixerLayout BuildMixerLayout(const std::vector<TMixerElement> &Elements);
