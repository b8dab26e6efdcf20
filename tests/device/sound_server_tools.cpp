/*
 * Steers the private sound server from the test process: requests go out by pipe or signal, and
 * their completion is read back from the script's record file. The waits rest on RunEventsUntil,
 * since the player and recorder processes exchange data with the test mainly while events run.
 * AskTestServer joins the two, counting finished requests before it asks and polling afterwards.
 * The stderr capture and the RMS helper share no state with the rest.
 */
#include "tests/device/sound_server_tools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool OnTestSoundServer() { return std::getenv("TZ4_TEST_SOUND_SERVER") != nullptr; }

bool RunEventsUntil(const std::function<bool()> &Done, double Seconds) {
  QElapsedTimer clock;
  clock.start();
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (Done() || clock.elapsed() >= Seconds * 1000)
      loop.quit();
  });
  poll.start(5);
  // A condition that already holds returns without running a single event. Done is asked once more
  // after the loop, so one that comes true right at the deadline still counts.
  if (!Done())
    loop.exec();
  return Done();
}

void RunEventsFor(double Seconds) {
  RunEventsUntil([] { return false; }, Seconds);
}

bool PollUntil(const std::function<bool()> &Done, double Seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    if (clock.elapsed() > Seconds * 1000)
      return false;
    RunEventsFor(0.1);
  }
  return true;
}

namespace {

QString ControlRecordPath() { return qEnvironmentVariable("TZ4_TEST_SOUND_SERVER_LOG"); }

// A line in the script's record, with the time of day as the script writes
// it: when the test asked shows beside when the script heard and acted.
void NoteInRecord(const std::string &Text) {
  QFile record(ControlRecordPath());
  if (!record.open(QIODevice::Append))
    return;
  const QByteArray line =
      QTime::currentTime().toString("HH:mm:ss.zzz").toUtf8() + " " + QByteArray::fromStdString(Text) + "\n";
  record.write(line);
}

}  // namespace

bool AskTestSoundServer(const std::string &Request) {
  NoteInRecord(Request + ": asked by the test");
  if (const char *pipe = std::getenv("TZ4_TEST_SOUND_SERVER_REQUESTS")) {
    // The script holds the pipe open, so this open does not wait; one short
    // write is never split.
    const int fd = open(pipe, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Without a reader, O_NONBLOCK makes this open fail at once instead of hanging the test. The
    // signal below is not tried then: a set pipe variable decides the way.
    if (fd < 0)
      return false;
    const std::string line = Request + "\n";
    const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(fd);
    return written;
  }
  const char *control = std::getenv("TZ4_TEST_SOUND_SERVER_CONTROL");
  const int signal = Request == "stop" ? SIGUSR2 : SIGUSR1;
  return control && kill(static_cast<pid_t>(std::atol(control)), signal) == 0;
}

namespace {

// How many of the script's requests of this kind ("stop", "start") it has
// carried out so far; its record has a "REQUEST: done" line for each.
int RequestsDone(const char *Request) {
  QFile record(ControlRecordPath());
  if (!record.open(QIODevice::ReadOnly))
    return 0;
  // The line NoteInRecord adds, such as "stop: asked by the test", does not match "stop: done", so
  // asking does not raise the count.
  return static_cast<int>(record.readAll().count(QByteArray(Request) + ": done\n"));
}

// Signals the script and runs events until it has carried the request out
// and Answers() is Wanted, at most Seconds. The record is read every 50 ms
// (a file, no process); the server is asked only once the script is done.
::testing::AssertionResult AskTestServer(const char *Request, bool Wanted,
                                         double Seconds, const char *Failure) {
  // Taken before asking, or a quick script could finish first and its line would be counted as
  // old. With two stops already done, the wait is for a third.
  const int doneBefore = RequestsDone(Request);
  if (!AskTestSoundServer(Request))
    return ::testing::AssertionFailure() << "the test server's script cannot be reached";
  QElapsedTimer clock;
  clock.start();
  bool carriedOut = false;
  while (clock.elapsed() < Seconds * 1000) {
    // Latched: once seen, the record is not read again. Without this condition a start could pass
    // at once on a server that still answers from before.
    carriedOut = carriedOut || RequestsDone(Request) > doneBefore;
    if (carriedOut && TestSoundServerAnswers() == Wanted)
      return ::testing::AssertionSuccess();
    RunEventsFor(carriedOut ? 0.2 : 0.05);
  }
  return ::testing::AssertionFailure()
         << Failure << " (" << Seconds << " s after the script's " << Request << " was asked, "
         << (carriedOut ? "which it had done" : "which it had not done yet") << "); "
         << TestSoundServerLogs();
}

}  // namespace

::testing::AssertionResult StopTestSoundServer(double Seconds) {
  return AskTestServer("stop", false, Seconds, "the test server did not stop");
}

::testing::AssertionResult StartTestSoundServer(double Seconds) {
  return AskTestServer("start", true, Seconds, "the test server did not come back");
}

bool TestSoundServerAnswers() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (std::getenv("TZ4_TEST_PIPEWIRE") && !runtime.isEmpty() &&
      QFile::exists(runtime + "/pipewire-0"))
    return true;
  QProcess pactl;
  pactl.setStandardOutputFile(QProcess::nullDevice());
  pactl.setStandardErrorFile(QProcess::nullDevice());
  pactl.start("pactl", {"info"});
  // A pactl that cannot be started or takes over 10 s counts as no answer. The wait blocks this
  // thread's event loop, and exitCode is valid only after a normal exit.
  return pactl.waitForFinished(10000) && pactl.exitStatus() == QProcess::NormalExit &&
         pactl.exitCode() == 0;
}

