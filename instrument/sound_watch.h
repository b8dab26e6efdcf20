#pragma once
// What the instrument keeps to tell whether sound runs: a watchdog with its
// timer for each stream, the device a moved recording went to, and the
// stand-ins of chosen devices that are missing.

#include <QTimer>
#include <string>

#include "sound_status/buffer_watchdog.h"

struct SoundWatch {
  BufferWatchdog Input, Output;
  // Fire when the watchdog's limit comes; restarted by every buffer.
  QTimer InputTimer, OutputTimer;
  // Set once start-up has opened the streams: buffers before that (the
  // output's first fill) are not watched.
  bool Watching = false;
  std::string MovedTo;
  // The chosen devices' stand-ins while the chosen ones are missing.
  std::string InputFallback, OutputFallback;
};
