// The menu "NASTAVENÍ" on the private sound server: a calibration kept in the
// settings file shows in the read-outs, and the line input chosen in the
// program is recorded; taken away it falls back to the default source with a
// sign in the window, and it is recorded again when it comes back.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/meter_view.h"

namespace {

constexpr double StartVoltageGain = 0.865, StartCurrentGain = 0.0288;
constexpr double CatchUpSeconds = 15;

// A null sink like those of the test server; returns its module's index, or -1.
int LoadSink(const QString &Name, int Rate, int Channels) {
  QProcess pactl;
  pactl.start("pactl", {"load-module", "module-null-sink", "sink_name=" + Name,
                        "rate=" + QString::number(Rate), "channels=" + QString::number(Channels),
                        "format=s16le"});
  if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
    return -1;
  bool ok = false;
  const int index = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed().toInt(&ok);
  return ok ? index : -1;
}

// A second line input, whose monitor the program can record.
int LoadSecondLine() { return LoadSink("tz4_line2", 44100, 2); }

int Loudest(const std::vector<int16_t> &Samples) {
  int loudest = 0;
  for (int16_t s : Samples)
    loudest = std::max(loudest, std::abs(int(s)));
  return loudest;
}

// The source's volume as pactl reports it, in percent of the first channel.
int SourcePercent(const QString &Source) {
  QProcess pactl;
  pactl.start("pactl", {"get-source-volume", Source});
  pactl.waitForFinished(10000);
  const QRegularExpressionMatch match = QRegularExpression(R"((\d+)%)").match(
      QString::fromUtf8(pactl.readAllStandardOutput()));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void WriteFile(const QString &Path, const QByteArray &Text) {
  QFile file(Path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Text);
}

class Settings : public ::testing::Test {
protected:
  void SetUp() override {
    REQUIRE_TEST_SOUND_SERVER();
    ResetServerVolumes();
    ASSERT_TRUE(Dir.isValid());
    Path = Dir.filePath("tz4panel.conf");
  }
  void TearDown() override {
    if (Program)
      for (const QString &message : Program->Errors())
        ADD_FAILURE() << "error box: " << message.toStdString();
    Program.reset();
    for (int module : {SecondLine, SecondOutput})
      if (module >= 0)
        Pactl({"unload-module", QString::number(module)});
  }
  void Start() {
    Program = std::make_unique<RunningProgram>(Path);
    ASSERT_TRUE(Program->Exposed());
  }
  bool Captured(const std::vector<int16_t> &Sent) {
    return FindInSent(CapturedBuffer(Program->State().InputSamples), Sent).has_value();
  }

  QTemporaryDir Dir;
  QString Path;
  int SecondLine = -1, SecondOutput = -1;
  std::unique_ptr<RunningProgram> Program;
};

}  // namespace

TEST_F(Settings, AVoltageCalibrationOfTwoReadsTwiceTheDesignedVoltage) {
  // About 188 mV as designed: clear of the read-out's rounding steps both
  // as designed (0.19 V) and calibrated (2 x 188 + 80/24 mV, 0.38 V).
  using Wave = ChannelWave;
  const std::vector<int16_t> sent =
      LineSignal({{{Wave::Sine, 10630, 100}, {Wave::Sine, 400, 1500}, 30}});
  LinePlayer player(sent);

  struct Run {
    const char *File;
    double VoltageGain;
    const char *Text;
  };
  for (const Run &run : {Run{"", StartVoltageGain, "0.19 V"},
                         Run{"[calibration]\nvoltage=2\n", 2 * StartVoltageGain, "0.38 V"}}) {
    SCOPED_TRACE(run.File);
    WriteFile(Path, run.File);
    Start();
    ASSERT_TRUE(Program->RunUntilAfterPass([&] { return Captured(sent); }, CatchUpSeconds));
    const MeterView shown = ShownMeters(Program->Window());
    EXPECT_EQ(shown, ExpectedMeters(Program->State().InputSamples, run.VoltageGain, StartCurrentGain));
    EXPECT_EQ(shown.VoltageText, run.Text);
    Program.reset();
  }
}

TEST_F(Settings, TheChosenLineInputIsRecordedFallsBackWhileGoneAndReturns) {
  SecondLine = LoadSecondLine();
  ASSERT_GE(SecondLine, 0);
  // The routing is to act on the chosen input, not on the default one.
  ASSERT_TRUE(Pactl({"set-source-volume", "tz4_line2.monitor", "50%"}));
  Start();
  TForm1 &w = Program->Window();

  using Wave = ChannelWave;
  const std::vector<int16_t> onSecond =
      LineSignal({{{Wave::Sine, 9000, 700}, {Wave::Sine, 3000, 1100}, 40}});
  const std::vector<int16_t> onDefault =
      LineSignal({{{Wave::Sine, 4000, 300}, {Wave::Sine, 12000, 900}, 60}});
  LinePlayer defaultPlayer(onDefault);
  auto secondPlayer = std::make_unique<LinePlayer>(onSecond, "tz4_line2");
  ASSERT_TRUE(Program->RunUntilAfterPass([&] { return Captured(onDefault); }, CatchUpSeconds));

  w.ChooseInputDevice("tz4_line2.monitor");
  {
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("input=tz4_line2.monitor"));
  }
  ASSERT_TRUE(Program->RunUntilAfterPass([&] { return Captured(onSecond); }, CatchUpSeconds))
      << "the chosen input is not what is recorded";
  EXPECT_EQ(ShownMeters(w), ExpectedMeters(Program->State().InputSamples, StartVoltageGain,
                                           StartCurrentGain));
  EXPECT_EQ(w.AudioIn1->DeviceInUse(), "tz4_line2.monitor");
  EXPECT_EQ(SourcePercent("tz4_line2.monitor"), 100);
  EXPECT_TRUE(w.DeviceFallbackText().isEmpty());

