#include "audio/portaudio_stream.h"

#include <algorithm>

PaStream *OpenDefaultStream(const TStreamFormat &Format, PaStreamCallback *Callback,
                            void *UserData, std::string &Error) {
  const bool input = Format.Direction == TStreamDirection::Input;
  const PaDeviceIndex device = input ? Pa_GetDefaultInputDevice() : Pa_GetDefaultOutputDevice();
  const PaDeviceInfo *info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
  if (!info) {
    Error = input ? "no default input device" : "no default output device";
    return nullptr;
  }
  PaStreamParameters parameters{};
  parameters.device = device;
  parameters.channelCount = Format.Channels;
  parameters.sampleFormat = paInt16;
  // At least 100 ms: the low latencies (under 10 ms on the pulse route) leave
  // the audio thread no slack on a busy machine, and shorter periods only
  // wake the sound threads more often (a third more processor time at the
  // host's "high" 35 ms) for buffers of 181 ms in and 186 ms out anyway.
  parameters.suggestedLatency =
      std::max(0.1, input ? info->defaultHighInputLatency : info->defaultHighOutputLatency);
  PaStream *stream = nullptr;
  const PaError result =
      Pa_OpenStream(&stream, input ? &parameters : nullptr, input ? nullptr : &parameters,
                    Format.FrameRate, paFramesPerBufferUnspecified, paNoFlag, Callback, UserData);
  if (result != paNoError) {
    Error = Pa_GetErrorText(result);
    return nullptr;
  }
  return stream;
}

void CloseStream(PaStream *&Stream) {
  if (!Stream)
    return;
  Pa_AbortStream(Stream);
  Pa_CloseStream(Stream);
  Stream = nullptr;
}

void WatchForStreamEnd(PaStream *Stream, PaStreamFinishedCallback *Notify) {
  Pa_SetStreamFinishedCallback(Stream, Notify);
}