std::string TestSoundServerLogs() {
  const QString record = ControlRecordPath();
  if (record.isEmpty())
    return "the test server keeps no record";
  std::string text = "the test server's record and logs:";
  const QDir folder = QFileInfo(record).dir();
  for (const QFileInfo &log : folder.entryInfoList({"*.log"}, QDir::Files, QDir::Name)) {
    QFile file(log.filePath());
    if (!file.open(QIODevice::ReadOnly))
      continue;
    // The record whole, the servers' logs by their last lines.
    QList<QByteArray> lines = file.readAll().split('\n');
    // A server log of 100 lines starts at index 60; with 10 lines the start would be -30 and is
    // raised to 0. A final newline yields an empty last piece that counts among the 40.
    const qsizetype keep = log.filePath() == record ? lines.size() : 40;
    text += "\n--- " + log.fileName().toStdString();
    for (qsizetype i = std::max<qsizetype>(0, lines.size() - keep); i < lines.size(); ++i)
      text += "\n" + lines[i].toStdString();
  }
  return text;
}

bool Pactl(const QStringList &Arguments) { return QProcess::execute("pactl", Arguments) == 0; }

std::vector<long> PactlVolumes(const char *What, const char *Device) {
  QProcess pactl;
  pactl.start("pactl", {QString("get-%1-volume").arg(What), Device});
  pactl.waitForFinished(5000);
  const QString text = QString::fromUtf8(pactl.readAllStandardOutput()).section('\n', 0, 0);
  std::vector<long> volumes;
  // Takes a number only between a colon and a slash: "front-left: 65536 / 100% / 0.00 dB,
  // front-right: 32768 / 50%" gives 65536 and 32768, passing over the percentages.
  QRegularExpression raw(R"(:\s*(\d+)\s*/)");
  for (auto m = raw.globalMatch(text); m.hasNext();)
    volumes.push_back(m.next().captured(1).toLong());
  return volumes;
}

void ResetServerVolumes() {
  Pactl({"set-source-volume", "tz4_line.monitor", "100%"});
  Pactl({"set-sink-volume", "tz4_out", "100%"});
}

