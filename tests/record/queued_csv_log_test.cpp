// The reading log's file as the window uses it: never a wait on the caller's
// thread, whatever is at the other end of the path, and a stop that is told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "record/csv_text.h"
#include "record/log_sign.h"
#include "record/queued_csv_log.h"

namespace {

std::string Contents(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

// Waits for Condition, at most about ten seconds (the test's own cap).
template <typename Condition> bool Eventually(Condition Holds) {
  for (int i = 0; i < 2000; ++i) {
    if (Holds())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Holds();
}

const std::vector<std::string> Row{"2026-12-17T21:41:07.224+00:00", "0.174390", "0.1420000"};

}  // namespace

TEST(QueuedCsvLog, RowsReachTheFileInOrderAndAreCounted) {
  QTemporaryDir dir;
  const QString path = dir.filePath("log.csv");
  QueuedCsvLog log;
  ASSERT_TRUE(log.Open(path.toStdString(), CsvOpening::Append, {"a", "b"}));
  for (int i = 0; i < 100; ++i)
    ASSERT_TRUE(log.Add({std::to_string(i), "x"}));
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.RowsWritten(), 100);
  std::string expected = "a,b\r\n";
  for (int i = 0; i < 100; ++i)
    expected += std::to_string(i) + ",x\r\n";
  EXPECT_EQ(Contents(path), expected);
}

TEST(QueuedCsvLog, APipeWithoutAReaderOrWithAClosedOneStopsTheLogWithoutWaiting) {
  std::signal(SIGPIPE, SIG_IGN);
  QTemporaryDir dir;
  // A FIFO nobody reads from: refused at once instead of waiting in open().
  const std::string fifo = dir.filePath("fifo").toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  QueuedCsvLog log;
  EXPECT_FALSE(log.Open(fifo, CsvOpening::Append, {"a"}));
  EXPECT_EQ(log.ErrorNumber(), ENXIO);
  EXPECT_EQ(log.Error(), "no process reads from the pipe");

  // A pipe whose reader went away: the first row stops the log, told once.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string writeEnd = "/proc/self/fd/" + std::to_string(ends[1]);
  ASSERT_TRUE(log.Open(writeEnd, CsvOpening::Append, {"a"}));
  close(ends[0]);
  close(ends[1]);
  std::atomic<int> told{0};
  log.WhenStopped([&] { ++told; });
  log.Add(Row);
  ASSERT_TRUE(Eventually([&] { return told.load() > 0; }));
  EXPECT_TRUE(log.Stopped());
  EXPECT_EQ(log.Stop().ErrorNumber, EPIPE);
  EXPECT_FALSE(log.Add(Row));
  log.Close();
  EXPECT_EQ(told.load(), 1);
}

TEST(QueuedCsvLog, AReaderThatDoesNotReadStopsTheLogAndNeitherAddNorCloseWaitForIt) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  QueuedCsvLog log(4096);
  ASSERT_TRUE(log.Open("/proc/self/fd/" + std::to_string(ends[1]), CsvOpening::Append, {}));
  close(ends[1]);
  std::atomic<int> told{0};
  log.WhenStopped([&] { ++told; });
  // The pipe holds 64 KiB and the queue 4 KiB: the rows beyond them are
  // refused, and each Add returns (a blocked one would hang the test).
  ASSERT_TRUE(log.Add(Row));
  ASSERT_TRUE(Eventually([&] { return log.RowsWritten() > 0; }));
  int added = 0;
  while (log.Add(Row) && added < 100000)
    ++added;
  EXPECT_LT(added, 100000);
  ASSERT_TRUE(Eventually([&] { return told.load() > 0; }));
  EXPECT_TRUE(log.Stop().RowsNotTaken());
  log.Close();
  EXPECT_EQ(told.load(), 1);
  // What reached the pipe is whole rows: a row shorter than the pipe's
  // atomic size goes in whole or not at all.
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string piped;
  char buffer[4096];
  for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
    piped.append(buffer, static_cast<size_t>(got));
  close(ends[0]);
  const std::string line = CsvLine(Row);
  ASSERT_FALSE(piped.empty());
  EXPECT_EQ(piped.size() % line.size(), 0u);
  EXPECT_EQ(piped.substr(piped.size() - line.size()), line);
}

TEST(QueuedCsvLog, ACloseAskedForIsNotToldAsAStop) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  QueuedCsvLog log;
  ASSERT_TRUE(log.Open("/proc/self/fd/" + std::to_string(ends[1]), CsvOpening::Append, {}));
  close(ends[1]);
  std::atomic<int> told{0};
  log.WhenStopped([&] { ++told; });
  // More than the pipe holds: the writer waits for the reader, and Close
  // gives up on it within its bound.
  for (int i = 0; i < 2000; ++i)
    log.Add(Row);
  log.Close();
  EXPECT_EQ(told.load(), 0);
  close(ends[0]);
}

TEST(LogSign, NamesTheFileAndCountsRowsInCzech) {
  EXPECT_EQ(ReadingLogSign("x.csv", 1234), "záznam: x.csv, 1 234 řádků");
  EXPECT_EQ(RowCountText(0), "0 řádků");
  EXPECT_EQ(RowCountText(1), "1 řádek");
  EXPECT_EQ(RowCountText(3), "3 řádky");
  EXPECT_EQ(RowCountText(5), "5 řádků");
  EXPECT_EQ(RowCountText(1234567), "1 234 567 řádků");
}
