#pragma once
// Whether ALSA's "default" device is there to record from, asked without
// keeping it: opened and closed at once.

// True when the default capture device opens, or is there but held by another
// program. False when there is none: no card, and no sound server behind
// ALSA's default.
bool AlsaDefaultCapturePresent();
