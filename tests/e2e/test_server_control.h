#pragma once
// Taking the private test server away and bringing it back, through the
// signals its script handles (tests/device/with_test_*_server.sh), and the
// server's volumes as pactl reports them. None of these functions runs the
// program's events: when one returns, the program has not yet reacted to
// what it did.

#include <ostream>
#include <vector>

// Stops the server and waits until it no longer answers.
bool StopTestServer();
// Starts a fresh server and waits until it is ready: its null sinks are the
// defaults again and their clocks run.
bool StartTestServer();

// The raw volumes (65536 = 100 %) of the output sink's channel and of the
// line input's left and right channels; empty when pactl failed.
struct ServerVolumes {
  std::vector<int> Output, Line;
  bool operator==(const ServerVolumes &) const = default;
};
std::ostream &operator<<(std::ostream &Out, const ServerVolumes &Volumes);
ServerVolumes ReadServerVolumes();
// Both the output sink and the line input at Percent on every channel.
bool SetServerVolumes(int Percent);

// Whether the server answers now.
bool TestServerAnswers();
