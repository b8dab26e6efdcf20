// Without a sound server (and, on CI, without a sound card): every start is
// refused quietly, and the mixer reports that there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "audio/audio_devices.h"
#include "tests/device/sound_server_tools.h"

namespace {

bool MachineHasSoundCard() {
  std::ifstream cards("/proc/asound/cards");
  std::stringstream text;
  text << cards.rdbuf();
  return cards && text.str().find("no soundcards") == std::string::npos && !text.str().empty();
}

TEST(NoSoundServer, EveryStartIsRefusedQuietlyAndTheMixerReportsNoDevice) {
  if (!std::getenv("TZ4_NO_SOUND_SERVER"))
    GTEST_SKIP() << "run it under tests/device/without_sound_server.sh (ctest does)";
  StderrCapture stderrText;
  AudioDevices devices = MakeSystemAudioDevices();
  int fills = 0;
  devices.Out->OnFillBuffer = [&](void *, int32_t &) { return ++fills > 0; };

  EXPECT_FALSE(devices.In->Start());
  EXPECT_FALSE(devices.In->Active());
  EXPECT_NE(devices.In->ErrorText(), "");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(devices.Out->Start());
    EXPECT_FALSE(devices.Out->Active());
    EXPECT_NE(devices.Out->ErrorText(), "");
  }
  EXPECT_EQ(fills, 0) << "nothing is filled for a device that did not open";
  std::string mixerError;
  try {
    devices.Mixer->Open();
  } catch (const std::runtime_error &error) {
    mixerError = error.what();
  }
  devices = {};
  EXPECT_EQ(stderrText.Text(), "");
  if (MachineHasSoundCard())
    GTEST_SKIP() << "this machine has a sound card: its mixer opens";
  EXPECT_EQ(mixerError, "No mixer device present in this system.");
}

}  // namespace
