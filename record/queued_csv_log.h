#pragma once
// A CSV log that never makes its caller wait: the file is opened without
// waiting (a pipe without a reader is refused at once), and rows go to the
// file on a thread of the log's own through a bounded queue. A file that
// fails, a reader that went away and a reader that stops taking rows (the
// queue full) stop the log; what stopped it is kept for the caller, who is
// told on the log's thread and asks on its own.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "record/csv_file.h"

struct CsvLogStop {
  // The system's error number; 0 when the rows were not taken in time.
  int ErrorNumber = 0;
  std::string Text;  // in English, for the error output
  bool RowsNotTaken() const { return ErrorNumber == 0; }
};

class QueuedCsvLog {
public:
  // About a minute and a half of the reading log's rows; a reader that leaves
  // that much waiting does not read.
  static constexpr size_t DefaultQueueBytes = 64 * 1024;
  // How long Close waits for the rows still queued before it gives up on a
  // reader that does not take them.
  static constexpr int CloseWaitMs = 150;

  explicit QueuedCsvLog(size_t QueueBytes = DefaultQueueBytes, CsvWriteFunction Write = {});
  ~QueuedCsvLog();
  QueuedCsvLog(const QueuedCsvLog &) = delete;
  QueuedCsvLog &operator=(const QueuedCsvLog &) = delete;

  // Opens on the caller's thread (never waiting) and starts the writer; the
  // header goes first when the file is new. False with Error() when the
  // file cannot be opened.
  bool Open(const std::string &Path, CsvOpening Opening, const std::vector<std::string> &Header);
  const std::string &Error() const { return OpenError_; }
  int ErrorNumber() const { return OpenErrorNumber_; }

  // Called once, on the writer's thread, when the log stops by itself; at
  // once when it stopped already.
  void WhenStopped(std::function<void()> Told);

  // Queues one row; false once the log has stopped.
  bool Add(const std::vector<std::string> &Fields);
  // Writes what is queued (within CloseWaitMs) and closes the file.
  void Close();

  bool IsOpen() const { return Writer_.joinable(); }
  bool Stopped() const { return Stopped_.load(); }
  // Why it stopped by itself; meaningful once Stopped().
  CsvLogStop Stop() const;
  // Rows written to the file whole, the header not counted.
  int64_t RowsWritten() const { return RowsWritten_.load(); }

private:
  void Run(std::string Header);

  const size_t QueueBytes_;
  CsvFile File_;
  std::string OpenError_;
  int OpenErrorNumber_ = 0;
  std::thread Writer_;

  mutable std::mutex Mutex_;
  std::condition_variable Wake_;
  std::condition_variable Finished_;
  std::deque<std::string> Lines_;
  size_t QueuedBytes_ = 0;
  bool Closing_ = false;
  bool Done_ = false;
  CsvLogStop Stop_;
  std::function<void()> Told_;
  std::atomic<bool> Stopped_{false};
  std::atomic<int64_t> RowsWritten_{0};
};
