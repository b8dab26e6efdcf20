// The folder for the panel's lock where the desktop gives no runtime folder:
// whatever stood under its name in the shared folder, the panel ends up in a
// directory of its user's own, mode 0700, not a link, and never in one that
// somebody else made. The cases with another user's entries need root (to
// hand them to that user); the CI runs as root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "app/process/private_folder.h"

namespace {

constexpr uid_t OtherUser = 12345;

struct Entry {
  bool Exists = false, Link = false, Directory = false;
  uid_t Owner = 0;
  mode_t Mode = 0;
};

Entry Look(const QString &Path) {
  struct stat st;
  if (lstat(QFile::encodeName(Path).constData(), &st) != 0)
    return {};
  return {true, S_ISLNK(st.st_mode), S_ISDIR(st.st_mode), st.st_uid, st.st_mode & 07777};
}

void MakeFolder(const QString &Path, mode_t Mode, uid_t Owner) {
  ASSERT_EQ(mkdir(QFile::encodeName(Path).constData(), Mode), 0);
  ASSERT_EQ(chmod(QFile::encodeName(Path).constData(), Mode), 0);
  ASSERT_EQ(lchown(QFile::encodeName(Path).constData(), Owner, Owner), 0);
}

}  // namespace

TEST(PrivateFolder, ThePanelOnlyEverUsesAFolderOfItsOwnClosedToOthers) {
  const uid_t me = geteuid();
  struct Case {
    const char *Name;
    bool NeedsRoot;
    // Lays out what stands in the shared folder Base before the start.
    std::function<void(const QString &Base, const QString &Name)> Before;
    int Chosen;  // which name of the row the panel takes: 0 the plain one, -1 none
  };
  const Case cases[] = {
      {"nothing there", false, [](const QString &, const QString &) {}, 0},
      {"the user's own folder, open to everybody", false,
       [&](const QString &, const QString &Name) { MakeFolder(Name, 0777, me); }, 0},
      {"the user's own link to a folder elsewhere", false,
       [&](const QString &Base, const QString &Name) {
         MakeFolder(Base + "/elsewhere", 0700, me);
         ASSERT_EQ(symlink(QFile::encodeName(Base + "/elsewhere").constData(),
                           QFile::encodeName(Name).constData()), 0);
       }, 0},
      {"a plain file", false,
       [](const QString &, const QString &Name) {
         QFile file(Name);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
       }, 0},
      {"another user's empty folder", true,
       [](const QString &, const QString &Name) { MakeFolder(Name, 0700, OtherUser); }, 0},
      {"another user's folder holding a lock", true,
       [](const QString &, const QString &Name) {
         MakeFolder(Name, 0777, OtherUser);
         QFile lock(Name + "/tz4panel-0123456789abcdef.lock");
         ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
       }, 1},
      {"another user's link to their folder", true,
       [](const QString &Base, const QString &Name) {
         MakeFolder(Base + "/theirs", 0777, OtherUser);
         QFile lock(Base + "/theirs/x.lock");
         ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
         ASSERT_EQ(symlink(QFile::encodeName(Base + "/theirs").constData(),
                           QFile::encodeName(Name).constData()), 0);
         ASSERT_EQ(lchown(QFile::encodeName(Name).constData(), OtherUser, OtherUser), 0);
       }, 0},
      {"every name of the row taken by another user", true,
       [](const QString &, const QString &Name) {
         for (int n = 0; n < PrivateFolderNames; ++n) {
           const QString name = n == 0 ? Name : Name + QStringLiteral("-%1").arg(n);
           MakeFolder(name, 0700, OtherUser);
           QFile(name + "/held").open(QIODevice::WriteOnly);
         }
       }, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && me != 0) {
      std::printf("[ skipped  ] %s: needs root to make another user's entries\n", c.Name);
      continue;
    }
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString plain = QStringLiteral("%1/tz4panel-%2").arg(base.path()).arg(me);
    c.Before(base.path(), plain);
    const Entry before = Look(plain);

    const QString chosen = PrivateFolderIn(base.path(), me);
    if (c.Chosen < 0) {
      EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
      continue;
    }
    EXPECT_EQ(chosen, c.Chosen == 0 ? plain : plain + QStringLiteral("-%1").arg(c.Chosen));
    const Entry now = Look(chosen);
    EXPECT_TRUE(now.Directory && !now.Link) << "a real folder, not a link";
    EXPECT_EQ(now.Owner, me);
    EXPECT_EQ(now.Mode, 0700u);
    // What another user left is not taken over; a folder with content of
    // theirs is left alone.
    if (c.Chosen > 0) {
      EXPECT_EQ(Look(plain).Owner, before.Owner);
      EXPECT_TRUE(QFile::exists(plain + "/tz4panel-0123456789abcdef.lock"));
    }
    // The next start meets the same folder.
    EXPECT_EQ(PrivateFolderIn(base.path(), me), chosen);
  }
}
