#include "audio/portaudio_session.h"

#include <mutex>

#include "audio/quiet_sound_libraries.h"

namespace {
std::mutex SessionLock;
int SessionCount = 0;
}  // namespace

PortAudioSession::PortAudioSession() {
  // Before Pa_Initialize: its device probing is what prints most of the noise.
  SilenceSoundLibraryDiagnostics();
  std::lock_guard<std::mutex> lock(SessionLock);
  if (SessionCount == 0)
    Error_ = Pa_Initialize();
  if (Error_ == paNoError)
    ++SessionCount;
}

PortAudioSession::~PortAudioSession() {
  if (Error_ != paNoError)
    return;
  std::lock_guard<std::mutex> lock(SessionLock);
  if (--SessionCount == 0)
    Pa_Terminate();
}
