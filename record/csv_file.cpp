#include "record/csv_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "record/csv_text.h"

namespace {
// How far back a cut looks for the end of the last whole row at a time.
constexpr off_t ScanChunk = 4096;
}  // namespace

CsvFile::CsvFile(CsvWriteFunction Write)
    : Write_(Write ? std::move(Write) : CsvWriteFunction(::write)) {}

CsvFile::~CsvFile() { Close(); }

bool CsvFile::Fail(int Error) {
  ErrorNumber_ = Error;
  Error_ = std::strerror(Error);
  return false;
}

bool CsvFile::Open(const std::string &Path, CsvOpening Opening,
                   const std::vector<std::string> &Header) {
  Close();
  Error_.clear();
  ErrorNumber_ = 0;
  // Appending in both cases: every row lands at the end, also beside another
  // process logging into the same file, and a cut knows where its row began.
  // Non-blocking: open(2) of a FIFO without a reader would wait for one.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_APPEND |
                    (Opening == CsvOpening::Replace ? O_TRUNC : 0);
  Fd_ = ::open(Path.c_str(), flags, 0666);
  if (Fd_ < 0) {
    const int error = errno;
    Fail(error);
    if (error == ENXIO)
      Error_ = "no process reads from the pipe";
    return false;
  }
  Wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  struct stat status {};
  ::fstat(Fd_, &status);
  Regular_ = S_ISREG(status.st_mode);
  WasEmpty_ = !Regular_ || status.st_size == 0;
  // The file just opened, not whatever the path names by now.
  if (Regular_)
    ReadFd_ = ::open(("/proc/self/fd/" + std::to_string(Fd_)).c_str(), O_RDONLY | O_CLOEXEC);
  const bool ok = (Regular_ && !WasEmpty_ ? EndTornRow() : true) &&
                  (WasEmpty_ && !Header.empty() ? WriteRow(Header) : true);
  if (!ok) {
    const std::string error = Error_;
    const int number = ErrorNumber_;
    Close();
    Error_ = error;
    ErrorNumber_ = number;
  }
  return ok;
}

bool CsvFile::EndTornRow() {
  struct stat status {};
  char last = '\n';
  if (::fstat(Fd_, &status) != 0 || status.st_size == 0 ||
      ::pread(ReadFd_, &last, 1, status.st_size - 1) != 1 || last == '\n')
    return true;
  // The torn row stays as it was, on a line of its own: what it held is
  // not this program's to judge, and the new rows must not be glued to it.
  return WriteLine(last == '\r' ? "\n" : "\r\n");
}

bool CsvFile::WriteRow(const std::vector<std::string> &Fields) {
  return WriteLine(CsvLine(Fields));
}

bool CsvFile::WriteLine(const std::string &Line) {
  if (Fd_ < 0)
    return Fail(EBADF);
  off_t rowStart = -1;
  if (struct stat status {}; Regular_ && ::fstat(Fd_, &status) == 0)
    rowStart = status.st_size;
  size_t done = 0;
  while (done < Line.size()) {
    const ssize_t written = Write_(Fd_, Line.data() + done, Line.size() - done);
    if (written > 0) {
      done += static_cast<size_t>(written);
      continue;
    }
    // A write of nothing at all is the disk saying it is full.
    int error = written == 0 ? ENOSPC : errno;
    if (error == EINTR)
      continue;
    if (error == EAGAIN || error == EWOULDBLOCK) {
      if (WaitUntilWritable())
        continue;
      error = ECANCELED;
    }
    if (done > 0 && rowStart >= 0)
      CutBackTo(rowStart);
    return Fail(error);
  }
  return true;
}

void CsvFile::CutBackTo(off_t Floor) {
  struct stat status {};
  if (::fstat(Fd_, &status) != 0)
    return;
  // The end of the last whole row, not below where this row began: another
  // process appending to the same file may have finished a row meanwhile.
  off_t end = status.st_size;
  off_t keep = Floor;
  char chunk[ScanChunk];
  while (end > Floor) {
    const off_t from = std::max(Floor, end - ScanChunk);
    const ssize_t got = ::pread(ReadFd_, chunk, static_cast<size_t>(end - from), from);
    if (got <= 0)
      break;
    const char *found = static_cast<const char *>(::memrchr(chunk, '\n', static_cast<size_t>(got)));
    if (found) {
      keep = from + (found - chunk) + 1;
      break;
    }
    end = from;
  }
  // Should the cut fail too, the next start on this file puts its rows on
  // a line of their own.
  (void)::ftruncate(Fd_, keep);
}

bool CsvFile::WaitUntilWritable() {
  pollfd fds[2] = {{Fd_, POLLOUT, 0}, {Wake_, POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, Wake_ >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      return false;
    if (fds[1].revents & POLLIN)
      return false;
    // Writable, or the reader gone: the next write tells which.
    return true;
  }
}

void CsvFile::Interrupt() {
  if (Wake_ < 0)
    return;
  const uint64_t one = 1;
  (void)!::write(Wake_, &one, sizeof one);
}

bool CsvFile::KeepOnDisk() {
  // A pipe or a device cannot be synced: nothing is lost there that a sync
  // would keep.
  if (Fd_ < 0 || !Regular_)
    return true;
  while (::fdatasync(Fd_) != 0) {
    if (errno == EINTR)
      continue;
    if (errno == EINVAL || errno == EROFS)
      return true;
    return Fail(errno);
  }
  return true;
}

void CsvFile::Close() {
  if (Fd_ >= 0)
    ::close(Fd_);
  if (Wake_ >= 0)
    ::close(Wake_);
  if (ReadFd_ >= 0)
    ::close(ReadFd_);
  Fd_ = Wake_ = ReadFd_ = -1;
}
