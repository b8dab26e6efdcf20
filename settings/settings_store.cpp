/*
 * Looks at the settings file before anything is changed, and replaces it whole instead of editing
 * it in place. InspectSettingsFile settles which file is meant, then checks kind, owner, size and
 * contents in turn, stopping at the first trouble; the text is handed out once ForeignLine has
 * accepted it. The resulting state carries target, existence and mode to ReplaceSettingsFile,
 * which fills a temporary file beside the target and renames it over. Errors travel as errno
 * values, with 0 for success.
 */
#include "settings/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "settings/settings_text.h"

namespace {

// "/a" gives "/" and "a" gives ".", and these two results give themselves again; MakeFolders
// relies on that to end its recursion.
std::string FolderOf(const std::string &Path) {
  const size_t slash = Path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : Path.substr(0, slash);
}

// The link's target, as an absolute path when the link is relative.
std::string LinkTarget(const std::string &Path) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink(Path.c_str(), buffer, sizeof buffer - 1);
  // On failure the link's own path comes back, so the caller's second lstat does not find a
  // regular file there and reports NotRegular.
  if (length < 0)
    return Path;
  std::string target(buffer, static_cast<size_t>(length));
  if (!target.empty() && target.front() != '/')
    target = FolderOf(Path) + "/" + target;
  return target;
}

// Each folder of Path's folder that is missing, made as mkdir -p would.
int MakeFolders(const std::string &Folder) {
  struct stat status {};
  if (::stat(Folder.c_str(), &status) == 0)
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT)
    return errno;
  if (const std::string parent = FolderOf(Folder); parent != Folder)
    if (const int error = MakeFolders(parent))
      return error;
  // EEXIST counts as success, because another process may have made the folder since the stat
  // above.
  return ::mkdir(Folder.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

int WriteAll(int Fd, const std::string &Text) {
  for (size_t done = 0; done < Text.size();) {
    const ssize_t written = ::write(Fd, Text.data() + done, Text.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    // A write that takes nothing would repeat forever, so it is reported as a full disk.
    if (written <= 0)
      return written == 0 ? ENOSPC : errno;
    done += static_cast<size_t>(written);
  }
  return 0;
}

}  // namespace

SettingsFileState InspectSettingsFile(const std::string &Path, uid_t Owner) {
  SettingsFileState state;
  state.Target = Path;
  struct stat status {};
  // A missing file is no trouble: Exists stays false and Target stays Path, so a first save can
  // create it.
  if (::lstat(Path.c_str(), &status) != 0) {
    if (errno != ENOENT) {
      state.Trouble = SettingsFileTrouble::System;
      state.ErrorNumber = errno;
    }
    return state;
  }
  if (S_ISLNK(status.st_mode)) {
    // One link is followed; a chain of them or a link to nothing is not
    // what a user sets up for a settings file.
    state.Target = LinkTarget(Path);
    if (::lstat(state.Target.c_str(), &status) != 0 || S_ISLNK(status.st_mode)) {
      state.Trouble = SettingsFileTrouble::NotRegular;
      return state;
    }
  }
  state.Exists = true;
  state.Mode = status.st_mode & 07777;
  if (!S_ISREG(status.st_mode)) {
    state.Trouble = SettingsFileTrouble::NotRegular;
    return state;
  }
  if (status.st_uid != Owner) {
    state.Trouble = SettingsFileTrouble::NotOwned;
    return state;
  }
  if (status.st_size > LargestSettingsFile) {
    state.Trouble = SettingsFileTrouble::TooLarge;
    return state;
  }
  // Read what is there, never more than the limit: it may grow meanwhile.
  const int fd = ::open(state.Target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // A target that became a link after the lstat ends here too: O_NOFOLLOW makes the open fail with
  // ELOOP.
  if (fd < 0) {
    state.Trouble = SettingsFileTrouble::System;
    state.ErrorNumber = errno;
    return state;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0) {
      state.Trouble = SettingsFileTrouble::System;
      state.ErrorNumber = errno;
      break;
    }
    if (got == 0)
      break;
    text.append(buffer, static_cast<size_t>(got));
    // Tested after each append, so the text exceeds the limit by at most one buffer, 16384 bytes.
    if (text.size() > static_cast<size_t>(LargestSettingsFile)) {
      state.Trouble = SettingsFileTrouble::TooLarge;
      break;
    }
  }
  ::close(fd);
  if (state.Trouble != SettingsFileTrouble::None)
    return state;
  if (const std::optional<size_t> line = ForeignLine(text)) {
    state.Trouble = SettingsFileTrouble::NotSettings;
    state.ForeignLine = *line;
    return state;
  }
  state.Text = std::move(text);
  return state;
}

// Uses Target, Exists and Mode from State but does not look at Trouble, so the caller has to
// settle that first.
int ReplaceSettingsFile(const SettingsFileState &State, const std::string &Text) {
  const std::string folder = FolderOf(State.Target);
  if (const int error = MakeFolders(folder))
    return error;
  // A name of its own beside the file; the umask applies to a new file.
  std::random_device random;
  std::string temporary;
  int fd = -1;
  // O_EXCL refuses a name already taken, and another random one is tried; other errors end the
  // attempt at once.
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = State.Target + ".tmp-" + std::to_string(random());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      return errno;
  }
  if (fd < 0)
    return EEXIST;
  int error = WriteAll(fd, Text);
  // Unlike open, fchmod is not subject to the umask, so an old mode of 0664 is restored exactly.
  if (!error && State.Exists && ::fchmod(fd, State.Mode) != 0)
    error = errno;
  // The data must reach the disk before the rename, or a crash could leave the settings' name on
  // an incomplete file.
  if (!error && ::fsync(fd) != 0)
    error = errno;
  // The descriptor is closed after a failure too, and the first error is the one kept.
  if (::close(fd) != 0 && !error)
    error = errno;
  if (!error && ::rename(temporary.c_str(), State.Target.c_str()) != 0)
    error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename itself kept on the disk too.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  // The new file is already in place, so a folder that could not be synced is not reported as a
  // failure.
  return 0;
}
