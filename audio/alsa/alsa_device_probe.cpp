#include "audio/alsa/alsa_device_probe.h"

#include <alsa/asoundlib.h>

#include <cerrno>

#include "audio/quiet_sound_libraries.h"

bool AlsaDefaultCapturePresent() {
  SilenceSoundLibraryDiagnostics();
  snd_pcm_t *pcm = nullptr;
  // Non-blocking: a card held by another program answers at once.
  const int error = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (error == 0)
    snd_pcm_close(pcm);
  // A busy card is still a card: its streams start once it is free.
  return error == 0 || error == -EBUSY;
}
