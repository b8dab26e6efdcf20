#include "audio/server_return_waits.h"

#include <gtest/gtest.h>

namespace {

// The reopens run in the order handed in; one that fails waits on, one
// that succeeds ends, and a reopen may end another component's wait (its
// handlers run from inside it) before that one is tried.
TEST(ServerReturnWaits, ReopensWhatWaitsUntilEachSucceeds) {
  TServerReturnWaits waits([] {});
  const int input = 0, output = 0, mixer = 0;
  int inputTries = 0, outputTries = 0, mixerTries = 0;
  waits.Await(&input, [&] { return ++inputTries > 1; });
  waits.Await(&output, [&] {
    ++outputTries;
    waits.Cancel(&mixer);
    return true;
  });
  waits.Await(&mixer, [&] { return ++mixerTries, true; });

  waits.ReopenAll();
  EXPECT_EQ(inputTries, 1);
  EXPECT_EQ(outputTries, 1);
  EXPECT_EQ(mixerTries, 0) << "cancelled by the output's reopen";
  EXPECT_FALSE(waits.Empty()) << "the input failed and waits on";

  waits.ReopenAll();
  EXPECT_EQ(inputTries, 2);
  EXPECT_EQ(outputTries, 1) << "ended on its first success";
  EXPECT_TRUE(waits.Empty());
}

}  // namespace
