// Keeping what was measured, on the private sound servers: the reading log's
// rows are the read-outs of each measured buffer, a log whose file cannot
// take more stops with a message while the measurement goes on, and a sweep
// whose tone is looped from the output into the line input gives one point
// per step, each from that step's own tone.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>
#include <csignal>
#include <sstream>

#include "app/plot/sweep_plot_window.h"
#include "app/plot/sweep_table_model.h"
#include "record/reading_log.h"
#include "tests/e2e/csv_rows.h"
#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/menu_choice.h"
#include "tests/e2e/model_readings.h"

namespace {

std::string Fixed(double Value, int Decimals) {
  std::ostringstream text;
  text.setf(std::ios::fixed);
  text.precision(Decimals);
  text << Value;
  return text.str();
}

}  // namespace

using ReadingLog = LiveProgram;

TEST_F(ReadingLog, EachMeasuredBufferGivesOneRowWithItsReadOutsAndTheTone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zaznam.csv"));
  // An existing file is added to, its header not written again.
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier,rows\r\n");
  }
  LinePlayer player(LineSignal({{{ChannelWave::Sine, 9000, 1003}, {ChannelWave::Sine, 5000, 1503}, 10}}));
  ASSERT_TRUE(W().StartReadingLog(path, true));
  EXPECT_EQ(W().ReadingLogItem->Caption(), QStringLiteral("&zastavit záznam"));

  // The read-outs of each measurement pass, in order, whenever they changed:
  // a new buffer changes them (the signal's buffers differ in their phase).
  std::vector<std::pair<std::string, std::string>> shown;
  P().RunUntilAfterPass(
      [&] {
        const std::pair<std::string, std::string> now{Fixed(S().VoltageValue / 1000, 6),
                                                      Fixed(S().CurrentValue / 1000, 7)};
        if (shown.empty() || shown.back() != now)
          shown.push_back(now);
        return false;
      },
      4);
  W().StopReadingLog();
  EXPECT_EQ(W().ReadingLogItem->Caption(), QStringLiteral("&záznam do souboru…"));

  const auto rows = CsvRows(path);
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"earlier", "rows"}));
  std::vector<std::pair<std::string, std::string>> logged;
  size_t withTone = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), ReadingLogHeader().size()) << r;
    EXPECT_EQ(rows[r][0].size(), std::string("2026-12-15T16:05:33.084+00:00").size()) << rows[r][0];
    if (logged.empty() || logged.back() != std::pair{rows[r][1], rows[r][2]})
      logged.emplace_back(rows[r][1], rows[r][2]);
    // The start tone, 50 Hz at 0.10 V, was playing throughout; a row is
    // without it only where its buffer heard a gap in the tone (the output
    // running dry on a loaded machine) or came before the timing was known.
    if (!rows[r][3].empty()) {
      ++withTone;
      EXPECT_EQ(rows[r][3], "50") << r;
      // The read-out's own value, 3000 / 22 × 0.21 × 3.5 mV, before its
      // rounding to 0.10 V for display.
      EXPECT_EQ(rows[r][4], "0.100227") << r;
    }
    EXPECT_EQ(rows[r][5], "0") << r;
  }
  EXPECT_GE(withTone, rows.size() / 2) << "the output ran dry " << W().AudioOut1->Underruns() << " times";
  // The first pass's read-outs may come from before the log began.
  if (!shown.empty() && !logged.empty() && shown.front() != logged.front())
    shown.erase(shown.begin());
  EXPECT_EQ(logged, shown);
}

TEST_F(ReadingLog, AFileThatTakesNoMoreStopsTheLogWithAMessageAndMeasuringGoesOn) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zaznam.csv"));
  // The disk is full for this file once it holds 1 KiB: the header and a
  // dozen rows fit. Writes beyond fail (EFBIG) instead of ending the process.
  // The player starts first: it is a process of its own, and should not
  // inherit the limit.
  LinePlayer player(LineSignal({{{ChannelWave::Sine, 9000, 1003}, {ChannelWave::Sine, 5000, 1503}, 12}}));
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  StderrCapture stderrText;
  ASSERT_TRUE(W().StartReadingLog(path, false));
  const bool stopped = P().RunUntilAfterPass([&] { return !W().ReadingLogRunning(); }, 8);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_TRUE(stopped);

  const std::vector<QString> messages = P().TakeErrors();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Záznam do souboru „%1“ byl zastaven: ").arg(path)))
      << messages[0].toStdString();
  EXPECT_NE(stderrText.Text().find("tz4panel: the log file " + path.toStdString() + " was stopped: File too large"),
            std::string::npos);
  EXPECT_EQ(W().ReadingLogItem->Caption(), QStringLiteral("&záznam do souboru…"));
  // Whole rows up to the limit, the last one complete.
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  EXPECT_GE(kept.size(), 1024 - 200);
  EXPECT_TRUE(kept.endsWith("\r\n"));

  // The measurement goes on: new buffers keep arriving and are measured.
  const std::array<int32_t, 44100> last = S().InputSamples;
  EXPECT_TRUE(P().RunUntilAfterPass([&] { return S().InputSamples != last && S().VoltageValue > 100; }, 5));
  EXPECT_TRUE(P().TakeErrors().empty());
}

