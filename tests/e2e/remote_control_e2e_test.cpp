// Remote control with the clients people have: PyVISA (pure-Python backend)
// and lxi-tools, against the real program on the private sound server with a
// tone on the line input. What the clients read is what the meters measure;
// what they set is played by the output and shown by the window.
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>

#include "tests/e2e/started_program.h"
#include "tests/e2e/line_signal.h"
#include "tests/e2e/line_tone_log.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/tone_recording.h"

namespace {

constexpr int OutputRate = 22050;  // frames/s of the output sink
constexpr int OutputCap = 1 << 16;  // bytes of a client's output kept

// A loopback port nothing listens on now.
quint16 FreePort() {
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Runs a client to its end while the program's event loop goes on; Watch is
// called on every turn meanwhile. Returns its standard output (capped), or
// fails the test when it did not end well.
QString RunClient(const QString &Program, const QStringList &Arguments, double Seconds,
                  const std::function<void()> &Watch = [] {}) {
  QProcess client;
  QByteArray output, errors;
  QObject::connect(&client, &QProcess::readyReadStandardOutput, [&] {
    output += client.readAllStandardOutput();
    output.truncate(OutputCap);
  });
  QObject::connect(&client, &QProcess::readyReadStandardError, [&] {
    errors += client.readAllStandardError();
    errors.truncate(OutputCap);
  });
  client.start(Program, Arguments);
  const bool ended = RunEventsUntil(
      [&] {
        Watch();
        return client.state() == QProcess::NotRunning;
      },
      Seconds);
  if (!ended) {
    client.kill();
    client.waitForFinished(5000);
  }
  EXPECT_TRUE(ended) << Program.toStdString() << " did not end";
  EXPECT_EQ(client.exitCode(), 0) << Program.toStdString() << ": " << errors.toStdString();
  output += client.readAllStandardOutput();
  return QString::fromUtf8(output);
}

// The frequency of a steady tone at OutputRate, from its rising zero
// crossings (a sine of the generator's amplitude has no noise to fake one).
double ToneHertz(const std::vector<int16_t> &Samples) {
  std::vector<size_t> rising;
  for (size_t i = 1; i < Samples.size(); ++i)
    if (Samples[i - 1] < 0 && Samples[i] >= 0)
      rising.push_back(i);
  if (rising.size() < 2)
    return 0;
  return (rising.size() - 1) * double(OutputRate) / double(rising.back() - rising.front());
}

// Whether something listens on the loopback port now.
bool Listens(quint16 Port) {
  QTcpSocket probe;
  probe.connectToHost(QHostAddress::LocalHost, Port);
  return probe.waitForConnected(200);
}

// The answers of pyvisa_client.py by command.
std::map<QString, QString> Answers(const QString &Output) {
  std::map<QString, QString> answers;
  for (const QString &line : Output.split('\n', Qt::SkipEmptyParts)) {
    const qsizetype tab = line.indexOf('\t');
    if (tab > 0)
      answers[line.left(tab)] = line.mid(tab + 1);
  }
  return answers;
}

}  // namespace

class RemoteClients : public LiveProgram {
protected:
  bool PlayBuffers(int Buffers) {
    const int64_t target = W().AudioOut1->FilledBuffers() + Buffers;
    return RunEventsUntil([&] { return W().AudioOut1->FilledBuffers() >= target; }, 10);
  }
};

TEST_F(RemoteClients, PyVisaReadsTheMetersAndItsFrequencyIsPlayedAndShown) {
  using Wave = ChannelWave;
  const std::vector<int16_t> sent =
      LineSignal({{{Wave::Sine, 12000, 1000}, {Wave::Sine, 9000, 1000}, 60}});
  LinePlayer player(sent);
  ASSERT_TRUE(P().RunUntilAfterPass(
      [&] { return FindInSent(CapturedBuffer(S().InputSamples), sent).has_value(); }, 15));
  ASSERT_TRUE(W().StartRemoteControl(0));
  const QString port = QString::number(W().RemoteControlPort());
  OutputRecorder recorder;
  ASSERT_TRUE(PlayBuffers(6));

  bool signOfOneClient = false;
  const QString output = RunClient(
      "/usr/bin/python3",
      {TZ4_SOURCE_DIR "/tests/e2e/pyvisa_client.py", port, "*IDN?", "MEAS:VOLT:AC?",
       "MEAS:CURR:AC?", "SOUR:FREQ 440", "BOGUS", "SYST:ERR?"},
      60, [&] {
        signOfOneClient = signOfOneClient ||
                          W().windowTitle().endsWith("dálkové ovládání: port " + port + ", 1 klient");
      });
  std::map<QString, QString> answers = Answers(output);
  EXPECT_TRUE(answers["*IDN?"].startsWith("TZ4,tz4panel,0,")) << output.toStdString();
  const double volts = answers["MEAS:VOLT:AC?"].toDouble();
  const double amperes = answers["MEAS:CURR:AC?"].toDouble();
  EXPECT_TRUE(volts >= 0.190 && volts <= 0.191) << output.toStdString();
  EXPECT_TRUE(amperes >= 0.1270 && amperes <= 0.1271) << output.toStdString();
  EXPECT_TRUE(answers["SYST:ERR?"].startsWith("-113,")) << output.toStdString();
  EXPECT_TRUE(signOfOneClient) << "the caption never counted the client";

  EXPECT_EQ(W().ToneFrequency, 440);
  EXPECT_EQ(W().Panel5->Caption(), "440 Hz");
  EXPECT_EQ(W().Panel18->Caption(), "frekvence [440Hz]");
  // About 1.5 s of output after the command; its last half second is heard.
  ASSERT_TRUE(PlayBuffers(8));
  const std::vector<int16_t> heard = WithoutSilences(recorder.Stop()).Samples;
  ASSERT_GE(heard.size(), static_cast<size_t>(OutputRate));
  const double hertz = ToneHertz({heard.end() - OutputRate / 2, heard.end()});
  EXPECT_NEAR(hertz, 440, 440 * 0.02) << "the output's last half second";
}

// The program as started from a shell: --remote=PORT on its command line,
// asked by lxi over raw TCP, then ended by SIGTERM as a service manager does.
TEST(RemoteClientsOfTheProgram, LxiAsksTheProgramStartedWithTheRemoteOption) {
  REQUIRE_TEST_SOUND_SERVER();
  const quint16 port = FreePort();
  ASSERT_NE(port, 0);
  StartedProgram program({QStringLiteral("--remote=%1").arg(port)});
  ASSERT_TRUE(program.Started());
  const bool listening = RunEventsUntil([&] { return Listens(port); }, 20);

  QString answer;
  if (listening)
    answer = RunClient("lxi", {"scpi", "-a", "127.0.0.1", "-p", QString::number(port), "-r",
                               "*IDN?"},
                       30);
  ::kill(static_cast<pid_t>(program.Pid()), SIGTERM);
  if (!program.Process().waitForFinished(10000)) {
    program.Process().kill();
    program.Process().waitForFinished(5000);
  }
  ASSERT_TRUE(listening) << "nothing listens on port " << port << "; program output: "
                         << program.Output();
  EXPECT_TRUE(answer.trimmed().startsWith("TZ4,tz4panel,0,")) << answer.toStdString();
  EXPECT_EQ(program.Process().exitCode(), 0) << program.Output();
}

// The instrument with no display at all, driven by a script alone: what
// PyVISA reads is what the meters' model gives for the tone on the line
// input, and the frequency it sets is what the output sink plays. The log
// shows when the program measures the tone, so that the next buffer a query
// waits for holds it too.
TEST(RemoteClientsOfTheProgram, PyVisaDrivesTheProgramWithoutADisplay) {
  REQUIRE_TEST_SOUND_SERVER();
  ResetServerVolumes();
  LinePlayer player(LineTone(120));
  const quint16 port = FreePort();
  ASSERT_NE(port, 0);
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("zaznam.csv"));
  HeadlessProgram program({QStringLiteral("--remote=%1").arg(port), QStringLiteral("--record"), log});
  ASSERT_TRUE(program.Started());
  RunEventsUntil([&] { return LogRowsReadingTheLineTone(log) >= 1 || !program.Running(); }, 30);
  ASSERT_TRUE(program.Running()) << program.Output();
  ASSERT_GE(LogRowsReadingTheLineTone(log), 1u) << "no buffer with the tone's readings";
  ASSERT_TRUE(RunEventsUntil([&] { return Listens(port); }, 20))
      << "nothing listens on port " << port << "\n" << program.Output();
  OutputRecorder recorder;
  ASSERT_TRUE(recorder.WaitUntilRecording());

