#pragma once
// The sign the window shows when there is no sound, or not the sound the
// user set up: one line of text (empty while all is well), chosen from what
// the sound components and the watchdogs report. The most urgent state
// speaks; the others wait their turn.

#include <string>

struct SoundState {
  // The streams wait for a sound server: none answered at start, or the one
  // in use went away.
  bool ServerAwaited = false;
  // The input device itself went away (no sound server in between).
  bool DeviceAwaited = false;
  // No input could be opened at all.
  bool InputMissing = false;
  // The input is open but no buffer comes (see BufferWatchdog).
  bool InputStalled = false;
  // The mixer's routing is not in place: no mixer could be opened, or its
  // server went away. The line input's levels are then not the program's,
  // and the readings may be wrong.
  bool MixerUnrouted = false;
  // The output is open but takes no more sound.
  bool OutputStalled = false;
  // The server moved the recording to this device (as the desktop names it);
  // empty while it records the device it was opened on.
  std::string MovedTo;
  // The device the user chose is missing: the default one (named as the
  // desktop names it) is recorded or played instead.
  std::string InputFallback;
  std::string OutputFallback;
};

// UTF-8 text of the sign, or empty.
std::string SoundSignText(const SoundState &State);
