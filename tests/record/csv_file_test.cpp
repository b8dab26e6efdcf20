// The CSV file as a spreadsheet and python's csv module meet it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "record/csv_file.h"
#include "record/csv_text.h"
#include "record/local_time_text.h"
#include "record/reading_log.h"

namespace {
// Switches to a Czech locale (decimal comma), made into Dir with localedef
// where the system has none. False when neither works.
bool CzechLocale(const QTemporaryDir &Dir) {
  // setlocale returns null and changes nothing when the locale isn't installed. On success the
  // whole process stays switched after the return, so the caller has to put the old locale back.
  if (std::setlocale(LC_ALL, "cs_CZ.UTF-8"))
    return true;
  const std::string dir = Dir.path().toStdString();
  const std::string make = "localedef -i cs_CZ -f UTF-8 " + dir + "/cs_CZ.UTF-8 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    return false;
  // glibc looks in LOCPATH for compiled locales. It is set just for the one call, so later lookups
  // don't search a temporary folder.
  setenv("LOCPATH", dir.c_str(), 1);
  const bool switched = std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return switched;
}

std::string Contents(const QString &Path) {
  QFile file(Path);
  // A file that can't be opened gives a text of its own, so it isn't taken for an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}
}  // namespace

TEST(CsvText, FieldsAreQuotedOnlyWhereNeededAndNumbersKeepTheirPointInACzechLocale) {
  // A comma, a quote or a line break puts a field in quotes, and inner quotes are doubled; the
  // empty last field is left bare before the closing CRLF.
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", "two\nlines", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n");
  // A Czech locale writes 0,5; the file must not.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(CzechLocale(dir)) << "no Czech locale, and localedef could not make one";
  // A control: if printf still wrote a point, the checks below would prove nothing about the
  // locale.
  char czech[16];
  std::snprintf(czech, sizeof czech, "%.1f", 0.5);
  EXPECT_STREQ(czech, "0,5") << "the locale in force writes a decimal comma";
  EXPECT_EQ(DecimalText(0.5, 3), "0.500");
  // Negative zero loses its sign, and infinity further down becomes an empty field.
  EXPECT_EQ(DecimalText(-0.0, 2), "0.00");
  EXPECT_EQ(DecimalText(1234.56789, 6), "1234.567890");
  EXPECT_EQ(DecimalText(std::numeric_limits<double>::infinity(), 2), "");
  ReadingLogRow row;
  row.Volts = 0.4451;
  row.Amperes = 0.0359;
  EXPECT_EQ(ReadingLogFields(row)[1], "0.445100");
  // The name was copied into a std::string at the start, since later setlocale calls may overwrite
  // the buffer it came from.
  std::setlocale(LC_ALL, before.c_str());
}

TEST(CsvText, LocalTimeHasMillisecondsAndTheOffsetFromUtc) {
  const char *zone = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards zone only tells
  // whether TZ was set at all, so an unset TZ doesn't come back as an empty one.
  const std::string saved = zone ? zone : "";
  setenv("TZ", "Europe/Prague", 1);
  tzset();
  // 2026-07-01 10:00:00.007 UTC is summer time in Prague, 2026-01-01 winter.
  EXPECT_EQ(LocalIsoTime(1782900000007), "2026-07-01T12:00:00.007+02:00");
  EXPECT_EQ(LocalIsoTime(1767261600999), "2026-01-01T11:00:00.999+01:00");
  if (zone)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(CsvFile, TheHeaderGoesOnlyIntoANewFileAndRowsAreAppendedOrTheFileReplaced) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.csv").toStdString();
  const std::vector<std::string> header{"čas", "napětí [V]"};
  {
    CsvFile file;
    ASSERT_TRUE(file.Open(path, CsvOpening::Append, header)) << file.Error();
    ASSERT_TRUE(file.WriteRow({"1", "0.1"}));
    // Each row is in the file at once, before the file is closed.
    EXPECT_EQ(Contents(QString::fromStdString(path)), "čas,napětí [V]\r\n1,0.1\r\n");
  }
  {
    CsvFile file;
    ASSERT_TRUE(file.Open(path, CsvOpening::Append, header));
    ASSERT_TRUE(file.WriteRow({"2", "0.2"}));
  }
  EXPECT_EQ(Contents(QString::fromStdString(path)), "čas,napětí [V]\r\n1,0.1\r\n2,0.2\r\n");
  {
    CsvFile file;
    ASSERT_TRUE(file.Open(path, CsvOpening::Replace, header));
  }
  EXPECT_EQ(Contents(QString::fromStdString(path)), "čas,napětí [V]\r\n");
}

TEST(CsvFile, AFileThatCannotBeOpenedOrWrittenSaysWhy) {
  CsvFile file;
  EXPECT_FALSE(file.Open("/nonexistent-folder/log.csv", CsvOpening::Append, {"a"}));
  EXPECT_EQ(file.Error(), "No such file or directory");
  EXPECT_FALSE(file.IsOpen());
  // A full disk: the header cannot be written.
  EXPECT_FALSE(file.Open("/dev/full", CsvOpening::Append, {"a"}));
  // A header that can't be written also closes the file, so the same object can be opened again.
  EXPECT_EQ(file.Error(), "No space left on device");
  EXPECT_FALSE(file.IsOpen());
  // Without a header it opens, and the first row fails.
  ASSERT_TRUE(file.Open("/dev/full", CsvOpening::Append, {}));
  EXPECT_FALSE(file.WriteRow({"1"}));
  EXPECT_EQ(file.Error(), "No space left on device");
}

