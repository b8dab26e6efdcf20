// The sound path taken at start from what answered. The case that matters
// most: a PipeWire daemon kept for screen sharing beside PulseAudio has no
// sound device, and the program must not record from its empty graph.
#include <gtest/gtest.h>

#include "audio/sound_path_choice.h"

namespace {

struct Case {
  const char *Desktop;
  TSoundPathFindings Found;
  TSoundPath Path;
};

TEST(SoundPathChoice, TakesTheServerThatHoldsTheSoundDevices) {
  //  PipeWire answers, it has devices, pulse answers, ALSA card
  const Case cases[] = {
      {"PipeWire desktop", {true, true, true, false}, TSoundPath::PipeWire},
      {"PipeWire without its pulse service", {true, true, false, false}, TSoundPath::PipeWire},
      {"PulseAudio beside a video-only PipeWire", {true, false, true, false}, TSoundPath::Pulse},
      {"PipeWire whose session manager is still starting", {true, false, false, true}, TSoundPath::PipeWire},
      {"PulseAudio only", {false, false, true, false}, TSoundPath::Pulse},
      {"no server, a card", {false, false, false, true}, TSoundPath::Alsa},
      {"nothing yet", {false, false, false, false}, TSoundPath::Wait},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChooseSoundPath(c.Found), c.Path) << c.Desktop;
}

}  // namespace