// The program as started for an unattended run: tz4panel --record FILE logs
// from the start, and a second run adds to the same file.
TEST(RecordOption, LogsFromTheStartAndASecondRunAppendsWithoutASecondHeader) {
  REQUIRE_TEST_SOUND_SERVER();
  ResetServerVolumes();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("zaznam.csv"));
  LinePlayer player(LineSignal({{{ChannelWave::Sine, 9000, 1003}, {ChannelWave::Sine, 5000, 1503}, 30}}));
  const auto lines = [&] { return CsvRowsSoFar(path).size(); };
  for (const size_t until : {8u, 16u}) {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(TZ4_PANEL_BINARY, {QStringLiteral("--record"), path});
    ASSERT_TRUE(program.waitForStarted(5000));
    EXPECT_TRUE(RunEventsUntil([&] { return lines() >= until; }, 15)) << lines() << " lines";
    program.terminate();  // SIGTERM, as a session's end sends it
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
  }
  const auto rows = CsvRows(path);
  ASSERT_GE(rows.size(), 16u);
  EXPECT_EQ(rows[0][0], "čas");
  const auto model = ModelReadings(9000, 1003, 5000, 1503);
  int headers = 0, signal = 0;
  for (const auto &row : rows) {
    ASSERT_EQ(row.size(), ReadingLogHeader().size());
    headers += row[0] == "čas";
    if (row[0] == "čas")
      continue;
    // The voltmeter and the ammeter as the model has them for the line
    // signal; the first buffers of a run may hold silence from before the
    // stream ran, and read lower, never higher.
    const double volts = std::stod(row[1]) * 1000, amps = std::stod(row[2]) * 1000;
    EXPECT_LT(volts, model.first * 1.003) << row[0];
    EXPECT_LT(amps, model.second * 1.003) << row[0];
    signal += std::abs(volts - model.first) < model.first * 0.003 &&
              std::abs(amps - model.second) < model.second * 0.003;
    EXPECT_EQ(row[5], "0");
  }
  EXPECT_EQ(headers, 1);
  EXPECT_GE(signal, 10) << "rows with the line signal's readings";
}

// The output sink's monitor as the line input: the program measures its own
// tone on both channels.
class SweepLoop : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
    ASSERT_TRUE(Pactl({"set-default-source", "tz4_out.monitor"}));
    Program = std::make_unique<RunningProgram>();
    ASSERT_TRUE(Program->Exposed());
  }
  void TearDown() override {
    if (Program)
      for (const QString &message : Program->Errors())
        ADD_FAILURE() << "error box: " << message.toStdString();
    Program.reset();
    if (OnTestSoundServer())
      Pactl({"set-default-source", "tz4_line.monitor"});
  }
  TForm1 &W() { return Program->Window(); }
  void TypeSweep(const char *Start, const char *End, const char *Step) {
    ASSERT_TRUE(ChooseFromMenu(*W().MainMenu1, *W().mixnpult1, *W().automat1));
    const std::pair<TEdit *, const char *> entries[] = {
        {W().Edit206, Start}, {W().Edit216, End}, {W().Edit223, Step}, {W().Edit222, "1"}};
    for (const auto &[box, text] : entries) {
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, text);
    }
  }
  void SweepGivesOnePointPerStepFromItsOwnTone();
  std::unique_ptr<RunningProgram> Program;
};

TEST_F(SweepLoop, EachStepGivesOnePointFromItsOwnToneAndTheExportHasOneRowPerStep) {
  SweepGivesOnePointPerStepFromItsOwnTone();
}