  const QString output = RunClient(
      "/usr/bin/python3",
      {TZ4_SOURCE_DIR "/tests/e2e/pyvisa_client.py", QString::number(port), "*IDN?",
       "MEAS:VOLT:AC?", "MEAS:CURR:AC?", "SOUR:FREQ 440", "SOUR:FREQ?"},
      60);
  std::map<QString, QString> answers = Answers(output);
  EXPECT_TRUE(answers["*IDN?"].startsWith("TZ4,tz4panel,0,")) << output.toStdString();
  EXPECT_TRUE(ReadsTheLineTone(answers["MEAS:VOLT:AC?"].toDouble() * 1000,
                               answers["MEAS:CURR:AC?"].toDouble() * 1000))
      << output.toStdString() << "model: " << LineToneReadings().first << " mV, "
      << LineToneReadings().second << " mA";
  // Answered after the setting: the generator has taken it.
  EXPECT_EQ(answers["SOUR:FREQ?"].toDouble(), 440) << output.toStdString();

  // What was queued before the setting (the program's buffers and the
  // server's, about a second of sound) plays first; three seconds on, the
  // last half second heard is the new tone.
  RunEventsFor(3);
  const std::vector<int16_t> heard = WithoutSilences(recorder.Stop()).Samples;
  ASSERT_GE(heard.size(), static_cast<size_t>(OutputRate));
  EXPECT_NEAR(ToneHertz({heard.end() - OutputRate / 2, heard.end()}), 440, 440 * 0.02)
      << "the output's last half second";

  ASSERT_TRUE(program.Running()) << program.Output();
  ASSERT_TRUE(program.EndBySignal(SIGTERM, 10)) << "the program did not end\n" << program.Output();
  EXPECT_EQ(program.Process().exitCode(), 0) << program.Output();
}
