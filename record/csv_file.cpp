#include "record/csv_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "record/csv_text.h"

namespace {
std::string SystemText(int Error) { return std::strerror(Error); }
}  // namespace

CsvFile::~CsvFile() { Close(); }

bool CsvFile::Open(const std::string &Path, CsvOpening Opening,
                   const std::vector<std::string> &Header) {
  Close();
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC |
                    (Opening == CsvOpening::Replace ? O_TRUNC : O_APPEND);
  Fd_ = ::open(Path.c_str(), flags, 0666);
  if (Fd_ < 0) {
    Error_ = SystemText(errno);
    return false;
  }
  struct stat status {};
  const bool fresh = ::fstat(Fd_, &status) != 0 || status.st_size == 0;
  Stop_ = false;
  Pending_ = false;
  SyncError_.store(0);
  Syncer_ = std::thread([this] { KeepOnDisk(); });
  if (fresh && !Header.empty() && !WriteRow(Header)) {
    const std::string error = Error_;
    Close();
    Error_ = error;
    return false;
  }
  Error_.clear();
  return true;
}

bool CsvFile::WriteRow(const std::vector<std::string> &Fields) {
  if (Fd_ < 0) {
    Error_ = SystemText(EBADF);
    return false;
  }
  if (const int error = SyncError_.load(); error != 0) {
    Error_ = SystemText(error);
    return false;
  }
  if (!WriteAll(CsvLine(Fields)))
    return false;
  {
    std::lock_guard lock(Mutex_);
    Pending_ = true;
  }
  Wake_.notify_one();
  return true;
}

bool CsvFile::WriteAll(const std::string &Text) {
  const char *data = Text.data();
  size_t left = Text.size();
  while (left > 0) {
    const ssize_t written = ::write(Fd_, data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      Error_ = SystemText(errno);
      return false;
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

void CsvFile::KeepOnDisk() {
  std::unique_lock lock(Mutex_);
  for (;;) {
    Wake_.wait(lock, [this] { return Pending_ || Stop_; });
    if (!Pending_)
      return;
    Pending_ = false;
    lock.unlock();
    // A pipe or a device cannot be synced (EINVAL, EROFS): nothing is lost
    // there that a sync would keep.
    if (::fdatasync(Fd_) != 0 && errno != EINVAL && errno != EROFS && errno != EINTR)
      SyncError_.store(errno);
    lock.lock();
  }
}

void CsvFile::Close() {
  if (Syncer_.joinable()) {
    {
      std::lock_guard lock(Mutex_);
      Stop_ = true;
    }
    Wake_.notify_one();
    Syncer_.join();
  }
  if (Fd_ >= 0)
    ::close(Fd_);
  Fd_ = -1;
}
