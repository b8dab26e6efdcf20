#pragma once
// The steps that the tests of a sound server's loss and return share: what
// the program must show, play and set once the server is back, and how it
// must behave while the server is gone.

#include <memory>
#include <string>

#include "tests/e2e/running_program.h"

// Generous: the machine may be busy, and the components retry every few
// seconds.
inline constexpr double ServerReturnSeconds = 30;

// Plays a line signal until a captured buffer of it is found, then expects the
// read-outs, ranges and pointers that buffer gives.
void ExpectReadingsFollowTheLine(RunningProgram &Program);
// Records the output sink and expects the start tone, sample for sample, at a
// stream index of at least FromIndex (the tone goes on, it does not start over).
void ExpectToneHeard(TForm1 &Window, int64_t FromIndex);
// Expects the output sink and both line input channels at full volume, as the
// start-up routing sets them, within the deadline.
void ExpectStartUpVolumes();

// What the process did while it waited for the server.
struct OutageLoad {
  double CoreShare = 0;  // processor time per second of waiting
  int StderrLines = 0;
  std::string StderrHead;
};
// Runs the program for Seconds while the server is gone, expecting zero
// readings throughout.
OutageLoad WaitOutServerAway(RunningProgram &Program, double Seconds);
// No spin and no flood.
void ExpectQuietOutage(const OutageLoad &Load);
// This process's user and system processor time so far, in seconds.
double ProcessorSeconds();

// Rounds times: the server goes away while a signal plays, and the readings
// fall to zero and stay there, quietly; the server comes back with volumes of
// its own, and the routing, the readings and the tone come back. Then the
// server goes away once more, and the program is closed.
void ExpectEachServerReturn(std::unique_ptr<RunningProgram> &Program, int Rounds);

// Destroys the program, expecting it to take well under the deadline.
void ExpectPromptClose(std::unique_ptr<RunningProgram> &Program);
// Starts the test server again if a test left it stopped.
void RestoreTestServer();
