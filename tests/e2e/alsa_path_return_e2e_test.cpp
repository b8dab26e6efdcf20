// The ALSA path, which the program takes when no sound server answers at
// start, forced here and run through ALSA's pulse plugin on the private
// server: the server's loss and return as on the native path, with no spin,
// no flood of the log and a prompt close while the server is gone.
#include "audio/alsa/alsa_mixer.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "tests/device/sound_server_tools.h"
#include "tests/e2e/server_return_steps.h"

class AlsaPathReturn : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
    Program = std::make_unique<RunningProgram>(AudioDevices{
        std::make_unique<AlsaPcmIn>(), std::make_unique<AlsaPcmOut>(), std::make_unique<AlsaMixer>()});
    ASSERT_TRUE(Program->Exposed()) << "the window did not appear on the display";
  }
  void TearDown() override {
    if (Program)
      for (const QString &message : Program->Errors())
        ADD_FAILURE() << "error box: " << message.toStdString();
    Program.reset();
    RestoreTestServer();
  }
  std::unique_ptr<RunningProgram> Program;
};

TEST_F(AlsaPathReturn, ReadingsFallToZeroWhileTheServerIsGoneAndEverythingComesBackEachTime) {
  ExpectEachServerReturn(Program, 3);
}
