#pragma once
// A CSV file written row by row. Each row goes to the operating system in
// one write as soon as it is made, so a crash or a kill of the program loses
// at most the row being written; a thread of the file's own then asks the
// disk to keep it (fdatasync), so that a power cut too loses no more than
// the rows of the last moment, while the caller never waits for the disk.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class CsvOpening {
  Append,   // a new file, or rows added to the end of an existing one
  Replace,  // an existing file is emptied first (the user agreed to it)
};

class CsvFile {
public:
  CsvFile() = default;
  ~CsvFile();
  CsvFile(const CsvFile &) = delete;
  CsvFile &operator=(const CsvFile &) = delete;

  // Opens Path and writes the Header row when the file is new or empty (an
  // empty Header writes none). False, with Error() telling why, when the
  // file cannot be opened or the header not written; the file is then closed.
  bool Open(const std::string &Path, CsvOpening Opening, const std::vector<std::string> &Header);
  // One row. False, with Error() set, when the write fails now or the disk
  // refused to keep an earlier one; the file stays open until Close.
  bool WriteRow(const std::vector<std::string> &Fields);
  void Close();

  bool IsOpen() const { return Fd_ >= 0; }
  // Why the last Open or WriteRow failed: the system's text of the error.
  const std::string &Error() const { return Error_; }

private:
  bool WriteAll(const std::string &Text);
  void KeepOnDisk();

  int Fd_ = -1;
  std::string Error_;
  // The thread that syncs what was written; Pending_ says there is something.
  std::thread Syncer_;
  std::mutex Mutex_;
  std::condition_variable Wake_;
  bool Pending_ = false;
  bool Stop_ = false;
  std::atomic<int> SyncError_{0};  // errno of a failed sync, 0 if none
};