  // Gone: the default source is measured and the window says which.
  secondPlayer.reset();
  ASSERT_TRUE(Pactl({"unload-module", QString::number(SecondLine)}));
  SecondLine = -1;
  ASSERT_TRUE(Program->RunUntilAfterPass(
      [&] { return Captured(onDefault) && !w.DeviceFallbackText().isEmpty(); }, CatchUpSeconds));
  EXPECT_TRUE(w.DeviceFallbackText().startsWith(QStringLiteral("měří se výchozí vstup: ")))
      << w.DeviceFallbackText().toStdString();
  EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" — ") + w.DeviceFallbackText()));
  EXPECT_EQ(w.AudioIn1->DeviceInUse(), "tz4_line.monitor");
  EXPECT_EQ(ShownMeters(w), ExpectedMeters(Program->State().InputSamples, StartVoltageGain,
                                           StartCurrentGain));

  // Back: recorded again, the sign gone.
  SecondLine = LoadSecondLine();
  ASSERT_GE(SecondLine, 0);
  secondPlayer = std::make_unique<LinePlayer>(onSecond, "tz4_line2");
  ASSERT_TRUE(Program->RunUntilAfterPass(
      [&] { return Captured(onSecond) && w.DeviceFallbackText().isEmpty(); }, CatchUpSeconds));
  EXPECT_EQ(w.AudioIn1->DeviceInUse(), "tz4_line2.monitor");
  EXPECT_EQ(w.AudioIn1->ChosenDevice(), "tz4_line2.monitor");
}

TEST_F(Settings, TheChosenOutputPlaysTheToneAndTheDefaultOneFallsSilent) {
  SecondOutput = LoadSink("tz4_out2", 22050, 1);
  ASSERT_GE(SecondOutput, 0);
  Start();
  TForm1 &w = Program->Window();
  w.ChooseOutputDevice("tz4_out2");
  EXPECT_EQ(w.AudioOut1->DeviceInUse(), "tz4_out2");
  // What was queued for the old sink before the move has played out by now.
  RunEventsFor(2);
  OutputRecorder onChosen("tz4_out2.monitor"), onDefault;
  RunEventsFor(3);
  // The tone at its start-up amplitude, 3000.
  EXPECT_GT(Loudest(onChosen.Stop()), 2500);
  EXPECT_EQ(Loudest(onDefault.Stop()), 0);
  EXPECT_TRUE(w.DeviceFallbackText().isEmpty());
}
