#include "audio/audio_mixer.h"

void TAudioMixer::SetChannel(TAudioControl &Control, int Channel, int32_t Value) {
  if (!Control.Usable || Control.Values.empty())
    return;
  // A control with one value for all channels follows the left channel only.
  if (Control.Values.size() == 1) {
    if (Channel != 0)
      return;
  } else if (Channel >= static_cast<int>(Control.Values.size())) {
    return;
  }
  Control.Values[Channel].Value = Value;
  if (!Apply(Control))
    Control.Usable = false;
}

void TAudioMixer::SelectItem(TAudioControl &Mux, int Index) {
  if (!Mux.Usable || Index < 0 || Index >= static_cast<int>(Mux.Values.size()))
    return;
  for (int i = 0; i < static_cast<int>(Mux.Values.size()); ++i)
    Mux.Values[i].Value = (i == Index) ? Mux.Max : 0;
  if (!Apply(Mux))
    Mux.Usable = false;
}
