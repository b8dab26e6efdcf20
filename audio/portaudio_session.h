#pragma once
// PortAudio is initialised while at least one session exists and terminated
// with the last one, so the wave input and output can come and go in any
// order without tearing the library down under each other's streams.

#include <portaudio.h>

class PortAudioSession {
public:
  PortAudioSession();
  ~PortAudioSession();
  PortAudioSession(const PortAudioSession &) = delete;
  PortAudioSession &operator=(const PortAudioSession &) = delete;

  bool Ok() const { return Error_ == paNoError; }
  PaError Error() const { return Error_; }

private:
  PaError Error_ = paNoError;
};
