// Without a sound server and without a sound card, as for a program started
// before the desktop's sound server: both streams start and wait for the
// server, quietly and without a busy wait, and the mixer reports that there
// is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "audio/audio_devices.h"
#include "tests/device/pulse_test_signals.h"
#include "tests/device/sound_server_tools.h"

namespace {

bool MachineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::stringstream text;
  text << cards.rdbuf();
  return cards && text.str().find("no soundcards") == std::string::npos && !text.str().empty();
}

TEST(NoSoundServer, StreamsStartWaitingForTheServerAndTheMixerReportsNoDevice) {
  if (!std::getenv("TZ4_NO_SOUND_SERVER"))
    GTEST_SKIP() << "run it under tests/device/without_sound_server.sh (ctest does)";
  if (MachineHasSoundCard())
    GTEST_SKIP() << "this machine has a sound card: ALSA's own devices are used";
  StderrCapture stderrText;
  AudioDevices devices = MakeSystemAudioDevices();
  Recording got;
  Collect(*devices.In, got);
  Fills fills;
  FillIndexRamp(*devices.Out, fills);
  int told = 0;
  devices.In->OnLost = [&] { ++told; };
  devices.In->OnRestored = [&] { ++told; };
  devices.Out->OnLost = [&] { ++told; };
  devices.Out->OnRestored = [&] { ++told; };

  EXPECT_TRUE(devices.In->Start()) << devices.In->ErrorText();
  EXPECT_TRUE(devices.Out->Start()) << devices.Out->ErrorText();
  EXPECT_TRUE(devices.In->Active());
  EXPECT_TRUE(devices.Out->Active());
  // The output's buffers are filled at the start, as with a server, and kept.
  EXPECT_EQ(fills.Buffers.size(), static_cast<size_t>(devices.Out->NumBuffers));
  EXPECT_EQ(devices.Out->FilledBuffers(), devices.Out->NumBuffers);
  // Open, though waiting: a second start is refused and changes nothing.
  EXPECT_FALSE(devices.In->Start());
  EXPECT_FALSE(devices.Out->Start());
  EXPECT_EQ(devices.Out->FilledBuffers(), devices.Out->NumBuffers);

  std::string mixerError;
  try {
    devices.Mixer->Open();
  } catch (const std::runtime_error &error) {
    mixerError = error.what();
  }
  EXPECT_EQ(mixerError, "No mixer device present in this system.");

  // A few tries at the server: nothing arrives, nothing is told, and the
  // tries are silent.
  RunEventsFor(4.5);
  EXPECT_EQ(got.Buffers, 0);
  EXPECT_EQ(fills.Buffers.size(), static_cast<size_t>(devices.Out->NumBuffers));
  EXPECT_EQ(told, 0);
  devices = {};
  EXPECT_EQ(stderrText.Text(), "tz4panel: no sound server yet; waiting for one to start\n");
}

}  // namespace
