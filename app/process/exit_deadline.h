#pragma once
// The end of the program never waits for long on a sound library: once the
// window has closed, whatever is still busy after a short while (a device
// that does not close, a mixer that does not answer, a stuck server) is left
// behind and the process ends.

#include <chrono>
#include <functional>

// How long the end may take from the close of the window.
constexpr std::chrono::milliseconds ExitLimit{400};

// From now on, the process ends with Status after Limit at the latest, as it
// stands; by Signal with its default action instead, when Signal is not 0.
// Arming it again does not move the first deadline.
void ArmExitDeadline(std::chrono::milliseconds Limit, int Status, int Signal = 0);

// An end that bypasses the window's clean-up (Qt ends the process when the
// connection to the display breaks) still runs Action on the way out, under
// the same deadline. Empty Action: nothing more to do (the window cleaned up).
void RunAtUnexpectedExit(std::function<void()> Action);
