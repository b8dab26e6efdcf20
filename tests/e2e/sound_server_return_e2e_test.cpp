// The sound server going away under the running program and coming back, and
// a program started before its server. While the server is gone the readings
// fall to zero, the process stays quiet and the window closes at once; once
// the server is back, without anything done in the window, the read-outs
// follow the line input again, the tone plays on and the mixer holds the
// start-up routing.
#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/meter_view.h"
#include "tests/e2e/server_return_steps.h"
#include "tests/e2e/test_server_control.h"
#include "tests/e2e/tone_recording.h"

// The default path: the native sound-server components, chosen at start.
class ServerReturn : public LiveProgram {
protected:
  void TearDown() override {
    LiveProgram::TearDown();
    RestoreTestServer();
  }
};

TEST_F(ServerReturn, ReadingsFallToZeroWhileTheServerIsGoneAndEverythingComesBackEachTime) {
  ExpectEachServerReturn(Program, 3);
}

// The program started while no server runs: the mixer's error box once, then
// everything begins when the server appears.
class ServerAfterProgram : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ASSERT_TRUE(StopTestServer());
    Program = std::make_unique<RunningProgram>();
    ASSERT_TRUE(Program->Exposed()) << "the window did not appear on the display";
  }
  void TearDown() override {
    Program.reset();
    RestoreTestServer();
  }
  std::unique_ptr<RunningProgram> Program;
};

TEST_F(ServerAfterProgram, ToneReadingsAndRoutingBeginWhenTheServerStarts) {
  ASSERT_TRUE(Program->RunUntilAfterPass([] { return true; }, 5));
  EXPECT_EQ(Program->Errors().size(), 1u) << "one error box for the missing mixer";
  ExpectQuietOutage(WaitOutServerAway(*Program, 5));

  ASSERT_TRUE(StartTestServer());
  ASSERT_TRUE(SetServerVolumes(30));
  ExpectStartUpVolumes();
  ExpectReadingsFollowTheLine(*Program);
  ExpectToneHeard(Program->Window(), 0);
  EXPECT_EQ(Program->Errors().size(), 1u) << "no error box after the start";
}
