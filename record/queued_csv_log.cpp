/*
 * Passes CSV lines from the caller to a writer thread through a queue limited in bytes. Add
 * formats and queues a row; Run takes the whole queue at once and writes it with the mutex
 * released, so a slow file does not hold up Add. Mutex_ guards the queue, the closing flags, the
 * stop reason and the callback while the thread runs. Open starts the thread and Close joins it.
 */
#include "record/queued_csv_log.h"

#include <chrono>

#include "record/csv_text.h"

QueuedCsvLog::QueuedCsvLog(size_t QueueBytes, CsvWriteFunction Write)
    : QueueBytes_(QueueBytes), File_(std::move(Write)) {}

QueuedCsvLog::~QueuedCsvLog() { Close(); }

bool QueuedCsvLog::Open(const std::string &Path, CsvOpening Opening,
                        const std::vector<std::string> &Header) {
  Close();
  if (!File_.Open(Path, Opening, {})) {
    OpenError_ = File_.Error();
    OpenErrorNumber_ = File_.ErrorNumber();
    return false;
  }
  OpenError_.clear();
  OpenErrorNumber_ = 0;
  // No writer runs after the Close above, so this state is reset without the lock.
  Lines_.clear();
  QueuedBytes_ = 0;
  Closing_ = Done_ = false;
  Stop_ = {};
  Stopped_.store(false);
  RowsWritten_.store(0);
  Writer_ = std::thread(&QueuedCsvLog::Run, this,
                        File_.WasEmpty() && !Header.empty() ? CsvLine(Header) : std::string());
  return true;
}

void QueuedCsvLog::WhenStopped(std::function<void()> Told) {
  std::unique_lock lock(Mutex_);
  if (!Stopped_.load()) {
    Told_ = std::move(Told);
    return;
  }
  // Told runs unlocked because it may call Stop, which takes the same mutex.
  lock.unlock();
  if (Told)
    Told();
}

bool QueuedCsvLog::Add(const std::vector<std::string> &Fields) {
  if (!IsOpen() || Stopped_.load())
    return false;
  std::string line = CsvLine(Fields);
  bool full = false;
  {
    std::lock_guard lock(Mutex_);
    // Only waiting lines count, not the batch being written; a line that fills the limit exactly
    // still fits.
    full = QueuedBytes_ + line.size() > QueueBytes_;
    if (full) {
      Stop_ = {0, "the rows are not taken: the reader does not read"};
      Stopped_.store(true);
      Lines_.clear();
      QueuedBytes_ = 0;
    } else {
      QueuedBytes_ += line.size();
      Lines_.push_back(std::move(line));
    }
  }
  Wake_.notify_one();
  // The writer is stuck on the reader that does not read: it gives up and
  // tells the stop from its own thread.
  if (full)
    File_.Interrupt();
  return !full;
}

void QueuedCsvLog::Run(std::string Header) {
  bool ok = Header.empty() || File_.WriteLine(Header);
  std::deque<std::string> batch;
  std::unique_lock lock(Mutex_);
  while (ok) {
    Wake_.wait(lock, [this] { return !Lines_.empty() || Closing_ || Stopped_.load(); });
    // Closing_ alone does not end the loop: rows still queued are written first, and the empty
    // queue then ends it.
    if (Stopped_.load() || Lines_.empty())
      break;
    batch.swap(Lines_);
    QueuedBytes_ = 0;
    lock.unlock();
    for (const std::string &line : batch) {
      if (!(ok = File_.WriteLine(line)))
        break;
      RowsWritten_.fetch_add(1);
    }
    batch.clear();
    // The disk keeps each batch: a power cut loses only the last moment.
    ok = ok && File_.KeepOnDisk();
    lock.lock();
  }
  // When Add has already stopped the log, its reason stays and a write error that follows does not
  // replace it.
  if (!ok && !Stopped_.load()) {
    Stop_ = {File_.ErrorNumber(), File_.Error()};
    Stopped_.store(true);
    Lines_.clear();
    QueuedBytes_ = 0;
  }
  // Told once, whoever stopped it; not after Close, which the caller asked
  // for itself.
  std::function<void()> told = Stopped_.load() ? std::move(Told_) : nullptr;
  Done_ = true;
  Finished_.notify_all();
  lock.unlock();
  if (told)
    told();
}

void QueuedCsvLog::Close() {
  if (!Writer_.joinable())
    return;
  {
    std::unique_lock lock(Mutex_);
    Closing_ = true;
    Told_ = nullptr;
    Wake_.notify_one();
    // The wait releases the mutex, which Run needs in order to finish. Past CloseWaitMs the file
    // is interrupted before the join.
    if (!Finished_.wait_for(lock, std::chrono::milliseconds(CloseWaitMs), [this] { return Done_; })) {
      lock.unlock();
      File_.Interrupt();
    }
  }
  Writer_.join();
  File_.Close();
}

CsvLogStop QueuedCsvLog::Stop() const {
  std::lock_guard lock(Mutex_);
  return Stop_;
}
