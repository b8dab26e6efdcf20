// The instrument on a bench computer without a desktop: tz4panel --headless,
// with no display in its environment, measures the line input of the private
// sound server into its log, routes the mixer while it runs and puts back
// what it found when a signal ends it. It keeps to the settings file, and
// there is one instrument per sound server.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "record/reading_log.h"
#include "tests/device/sound_server_tools.h"
#include "tests/e2e/csv_rows.h"
#include "tests/e2e/started_program.h"
#include "tests/e2e/line_tone_log.h"
#include "tests/e2e/test_server_control.h"

namespace {

constexpr int ServerFull = 65536;  // pactl's raw volume for 100 %
// Odd volumes that start-up would not leave: a quiet output, a line recorded
// at different levels left and right.
const ServerVolumes Odd = {{19661}, {26214, 31457}};
const ServerVolumes Routed = {{ServerFull}, {ServerFull, ServerFull}};

bool SetOddVolumes() {
  return Pactl({"set-sink-volume", "tz4_out", QString::number(Odd.Output[0])}) &&
         Pactl({"set-source-volume", "tz4_line.monitor", QString::number(Odd.Line[0]),
                QString::number(Odd.Line[1])}) &&
         ReadServerVolumes() == Odd;
}

// The settings file where the program looks for it in the tests'
// environment, holding Text while this lives; what was there comes back.
class SettingsFileInPlace {
public:
  explicit SettingsFileInPlace(const QByteArray &Text)
      : Path_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
              QStringLiteral("/tz4panel/tz4panel.conf")) {
    QFile earlier(Path_);
    Existed_ = earlier.open(QIODevice::ReadOnly);
    if (Existed_)
      Earlier_ = earlier.readAll();
    QDir().mkpath(QFileInfo(Path_).path());
    QFile file(Path_);
    Written_ = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Text) == Text.size();
  }
  ~SettingsFileInPlace() {
    if (!Existed_) {
      QFile::remove(Path_);
      return;
    }
    QFile file(Path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      file.write(Earlier_);
  }
  bool Written() const { return Written_; }

private:
  QString Path_;
  QByteArray Earlier_;
  bool Existed_ = false, Written_ = false;
};

}  // namespace

TEST(Headless, LogsTheModelsReadingsWithoutADisplayAndPutsTheMixerBackAtItsEnd) {
  REQUIRE_TEST_SOUND_SERVER();
  LinePlayer player(LineTone(120));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zaznam.csv"));
  const std::pair<double, double> model = LineToneReadings();
  // SIGTERM as a service manager ends it, SIGINT as Ctrl+C at a terminal.
  const std::pair<const char *, int> endings[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  size_t earlierRows = 0;
  for (const auto &[name, signal] : endings) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SetOddVolumes()) << ReadServerVolumes();

    HeadlessProgram program({QStringLiteral("--record"), path});
    ASSERT_TRUE(program.Started());
    PollUntil([&] { return ReadServerVolumes() == Routed || !program.Running(); }, 20);
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_EQ(ReadServerVolumes(), Routed) << "after start-up";
    // The first buffers of a run may hold silence from before its stream
    // ran, or the line before it was routed.
    RunEventsUntil(
        [&] { return LogRowsReadingTheLineTone(path, earlierRows) >= 10 || !program.Running(); }, 30);
    ASSERT_TRUE(program.Running()) << program.Output();
    EXPECT_GE(LogRowsReadingTheLineTone(path, earlierRows), 10u)
        << "rows with the tone's readings\n" << program.Output();

    // Generous: an end takes a fraction of a second, timed in bench/.
    ASSERT_TRUE(program.EndBySignal(signal, 10)) << "the program did not end\n" << program.Output();
    EXPECT_EQ(program.Process().exitStatus(), QProcess::NormalExit) << program.Output();
    EXPECT_EQ(program.Process().exitCode(), 0) << program.Output();
    EXPECT_EQ(ReadServerVolumes(), Odd) << "after the end: " << ReadServerVolumes();

    const auto rows = CsvRows(path);
    ASSERT_GT(rows.size(), earlierRows);
    // The header once, at the top of the file: a second run appends.
    EXPECT_EQ(rows[0], ReadingLogHeader());
    for (size_t r = std::max<size_t>(earlierRows, 1); r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), ReadingLogHeader().size()) << r;
      // Lower than the model where a buffer held silence, never higher.
      EXPECT_LT(std::stod(rows[r][1]) * 1000, model.first * 1.003) << rows[r][0];
      EXPECT_LT(std::stod(rows[r][2]) * 1000, model.second * 1.003) << rows[r][0];
    }
    earlierRows = rows.size();
  }
  ResetServerVolumes();
}