void SweepLoop::SweepGivesOnePointPerStepFromItsOwnTone() {
  // A loud tone (peak 25000, below the level switch) makes the voltmeter's
  // smoothing show: its reading falls by 2 to 4 % from one step to the next,
  // so a buffer that heard the previous step's tone moves a point out of
  // tolerance.
  W().TrackBar1->SetPosition(250);
  TypeSweep("200", "950", "250");
  QTest::mouseClick(W().Button203, Qt::LeftButton);
  ASSERT_NE(W().SweepPlot(), nullptr);
  EXPECT_TRUE(W().SweepPlot()->isVisible());
  ASSERT_TRUE(Program->RunUntilAfterPass([&] { return Program->State().SweepRunning == 0; }, 10));
  // The last step is measured for one interval too.
  const auto &points = W().SweepPlot()->Points();
  Program->RunUntilAfterPass([&] { return points.size() == 4 && points.back().Buffers >= 3; }, 4);

  const int frequencies[] = {200, 450, 700, 950};
  ASSERT_EQ(points.size(), 4u);
  std::vector<std::pair<double, double>> model;
  for (const int f : frequencies)
    model.push_back(ModelReadings(25000, f));
  for (size_t k = 1; k < model.size(); ++k)
    ASSERT_GT(model[k - 1].first / model[k].first, 1.015) << "steps the test cannot tell apart";

  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("rozmitani.csv"));
  const QString png = dir.filePath(QStringLiteral("rozmitani.png"));
  ASSERT_TRUE(W().SweepPlot()->ExportCsv(csv));
  ASSERT_TRUE(W().SweepPlot()->ExportPng(png));
  EXPECT_GT(QFileInfo(png).size(), 1000);
  // For a look by a person: the exports and the screen with both windows.
  if (const char *keep = std::getenv("TZ4_KEEP_SWEEP_EXPORT")) {
    const QString base = QString::fromLocal8Bit(keep);
    QFile::copy(csv, base + ".csv");
    QFile::copy(png, base + ".png");
    W().SweepPlot()->move(W().frameGeometry().right() + 8, 0);
    Program->RunUntilAfterPass([] { return false; }, 1);
    QProcess::execute(QStringLiteral("import"), {"-window", "root", base + "-screen.png"});
  }

  const auto rows = CsvRows(csv);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], SweepTableHeader());
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(frequencies[k]);
    const auto &row = rows[k + 1];
    ASSERT_EQ(row.size(), 13u);
    EXPECT_EQ(row[0], std::to_string(frequencies[k]));
    // A one-second step holds three to five clean buffers; a gap in the
    // tone (the output ran dry on a loaded machine) spoils those that heard it.
    EXPECT_GE(points[k].Buffers, 1) << "the output ran dry " << W().AudioOut1->Underruns() << " times";
    if (!points[k].Measured())
      continue;
    // The meters' readings, with their smoothing.
    const double volts = std::stod(row[10]) * 1000, amps = std::stod(row[11]) * 1000;
    // Within 0.3 % of the model: the server's resampling from the output's
    // 22050 frames/s to the input's 44100 and the buffer's phase move a
    // reading by less than 0.05 %; one buffer of the neighbouring step's
    // tone among the point's few moves it by 0.4 % or more.
    EXPECT_NEAR(volts, model[k].first, model[k].first * 0.003);
    EXPECT_NEAR(amps, model[k].second, model[k].second * 0.003);
    // |Z| from the phasors U1 / I1 where the buffers had them, else from the
    // meters.
    if (row[12] == SweepOhmsFromMetersNote) {
      EXPECT_NEAR(std::stod(row[5]), volts / amps, volts / amps * 1e-3);
    } else {
      EXPECT_EQ(row[12], "");
      const double z = std::stod(row[2]) / std::stod(row[3]);
      EXPECT_NEAR(std::stod(row[5]), z, z * 1e-3);
    }
  }
}

TEST_F(SweepLoop, AStepStoppedBeforeAnyBufferHeardItAloneHasNoPoint) {
  // Settled first: the streams' timing known, the first buffers measured.
  Program->RunUntilAfterPass([] { return false; }, 1.5);
  TypeSweep("200", "950", "250");
  QTest::mouseClick(W().Button203, Qt::LeftButton);
  // Stopped in the same moment as the first step is set: at most one output
  // buffer carries 450 Hz as a step, too short for a recorded buffer to lie
  // wholly inside it. The 450 Hz that goes on sounding after the stop is no
  // longer the sweep's.
  ASSERT_TRUE(Program->RunUntilAfterPass([&] {
    if (Program->State().SweepTicks != 1)
      return false;
    QTest::mouseClick(W().Button203, Qt::LeftButton);
    return true;
  }, 5));
  EXPECT_EQ(Program->State().SweepRunning, 0);
  Program->RunUntilAfterPass([] { return false; }, 2.5);

  const auto &points = W().SweepPlot()->Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].FrequencyHz, 450);
  EXPECT_EQ(points[1].Buffers, 0);
  const QAbstractItemModel *table = W().SweepPlot()->Table()->model();
  EXPECT_EQ(table->data(table->index(1, SweepTableModel::Note)).toString(),
            QStringLiteral("bez měření"));

  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("rozmitani.csv"));
  ASSERT_TRUE(W().SweepPlot()->ExportCsv(csv));
  const auto rows = CsvRows(csv);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"450", "", "", "", "", "", "", "", "", "", "",
                                               "", "bez měření"}));
}
