// The CSV file as a spreadsheet and python's csv module meet it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "record/csv_file.h"
#include "record/csv_text.h"
#include "record/local_time_text.h"
#include "record/reading_log.h"

namespace {
// Switches to a Czech locale (decimal comma), made into Dir with localedef
// where the system has none. False when neither works.
bool CzechLocale(const QTemporaryDir &Dir) {
  if (std::setlocale(LC_ALL, "cs_CZ.UTF-8"))
    return true;
  const std::string dir = Dir.path().toStdString();
  const std::string make = "localedef -i cs_CZ -f UTF-8 " + dir + "/cs_CZ.UTF-8 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    return false;
  setenv("LOCPATH", dir.c_str(), 1);
  const bool switched = std::setlocale(LC_ALL, "cs_CZ.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  return switched;
}

std::string Contents(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}
}  // namespace

TEST(CsvText, FieldsAreQuotedOnlyWhereNeededAndNumbersKeepTheirPointInACzechLocale) {
  EXPECT_EQ(CsvLine({"plain", "a,b", "say \"hi\"", "two\nlines", ""}),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\r\n");
  // A Czech locale writes 0,5; the file must not.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  QTemporaryDir dir;
  ASSERT_TRUE(CzechLocale(dir)) << "no Czech locale, and localedef could not make one";
  char czech[16];
  std::snprintf(czech, sizeof czech, "%.1f", 0.5);
  EXPECT_STREQ(czech, "0,5") << "the locale in force writes a decimal comma";
  EXPECT_EQ(DecimalText(0.5, 3), "0.500");
  EXPECT_EQ(DecimalText(-0.0, 2), "0.00");
  EXPECT_EQ(DecimalText(1234.56789, 6), "1234.567890");
  EXPECT_EQ(DecimalText(std::numeric_limits<double>::infinity(), 2), "");
  ReadingLogRow row;
  row.Volts = 0.4451;
  row.Amperes = 0.0359;
  EXPECT_EQ(ReadingLogFields(row)[1], "0.445100");
  std::setlocale(LC_ALL, before.c_str());
}

TEST(CsvText, LocalTimeHasMillisecondsAndTheOffsetFromUtc) {
  const char *zone = std::getenv("TZ");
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
  EXPECT_EQ(file.Error(), "No space left on device");
  EXPECT_FALSE(file.IsOpen());
  // Without a header it opens, and the first row fails.
  ASSERT_TRUE(file.Open("/dev/full", CsvOpening::Append, {}));
  EXPECT_FALSE(file.WriteRow({"1"}));
  EXPECT_EQ(file.Error(), "No space left on device");
}