namespace {
// A disk that takes Room more bytes through write(2) and then refuses with
// Error, after a last partial write as a real full disk gives one.
CsvWriteFunction FillingDisk(size_t Room, int Error) {
  // Shared, so that copies of the lambda use up one allowance, and so that the lambda can change
  // it without being mutable.
  auto left = std::make_shared<size_t>(Room);
  return [left, Error](int Fd, const void *Data, size_t Size) -> ssize_t {
    if (*left == 0) {
      errno = Error;
      return -1;
    }
    // With 12 bytes left, 12 bytes of a 41-byte row are written and the call still succeeds; the
    // next call is the one refused.
    const ssize_t written = ::write(Fd, Data, std::min(Size, *left));
    if (written > 0)
      *left -= static_cast<size_t>(written);
    return written;
  };
}
}  // namespace

TEST(CsvFile, ARowTheDiskCannotTakeWholeIsCutBackAndTheFileEndsWithTheLastWholeRow) {
  const std::string header = "čas,proud [A]\r\n";  // 16 bytes in UTF-8
  const std::string row = "2026-12-17T21:41:07.224+00:00,0.1420000\r\n";
  struct Case {
    const char *Name;
    size_t Room;  // bytes the disk takes after the header
    int Error;
    size_t WholeRows;
  };
  // The row is 41 bytes. Room 53 takes it once and 12 bytes of the second; Room 122 takes two rows
  // and 40 bytes of the third, all but its line feed.
  const Case cases[] = {
      {"full inside the second row", row.size() + 12, ENOSPC, 1},
      {"full inside the first row's timestamp", 7, ENOSPC, 0},
      {"full right after a whole row", row.size(), ENOSPC, 1},
      {"over the size limit", 2 * row.size() + 40, EFBIG, 2},
      {"the reader gone", row.size() + 1, EPIPE, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const std::string path = dir.filePath("log.csv").toStdString();
    CsvFile file(FillingDisk(header.size() + c.Room, c.Error));
    ASSERT_TRUE(file.Open(path, CsvOpening::Append, {"čas", "proud [A]"}));
    size_t written = 0;
    while (file.WriteRow({"2026-12-17T21:41:07.224+00:00", "0.1420000"}))
      ++written;
    EXPECT_EQ(written, c.WholeRows);
    // Cutting the file back after the failure must not replace the error of the write.
    EXPECT_EQ(file.ErrorNumber(), c.Error);
    std::string expected = header;
    for (size_t i = 0; i < c.WholeRows; ++i)
      expected += row;
    EXPECT_EQ(Contents(QString::fromStdString(path)), expected);
  }
}

TEST(CsvFile, AFileSizeLimitOfTheSystemLeavesWholeRowsOnly) {
  // The real EFBIG, in a child: the limit and the ignored signal stay there.
  QTemporaryDir dir;
  const std::string path = dir.filePath("log.csv").toStdString();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default SIGXFSZ ends the process; ignored, it lets write fail with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // The header takes 5 bytes and each row 41: two rows end at 87, and a third would need 128.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    CsvFile file;
    if (!file.Open(path, CsvOpening::Append, {"a", "b"}))
      _exit(2);
    while (file.WriteRow({"2026-12-17T21:41:07.224+00:00", "0.1420000"})) {
    }
    // _exit skips destructors, so the child doesn't delete the temporary folder the parent still
    // reads. Status 2 means the open failed, 3 that writing stopped for another reason.
    _exit(file.ErrorNumber() == EFBIG ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failed with EFBIG";
  EXPECT_EQ(Contents(QString::fromStdString(path)),
            "a,b\r\n2026-12-17T21:41:07.224+00:00,0.1420000\r\n"
            "2026-12-17T21:41:07.224+00:00,0.1420000\r\n");
}

TEST(CsvFile, RowsAddedToATornFileStartOnALineOfTheirOwn) {
  struct Case {
    const char *Old, *Expected;
  };
  // A missing CRLF is added, a lone CR gets just its line feed, and a whole line gets nothing. The
  // torn row itself stays.
  const Case cases[] = {
      {"a,b\r\n1,0.1420", "a,b\r\n1,0.1420\r\n2,0.2\r\n"},
      {"a,b\r\n1,0.1420\r", "a,b\r\n1,0.1420\r\n2,0.2\r\n"},
      {"a,b\r\n", "a,b\r\n2,0.2\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Old);
    QTemporaryDir dir;
    const QString path = dir.filePath("log.csv");
    {
      // The inner block closes the file, and so flushes it, before CsvFile opens the same path.
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write(c.Old);
    }
    CsvFile file;
    ASSERT_TRUE(file.Open(path.toStdString(), CsvOpening::Append, {"a", "b"}));
    ASSERT_TRUE(file.WriteRow({"2", "0.2"}));
    file.Close();
    EXPECT_EQ(Contents(path), c.Expected);
  }
}
