// The main window's handlers for the mixer's own server going away and coming
// back while the streams may run on (on a PipeWire desktop the streams talk to
// the daemon, the mixer to its pulse service, which restarts on its own). The
// routing, with the lowered left level where the level switching holds it, is
// made anew on the returned server; meanwhile the sign says that the levels
// are not the program's.
#include <cstdio>
#include <exception>

#include "app/window/main_window.h"

void TForm1::AudioMixer1Lost(QObject *) {
  Routing_.StreamLost();
  RefreshSoundSign();
}

bool TForm1::AudioMixer1Returned(QObject *) {
  if (Routing_.Due()) {
    // Tried again at every retry of the server until it works: one line per
    // different reason, not one every two seconds.
    try {
      SetUpMixer();
      Routing_.Applied();
      MixerTrouble_.clear();
    } catch (const std::exception &error) {
      if (MixerTrouble_ != error.what()) {
        MixerTrouble_ = error.what();
        std::fprintf(stderr, "tz4panel: mixer not set up again: %s\n", error.what());
      }
    }
  }
  RefreshSoundSign();
  return !Routing_.Due();
}