TEST(Headless, ASecondStartOnTheSameServerEndsAtOnceAndLeavesTheFirstRunning) {
  REQUIRE_TEST_SOUND_SERVER();
  LinePlayer player(LineTone(60));
  ASSERT_TRUE(SetOddVolumes()) << ReadServerVolumes();
  QTemporaryDir dir;
  const QString firstLog = dir.filePath(QStringLiteral("prvni.csv"));
  const QString secondLog = dir.filePath(QStringLiteral("druhy.csv"));

  HeadlessProgram first({QStringLiteral("--record"), firstLog});
  ASSERT_TRUE(first.Started());
  RunEventsUntil([&] { return LogRowsReadingTheLineTone(firstLog) >= 1 || !first.Running(); }, 30);
  ASSERT_TRUE(first.Running()) << first.Output();
  ASSERT_GE(LogRowsReadingTheLineTone(firstLog), 1u);
  ASSERT_TRUE(PollUntil([] { return ReadServerVolumes() == Routed; }, 20)) << ReadServerVolumes();

  HeadlessProgram second({QStringLiteral("--record"), secondLog});
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(second.WaitForEnd(15)) << "the second start did not end\n" << second.Output();
  EXPECT_EQ(second.Process().exitStatus(), QProcess::NormalExit);
  // Its log was not started: a script must not take it for done.
  EXPECT_EQ(second.Process().exitCode(), 1) << second.Output();
  EXPECT_TRUE(CsvRows(secondLog).empty());
  EXPECT_EQ(ReadServerVolumes(), Routed) << "the second start touched the mixer";

  // The first one measures on.
  const size_t before = LogRowsReadingTheLineTone(firstLog);
  EXPECT_TRUE(RunEventsUntil([&] { return LogRowsReadingTheLineTone(firstLog) >= before + 3; }, 15))
      << first.Output();
  ASSERT_TRUE(first.Running()) << first.Output();
  ASSERT_TRUE(first.EndBySignal(SIGTERM, 10)) << first.Output();
  EXPECT_EQ(first.Process().exitCode(), 0) << first.Output();
  EXPECT_EQ(ReadServerVolumes(), Odd) << ReadServerVolumes();
  ResetServerVolumes();
}

TEST(Headless, MeasuresWithTheCalibrationOfTheSettingsFile) {
  REQUIRE_TEST_SOUND_SERVER();
  ResetServerVolumes();
  LinePlayer player(LineTone(60));
  SettingsFileInPlace settings("[calibration]\nvoltage=2\n");
  ASSERT_TRUE(settings.Written());
  const MeterGains calibrated{2 * StartVoltageGain, StartCurrentGain};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zaznam.csv"));

  HeadlessProgram program({QStringLiteral("--record"), path});
  ASSERT_TRUE(program.Started());
  RunEventsUntil(
      [&] { return LogRowsReadingTheLineTone(path, 0, calibrated) >= 5 || !program.Running(); }, 30);
  ASSERT_TRUE(program.Running()) << program.Output();
  EXPECT_GE(LogRowsReadingTheLineTone(path, 0, calibrated), 5u) << program.Output();
  EXPECT_EQ(LogRowsReadingTheLineTone(path), 0u) << "rows read with the designed calibration";
  ASSERT_TRUE(program.EndBySignal(SIGTERM, 10)) << program.Output();
  EXPECT_EQ(program.Process().exitCode(), 0) << program.Output();
}
