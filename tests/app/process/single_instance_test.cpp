// One panel per user and sound server: the claim, the request to the running
// panel to come to the front, and a claim freed with the panel that held it.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/process/single_instance.h"

namespace {
const QString Server = QStringLiteral("pulse /run/user/1000/pulse/native");
const QString OtherServer = QStringLiteral("pulse /tmp/tz4-pulse.x/runtime/pulse/native");
}  // namespace

TEST(SingleInstance, ASecondPanelOnTheSameServerAsksTheFirstToComeToTheFront) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QWidget window;
  auto first = std::make_unique<SingleInstance>(Server, runtime.path());
  ASSERT_TRUE(first->Claim());
  first->RaiseOnRequest(&window);

  SingleInstance second(Server, runtime.path());
  EXPECT_FALSE(second.Claim()) << "the same sound server, whatever the display";
  SingleInstance elsewhere(OtherServer, runtime.path());
  EXPECT_TRUE(elsewhere.Claim()) << "another sound server has a panel of its own";

  // The first panel answers from its event loop.
  auto answered = std::async(std::launch::async, [&] { return second.AskRunningToRaise(); });
  while (answered.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
    QCoreApplication::processEvents();
  EXPECT_TRUE(answered.get());
  EXPECT_TRUE(window.isVisible()) << "the running panel's window was brought up";

  // Gone (closed, or killed: the kernel drops its lock), it blocks nobody,
  // and a panel that does not answer is not waited for.
  first.reset();
  SingleInstance third(Server, runtime.path());
  EXPECT_TRUE(third.Claim());
  SingleInstance fourth(Server, runtime.path());
  EXPECT_FALSE(fourth.Claim());
  EXPECT_FALSE(fourth.AskRunningToRaise()) << "the third one listens for nobody yet";
}

// A lock file that is not the user's own (left while the folder was open to
// others) or a link standing for it is replaced, never used: nobody else can
// hold the user's panel off.
TEST(SingleInstance, AClaimFileThatIsNotTheUsersOwnIsReplaced) {
  const bool root = geteuid() == 0;
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "a link to another file" : "another user's file");
    if (!link && !root) {
      std::printf("[ skipped  ] needs root to hand a file to another user\n");
      continue;
    }
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QString lockPath = SingleInstance(Server, runtime.path()).LockPath();
    const QString target = runtime.path() + "/notes.txt";
    {
      QFile notes(link ? target : lockPath);
      ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
      notes.write("My important notes\n");
    }
    if (link)
      ASSERT_EQ(symlink(QFile::encodeName(target).constData(),
                        QFile::encodeName(lockPath).constData()), 0);
    else
      ASSERT_EQ(chown(QFile::encodeName(lockPath).constData(), 12345, 12345), 0);
    // Whoever holds the old file's lock does not count.
    const int held = open(QFile::encodeName(link ? target : lockPath).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    SingleInstance panel(Server, runtime.path());
    EXPECT_TRUE(panel.Claim());
    struct stat st;
    ASSERT_EQ(lstat(QFile::encodeName(lockPath).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_uid, geteuid());
    if (link) {
      QFile notes(target);
      ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
      EXPECT_EQ(notes.readAll(), "My important notes\n") << "the link's target is left alone";
    }
    close(held);
  }
}
