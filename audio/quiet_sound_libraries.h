#pragma once
// ALSA and JACK print their diagnostics straight to stderr: dozens of lines
// each time a device is probed or a missing one is tried. A user
// starting the program must see none of them, so every device component calls
// this before it touches either library.

// Installs silent error handlers in ALSA and, when the process has loaded it,
// in JACK. Safe to call any number of times, from the user-interface thread.
void SilenceSoundLibraryDiagnostics();
