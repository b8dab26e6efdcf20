// The native components where no sound server answers: starts are refused
// quietly and the mixer reports that there is none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_mixer.h"
#include "audio/pulse/pulse_out.h"
#include "tests/device/sound_server_tools.h"

namespace {

// Runs only when TZ4_NO_SOUND_SERVER is set. Input, output and mixer share one connection, so each
// in turn meets the same absent server. Standard error is captured before that connection is made
// and compared last, so output from construction or a refused start fails the test too.
TEST(NoSoundServer, NativeComponentsRefuseQuietlyAndTheMixerReportsNoDevice) {
  if (!std::getenv("TZ4_NO_SOUND_SERVER"))
    GTEST_SKIP() << "run it under tests/device/without_sound_server.sh (ctest does)";
  StderrCapture stderrText;
  auto connection = std::make_shared<PulseConnection>();
  PulseIn in(connection);
  PulseOut out(connection);
  PulseMixer mixer(connection);
  int fills = 0;
  out.OnFillBuffer = [&](void *, int32_t &) { return ++fills > 0; };
  EXPECT_FALSE(in.Start());
  EXPECT_FALSE(in.Active());
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the reason after it free.
  EXPECT_EQ(in.ErrorText().rfind("Error starting wave record: ", 0), 0u) << in.ErrorText();
  EXPECT_FALSE(out.Start());
  EXPECT_FALSE(out.Active());
  EXPECT_EQ(out.ErrorText().rfind("Error opening wave output device: ", 0), 0u) << out.ErrorText();
  EXPECT_EQ(fills, 0);
  try {
    mixer.Open();
    ADD_FAILURE() << "the mixer opened without a server";
  } catch (const std::runtime_error &error) {
    EXPECT_STREQ(error.what(), "No mixer device present in this system.");
  }
  EXPECT_EQ(stderrText.Text(), "");
}

}  // namespace
