#include "audio/sound_path_choice.h"

TSoundPath ChooseSoundPath(const TSoundPathFindings &Found) {
  if (Found.PipeWireAnswers && Found.PipeWireHasSoundDevices)
    return TSoundPath::PipeWire;
  if (Found.PulseAnswers)
    return TSoundPath::Pulse;
  // A daemon with no device and no pulse server beside it is most likely a
  // PipeWire desktop whose session manager is still starting.
  if (Found.PipeWireAnswers)
    return TSoundPath::PipeWire;
  if (Found.AlsaCardPresent)
    return TSoundPath::Alsa;
  return TSoundPath::Wait;
}
