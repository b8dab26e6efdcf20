#pragma once
// Opening and closing a 16-bit stream on the system's default input or output
// through PortAudio, with the error text the wave components keep.

#include <portaudio.h>

#include <string>

enum class TStreamDirection { Input, Output };

struct TStreamFormat {
  TStreamDirection Direction = TStreamDirection::Input;
  int Channels = 2;
  int FrameRate = 44100;
};

// Opens (does not start) a callback stream with PortAudio's own callback size:
// asking for big callbacks makes the pulse route buffer them, ten times the
// latency. Returns null and sets Error when there is no default device or it
// refuses the format.
PaStream *OpenDefaultStream(const TStreamFormat &Format, PaStreamCallback *Callback,
                            void *UserData, std::string &Error);

// Stops at once, dropping whatever is still queued, and closes. Null is fine.
void CloseStream(PaStream *&Stream);

// Calls Notify (on the audio thread, or any other) when the stream ends by
// itself, as it does when the sound server goes away under it.
void WatchForStreamEnd(PaStream *Stream, PaStreamFinishedCallback *Notify);
