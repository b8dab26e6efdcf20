#pragma once
// What the program's two streams are called wherever a sound server lists
// them, the same on every path that goes through a server.

enum class TStreamKind { Recording, Playback };

// The program as its client appears in the desktop's sound settings.
constexpr const char *SoundClientName = "tz4panel";

// Czech stream name, as the desktop's sound settings show it.
inline const char *StreamName(TStreamKind Kind) {
  return Kind == TStreamKind::Recording ? "měřicí vstup" : "generátor";
}

// "production": sound handled as a working signal, which no desktop policy
// ducks, corks or mixes down the way it treats music, events or calls.
constexpr const char *StreamRole = "production";
