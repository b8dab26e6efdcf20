#pragma once
// Which of the sound paths the program takes at start, from what answered.
//
// A PipeWire daemon is not always the desktop's sound server: some desktops
// run it for screen sharing only, beside PulseAudio, and its graph then holds
// no sound device at all. Native streams on such a daemon would link to
// nothing, so the daemon is taken first only when it offers a sound device;
// without one, a pulse server that answers is the desktop's sound server.

enum class TSoundPath {
  PipeWire,  // native streams on the daemon's graph
  Pulse,     // streams through libpulse (PulseAudio or PipeWire's pulse service)
  Alsa,      // a card directly
  Wait,      // nothing yet: the libpulse streams wait for a server
};

struct TSoundPathFindings {
  bool PipeWireAnswers = false;
  bool PipeWireHasSoundDevices = false;
  bool PulseAnswers = false;
  bool AlsaCardPresent = false;
};

TSoundPath ChooseSoundPath(const TSoundPathFindings &Found);
