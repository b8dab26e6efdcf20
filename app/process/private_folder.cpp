#include "app/process/private_folder.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens Path without following a link and makes sure it is the user's own
// directory, closed to everybody else. A directory of the user's with a wider
// mode is closed (only the user or root could have made it so).
bool MakePrivate(const QByteArray &Path, uid_t User) {
  const int fd = open(Path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == User;
  if (ok && (st.st_mode & 07777) != 0700)
    ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

// Takes away what stands under Path: the user's own link or file, or
// another user's entry where the system allows (root; a folder without the
// sticky bit). Another user's folder goes only when empty: its content is
// not ours to delete.
bool Remove(const QByteArray &Path, const struct stat &St) {
  return S_ISDIR(St.st_mode) ? rmdir(Path.constData()) == 0 : unlink(Path.constData()) == 0;
}

}  // namespace

QString PrivateFolderIn(const QString &Base, uid_t User) {
  for (int n = 0; n < PrivateFolderNames; ++n) {
    QString name = QStringLiteral("%1/tz4panel-%2").arg(Base).arg(User);
    if (n > 0)
      name += QStringLiteral("-%1").arg(n);
    const QByteArray path = QFile::encodeName(name);
    // Twice at most: once as found, once more after what stood there went.
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (mkdir(path.constData(), 0700) == 0) {
        // The process's umask may have taken bits off: MakePrivate sets 0700.
        if (MakePrivate(path, User))
          return name;
        break;
      }
      if (errno != EEXIST)
        break;
      struct stat st;
      if (lstat(path.constData(), &st) != 0)
        continue;  // gone meanwhile: make it
      const bool ownDirectory = S_ISDIR(st.st_mode) && st.st_uid == User;
      if (ownDirectory && MakePrivate(path, User))
        return name;
      if (ownDirectory || !Remove(path, st))
        break;
    }
  }
  return {};
}
