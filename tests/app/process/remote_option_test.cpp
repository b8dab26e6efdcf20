/*
 * Runs TakeRemoteOption over a table of argument lists and checks the three values it reports
 * together with the list it leaves, since it edits its argument in place. At the end a shortened
 * list goes on to ParseCommandLine, which is the order the two need: the remote option is taken
 * out first, then the rest is parsed.
 */
#include <gtest/gtest.h>

#include "app/process/command_line.h"
#include "app/process/remote_option.h"

TEST(RemoteOption, TakenOutWhereverItStandsAndABadPortIsRefused) {
  struct Case {
    QStringList Arguments;
    bool Requested;
    std::optional<quint16> Port;
    QString Refused;
    QStringList Left;
  };
  // Ports from 1 to 65535 pass; 0 and 65536 come back whole in Refused, with Requested still true
  // and no Port. Where two stand in the list, the later plain --remote drops port 1.
  const Case cases[] = {
      {{}, false, std::nullopt, {}, {}},
      {{"--remote"}, true, std::nullopt, {}, {}},
      {{"--remote=6000"}, true, 6000, {}, {}},
      {{"--record", "x.csv", "--remote=65535"}, true, 65535, {}, {"--record", "x.csv"}},
      {{"--remote=5025", "--record=x.csv"}, true, 5025, {}, {"--record=x.csv"}},
      {{"--remote=1", "--remote"}, true, std::nullopt, {}, {}},
      {{"--remote="}, true, std::nullopt, "--remote=", {}},
      {{"--remote=0"}, true, std::nullopt, "--remote=0", {}},
      {{"--remote=65536"}, true, std::nullopt, "--remote=65536", {}},
      {{"--remote=port"}, true, std::nullopt, "--remote=port", {}},
      // A port of its own is a stray argument, which the rest refuses.
      {{"--remote", "6000"}, true, std::nullopt, {}, {"6000"}},
      {{"--remotely"}, false, std::nullopt, {}, {"--remotely"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Arguments.join(' ').toStdString());
    QStringList arguments = c.Arguments;
    const RemoteOption option = TakeRemoteOption(arguments);
    EXPECT_EQ(option.Requested, c.Requested);
    EXPECT_EQ(option.Port, c.Port);
    EXPECT_EQ(option.Refused, c.Refused);
    EXPECT_EQ(arguments, c.Left);
  }
  // What is left is read as before: --remote goes with --record.
  QStringList arguments{"--remote=6000", "--record", "log.csv"};
  TakeRemoteOption(arguments);
  EXPECT_EQ(ParseCommandLine(arguments).RecordFile, "log.csv");
  EXPECT_TRUE(UsageText().contains("--remote[=PORT]"));
}
