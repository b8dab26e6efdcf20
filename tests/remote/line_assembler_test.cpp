/*
 * Feeds text in pieces to a LineAssembler and takes the finished lines out oldest first, checking
 * that a line may be spread over several Feed calls and that one beyond the constructor's limit
 * leaves only a flagged entry with empty text.
 */
#include <gtest/gtest.h>

#include "remote/line_assembler.h"

namespace {
TEST(LineAssembler, CutsAtNewlinesAcrossPieces) {
  LineAssembler lines(16);
  lines.Feed("*ID");
  EXPECT_FALSE(lines.HasLine());
  lines.Feed("N?\nSYST:ERR?\n\n*O");
  ASSERT_EQ(lines.LinesWaiting(), 3u);
  EXPECT_EQ(lines.TakeLine().Text, "*IDN?");
  EXPECT_EQ(lines.TakeLine().Text, "SYST:ERR?");
  EXPECT_EQ(lines.TakeLine().Text, "");
  lines.Feed("PC?\n");
  EXPECT_EQ(lines.TakeLine().Text, "*OPC?");
}

TEST(LineAssembler, ThrowsAwayALineLongerThanTheLimitAndGoesOnAfterIt) {
  LineAssembler lines(16);
  lines.Feed(std::string(16, 'x') + "\n");  // exactly the limit: kept
  lines.Feed(std::string(10, 'y'));
  for (int i = 0; i < 1000; ++i)  // far beyond it, in pieces, no newline yet
    lines.Feed(std::string(1000, 'z'));
  // Only the 16 x's count so far. The overlong line gets its entry when its newline arrives, not
  // while its pieces come in.
  EXPECT_EQ(lines.LinesWaiting(), 1u);
  lines.Feed("zz\n*IDN?\n");
  ASSERT_EQ(lines.LinesWaiting(), 3u);
  EXPECT_EQ(lines.TakeLine().Text, std::string(16, 'x'));
  const AssembledLine tooLong = lines.TakeLine();
  EXPECT_TRUE(tooLong.TooLong);
  EXPECT_EQ(tooLong.Text, "");
  const AssembledLine next = lines.TakeLine();
  EXPECT_FALSE(next.TooLong);
  EXPECT_EQ(next.Text, "*IDN?");
}
}  // namespace
