// Two panels find that they share one pulse server whichever way their
// environments name it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <unistd.h>

#include "audio/pulse/pulse_server_name.h"

// Checks the two ways to a server's name: CanonicalServerName reduces the spellings of a local
// socket to one path, and ExpectedServer derives a name from the environment. The first is tried
// on a real folder reached through a symbolic link, the second with variables set one after
// another.
TEST(PulseServerName, OneServerHasOneNameHoweverItIsSpelled) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The temporary folder may itself lie behind a link, so the expected path is made canonical
  // first.
  const std::string real = QDir(folder.path()).canonicalPath().toStdString() + "/runtime";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(real + "/pulse")));
  const std::string linked = folder.path().toStdString() + "/link";
  ASSERT_EQ(symlink(real.c_str(), linked.c_str()), 0);
  // The socket file is never created; its folder alone has to be enough to resolve the path.
  const std::string socket = real + "/pulse/native";
  struct Case {
    std::string Spelled, Named;
  };
  const Case cases[] = {
      {socket, socket},
      {"unix:" + socket, socket},
      {"{0123abcd}unix:" + socket, socket},
      {"unix:" + linked + "/pulse/native", socket},
      {real + "/pulse/../pulse/native", socket},
      // Not local, or not there at all: as written.
      {"tcp:127.0.0.1:4713", "tcp:127.0.0.1:4713"},
      {"/nowhere/at/all/native", "/nowhere/at/all/native"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CanonicalServerName(c.Spelled), c.Named) << c.Spelled;
}

TEST(PulseServerName, WithoutAConnectionTheServerIsLookedForWhereLibpulseLooks) {
  const char *keep[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR"};
  std::string saved[3];
  bool had[3];
  // The environment belongs to the whole process, so the old values are kept for the end, and
  // cleared here so that none of them decides the result.
  for (int i = 0; i < 3; ++i) {
    const char *value = std::getenv(keep[i]);
    had[i] = value != nullptr;
    saved[i] = value ? value : "";
    unsetenv(keep[i]);
  }
  setenv("XDG_RUNTIME_DIR", "/run/user/77", 1);
  EXPECT_EQ(ExpectedServer(), "/run/user/77/pulse/native");
  setenv("PULSE_RUNTIME_PATH", "/run/user/77/pa", 1);
  EXPECT_EQ(ExpectedServer(), "/run/user/77/pa/native");
  // Each variable set overrides those before it, and of several servers in the list the first is
  // taken.
  setenv("PULSE_SERVER", "unix:/tmp/a/native tcp:127.0.0.1", 1);
  EXPECT_EQ(ExpectedServer(), "unix:/tmp/a/native");
  for (int i = 0; i < 3; ++i) {
    // Tells a variable that was empty from one that was not set.
    if (had[i])
      setenv(keep[i], saved[i].c_str(), 1);
    else
      unsetenv(keep[i]);
  }
}
