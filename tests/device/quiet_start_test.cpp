// Starting every device with a sound server present prints nothing: ALSA's
// and JACK's probing diagnostics are silenced.
#include <gtest/gtest.h>

#include "audio/audio_devices.h"
#include "tests/device/sound_server_tools.h"

namespace {

TEST(QuietStart, StartingAllDevicesPrintsNothing) {
  REQUIRE_TEST_SOUND_SERVER();
  StderrCapture stderrText;
  {
    AudioDevices devices = MakeSystemAudioDevices();
    devices.Out->OnFillBuffer = [](void *, int32_t &) { return true; };
    EXPECT_TRUE(devices.In->Start()) << devices.In->ErrorText();
    EXPECT_TRUE(devices.Out->Start()) << devices.Out->ErrorText();
    EXPECT_NO_THROW(devices.Mixer->Open());
    RunEventsFor(0.5);
  }
  EXPECT_EQ(stderrText.Text(), "");
}

}  // namespace
