#pragma once
// A CSV file written row by row, each row whole or not at all: a row the disk
// cannot take completely (full, over the size limit, a reader gone) is cut
// back off a regular file, so that a spreadsheet never reads a plausible but
// wrong last value. Rows added to a file whose last row was torn before (a
// crash of another program, a full disk without this care) start on a line
// of their own.
//
// The file is opened without waiting: a pipe nobody reads from is refused
// at once instead of stopping the caller in open(). Writing to a pipe whose
// reader is slow waits for it, until Interrupt().

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

enum class CsvOpening {
  Append,   // a new file, or rows added to the end of an existing one
  Replace,  // an existing file is emptied first (the user agreed to it)
};

// How bytes reach the file; write(2) unless a test puts in a disk of its own.
using CsvWriteFunction = std::function<ssize_t(int Fd, const void *Data, size_t Size)>;

class CsvFile {
public:
  explicit CsvFile(CsvWriteFunction Write = {});
  ~CsvFile();
  CsvFile(const CsvFile &) = delete;
  CsvFile &operator=(const CsvFile &) = delete;

  // Opens Path and writes the Header row when the file is new or empty (an
  // empty Header writes none). False, with Error() telling why, when the
  // file cannot be opened or the header not written; the file is then closed.
  bool Open(const std::string &Path, CsvOpening Opening, const std::vector<std::string> &Header);
  // One row. False, with Error() set, when it could not be written whole;
  // the file stays open until Close.
  bool WriteRow(const std::vector<std::string> &Fields);
  // The same for a line already made, CR LF included.
  bool WriteLine(const std::string &Line);
  // Asks the disk to keep what was written (a no-op for pipes and devices).
  bool KeepOnDisk();
  // From any thread: a write waiting for a pipe's reader gives up.
  void Interrupt();
  void Close();

  bool IsOpen() const { return Fd_ >= 0; }
  // The file held nothing when it was opened (the header went in, if any).
  bool WasEmpty() const { return WasEmpty_; }
  // Why the last Open, WriteRow or KeepOnDisk failed, in English, and the
  // system's error number (0 when none).
  const std::string &Error() const { return Error_; }
  int ErrorNumber() const { return ErrorNumber_; }

private:
  bool Fail(int Error);
  bool WaitUntilWritable();
  bool EndTornRow();
  void CutBackTo(off_t Floor);

  CsvWriteFunction Write_;
  int Fd_ = -1;
  int Wake_ = -1;  // eventfd: Interrupt() makes it readable
  // The same regular file opened for reading: where the last row ends.
  int ReadFd_ = -1;
  bool Regular_ = false;
  bool WasEmpty_ = false;
  std::string Error_;
  int ErrorNumber_ = 0;
};