LinePlayer::LinePlayer(const std::vector<int16_t> &Samples, const QString &Sink) {
  Process_.start("pacat", {"--playback", "--device=" + Sink, "--format=s16le", "--rate=44100",
                           "--channels=2", "--raw"});
  Process_.waitForStarted();
  Process_.write(reinterpret_cast<const char *>(Samples.data()),
                 static_cast<qint64>(Samples.size() * sizeof(int16_t)));
  // Samples still queued in QProcess flow out as events run; the channel closes after the last
  // one, which gives pacat its end of input.
  Process_.closeWriteChannel();
}

LinePlayer::~LinePlayer() {
  Process_.kill();
  Process_.waitForFinished();
}

OutputRecorder::OutputRecorder(const QString &Source) {
  QObject::connect(&Process_, &QProcess::readyReadStandardOutput,
                   [this] { Data_ += Process_.readAllStandardOutput(); });
  QObject::connect(&Process_, &QProcess::readyReadStandardError,
                   [this] { Log_ += Process_.readAllStandardError(); });
  // Verbose: the recorder says "Stream overrun." when the server dropped
  // sound it had not taken.
  Process_.start("parec", {"--device=" + Source, "--format=s16le", "--rate=22050",
                           "--channels=1", "--raw", "--latency-msec=20", "--verbose"});
  Process_.waitForStarted();
}

OutputRecorder::~OutputRecorder() {
  if (Process_.state() != QProcess::NotRunning) {
    Process_.kill();
    Process_.waitForFinished();
  }
}

bool OutputRecorder::WaitUntilRecording(double Seconds) {
  return RunEventsUntil([this] { return !Data_.isEmpty(); }, Seconds);
}

std::vector<int16_t> OutputRecorder::Stop() {
  Process_.terminate();
  Process_.waitForFinished();
  // Picks up what was still unread at the exit. Overruns are counted only now, when the log is
  // complete.
  Data_ += Process_.readAllStandardOutput();
  Log_ += Process_.readAllStandardError();
  Overruns_ = static_cast<int>(Log_.count("Stream overrun"));
  std::vector<int16_t> samples(Data_.size() / 2);
  std::memcpy(samples.data(), Data_.constData(), samples.size() * 2);
  return samples;
}

StderrCapture::StderrCapture() {
  std::fflush(stderr);
  FILE *file = std::tmpfile();
  // The duplicate keeps the temporary file alive past fclose, until the destructor closes it.
  File_ = dup(fileno(file));
  std::fclose(file);
  Saved_ = dup(2);
  dup2(File_, 2);
}

StderrCapture::~StderrCapture() {
  if (Saved_ >= 0) {
    std::fflush(stderr);
    dup2(Saved_, 2);
    close(Saved_);
  }
  if (File_ >= 0)
    close(File_);
}

// Puts the real stderr back before reading, so the capture ends here and Text can be called only
// once; Saved_ at -1 tells the destructor that nothing is left to restore.
std::string StderrCapture::Text() {
  std::fflush(stderr);
  dup2(Saved_, 2);
  close(Saved_);
  Saved_ = -1;
  std::string text;
  char chunk[4096];
  // Descriptor 2 shared this file's offset, which the writes left at the end.
  lseek(File_, 0, SEEK_SET);
  for (ssize_t got; (got = read(File_, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
  return text;
}

double ChannelRms(const std::vector<int16_t> &Samples, int Channel) {
  double sum = 0;
  size_t count = 0;
  // Channel 0 takes the even indexes, 1 the odd. For channel 0, {3, 10, 4, 20} gives sqrt((9 + 16)
  // / 2), about 3.54; no samples give 0.
  for (size_t i = Channel; i < Samples.size(); i += 2, ++count)
    sum += double(Samples[i]) * Samples[i];
  return count ? std::sqrt(sum / count) : 0.0;
}
