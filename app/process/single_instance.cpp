#include "app/process/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QWidget>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/process/private_folder.h"

namespace {

// How long a second start waits for the running panel's answer.
constexpr int AnswerTimeoutMs = 2000;

// A server's name is a path or an address of any length: its hash goes into
// the file names, short enough for a socket's address.
QString ServerKey(const QString &Server) {
  return QString::fromLatin1(
      QCryptographicHash::hash(Server.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// Opens the claim file without following a link; one that is not a regular
// file of the user's own (left there while the folder was open to others)
// is replaced by a fresh one.
int OpenClaimFile(const QByteArray &Path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(Path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != ELOOP)
      return -1;
    struct stat st;
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid())
      return fd;
    if (fd >= 0)
      close(fd);
    if (unlink(Path.constData()) != 0)
      return -1;
  }
  return -1;
}

bool FillAddress(const QString &Path, sockaddr_un &Address) {
  const QByteArray path = QFile::encodeName(Path);
  if (path.size() >= static_cast<int>(sizeof Address.sun_path))
    return false;
  Address = {};
  Address.sun_family = AF_UNIX;
  std::memcpy(Address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

}  // namespace

QString AlreadyRunningText() {
  // The running one may have no window at all (--headless).
  return QStringLiteral("Panel TZ4 už na tomto zvukovém serveru běží: jeho okno najdete mezi "
                        "otevřenými okny, nebo běží bez okna (--headless).");
}

QString SingleInstance::RuntimeDirectory() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty())
    return runtime;
  return PrivateFolderIn(QStringLiteral("/tmp"), geteuid());
}

SingleInstance::SingleInstance(const QString &Server, const QString &Directory)
    : Server_(Server) {
  if (Directory.isEmpty())
    return;
  const QString base = QDir(Directory).filePath(QStringLiteral("tz4panel-") + ServerKey(Server));
  LockPath_ = base + QStringLiteral(".lock");
  SocketPath_ = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() {
  Notifier_.reset();
  if (ListenFd_ >= 0) {
    close(ListenFd_);
    unlink(QFile::encodeName(SocketPath_).constData());
  }
  if (LockFd_ >= 0)
    close(LockFd_);  // the lock goes with the descriptor
}

bool SingleInstance::Claim() {
  if (!LockPath_.isEmpty())
    LockFd_ = OpenClaimFile(QFile::encodeName(LockPath_));
  // A lock that cannot be made at all must not keep the panel from starting.
  if (LockFd_ < 0) {
    std::fprintf(stderr, "tz4panel: no private folder for the panel's lock; a second panel on "
                         "this sound server would not be noticed\n");
    return true;
  }
  if (flock(LockFd_, LOCK_EX | LOCK_NB) == 0) {
    // Which server the claim stands for, for whoever looks.
    const QByteArray server = Server_.toUtf8() + '\n';
    if (ftruncate(LockFd_, 0) == 0)
      [[maybe_unused]] const ssize_t written = write(LockFd_, server.constData(), server.size());
    return true;
  }
  close(LockFd_);
  LockFd_ = -1;
  return false;
}

bool SingleInstance::AskRunningToRaise() {
  sockaddr_un address;
  if (!FillAddress(SocketPath_, address))
    return false;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool answered = false;
  const char request = 'R';
  if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
      write(fd, &request, 1) == 1) {
    pollfd wait{fd, POLLIN, 0};
    char answer = 0;
    answered = poll(&wait, 1, AnswerTimeoutMs) == 1 && read(fd, &answer, 1) == 1;
  }
  close(fd);
  return answered;
}

void SingleInstance::RaiseOnRequest(QWidget *Window) {
  Window_ = Window;
  sockaddr_un address;
  if (LockFd_ < 0 || !FillAddress(SocketPath_, address))
    return;
  // Holding the lock, this process owns the name: a socket file left by a
  // killed panel goes.
  unlink(address.sun_path);
  ListenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (ListenFd_ < 0)
    return;
  if (bind(ListenFd_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
      listen(ListenFd_, 4) != 0) {
    close(ListenFd_);
    ListenFd_ = -1;
    return;
  }
  Notifier_ = std::make_unique<QSocketNotifier>(ListenFd_, QSocketNotifier::Read);
  connect(Notifier_.get(), &QSocketNotifier::activated, this, &SingleInstance::OnRequest);
}

void SingleInstance::OnRequest() {
  const int fd = accept4(ListenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0)
    return;
  // A request is one byte; a client that sends nothing gets no answer.
  pollfd wait{fd, POLLIN, 0};
  char request = 0;
  if (poll(&wait, 1, 200) == 1 && read(fd, &request, 1) == 1 && Window_) {
    Window_->showNormal();
    Window_->raise();
    Window_->activateWindow();
    const char answer = 'A';
    [[maybe_unused]] ssize_t written = write(fd, &answer, 1);
  }
  close(fd);
}
