#pragma once
// Base of the end-to-end tests: a fresh run of the program on the private
// sound server for every test, with both server volumes back at 100 %.

#include <gtest/gtest.h>

#include <memory>

#include "tests/device/sound_server_tools.h"
#include "tests/e2e/running_program.h"

class LiveProgram : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
    Program = std::make_unique<RunningProgram>();
    ASSERT_TRUE(Program->Exposed()) << "the window did not appear on the display";
  }
  void TearDown() override {
    if (Program)
      for (const QString &message : Program->Errors())
        ADD_FAILURE() << "error box: " << message.toStdString();
    Program.reset();
  }

  RunningProgram &P() { return *Program; }
  TForm1 &W() { return Program->Window(); }
  const ProcessState &S() { return Program->State(); }

  std::unique_ptr<RunningProgram> Program;
};
