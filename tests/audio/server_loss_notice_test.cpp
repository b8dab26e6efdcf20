#include "audio/server_loss_notice.h"

#include <gtest/gtest.h>

namespace {

// Two connections going and coming back in turn: the line is due only for
// the first loss while the other one still answers.
TEST(ServerLossNotice, TellsOfALossOnlyWhenNoOtherConnectionWasLost) {
  TServerLossNotice notice;
  const int streams = 0, mixer = 0;
  EXPECT_TRUE(notice.Lost(&streams));
  EXPECT_FALSE(notice.Lost(&mixer)) << "the same outage, already told";
  EXPECT_FALSE(notice.Lost(&streams)) << "still lost";
  notice.Found(&streams);
  EXPECT_FALSE(notice.Lost(&streams)) << "the mixer's server is still away";
  notice.Found(&streams);
  notice.Found(&mixer);
  EXPECT_TRUE(notice.Lost(&mixer)) << "a new outage after both came back";
  notice.Found(&mixer);
  notice.Found(&mixer);  // found twice: nothing left over
  EXPECT_TRUE(notice.Lost(&streams));
}

}  // namespace
