// How late a reading comes: from the moment the last frame of a capture
// buffer was on the sound server to the end of the measurement pass that
// shows that buffer. Not part of the tests; run it against a private sound
// server, without the recorders that would set the monitor's block size:
//
//   TZ4_TEST_SERVER_KEEPERS=0 tests/device/with_test_sound_server.sh \
//     xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/reading_delay_bench [seconds]
//
// The line input gets a counter instead of a tone: every frame carries its
// own number (low 12 bits on the left, the next 12 on the right, both small
// enough never to lower the recording level), so the last frame of the
// buffer a pass shows names itself. A second recorder on the same monitor,
// asking for no shorter blocks than the program does, notes when each block
// arrives. The sink's clock runs at the nominal rate, so frame F is on the
// server at T0 + F / 44100; T0 is taken as the earliest arrival of any block
// less its frames' time, over the two seconds around each buffer (an
// underrun of the player shifts it). Prints each buffer's delay and the
// median, the smallest and the largest.

#include <QApplication>
#include <QAbstractEventDispatcher>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "audio/audio_devices.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point Time) {
  return std::chrono::duration<double>(Time.time_since_epoch()).count();
}

constexpr int FrameBytes = 4;        // stereo s16le
constexpr int BufferFrames = 8000;   // frames of one capture buffer
constexpr int CounterSpan = 1 << 24; // frames before the counter repeats (6 min)

int16_t LowPart(int64_t Frame) { return static_cast<int16_t>(Frame % 4096 - 2048); }
int16_t HighPart(int64_t Frame) { return static_cast<int16_t>(Frame / 4096 % 4096 - 2048); }
int64_t CounterOf(int32_t Left, int32_t Right) { return (Right + 2048) * 4096 + (Left + 2048); }

// Frames of the counter and when they reached the monitor.
class ArrivalLog {
public:
  void Note(int64_t LastFrame, Clock::time_point When) {
    std::lock_guard lock(Mutex_);
    Arrivals_.push_back({LastFrame, When});
  }
  // When Frame was on the server, in seconds of the steady clock.
  bool ServerTimeOf(int64_t Frame, double &When) {
    std::lock_guard lock(Mutex_);
    bool found = false;
    for (const Arrival &a : Arrivals_)
      if (std::llabs(a.LastFrame - Frame) < 2 * 44100) {
        const double start = Seconds(a.When) - a.LastFrame / 44100.0;
        When = found ? std::min(When, start) : start;
        found = true;
      }
    When += Frame / 44100.0;
    return found;
  }
private:
  struct Arrival {
    int64_t LastFrame;
    Clock::time_point When;
  };
  std::mutex Mutex_;
  std::vector<Arrival> Arrivals_;
};

// Reads the monitor in small blocks on a thread of its own, so that the
// program's user-interface thread cannot delay the time stamps.
void RecordArrivals(FILE *Recorder, ArrivalLog &Log, std::atomic<bool> &Stop) {
  std::vector<int16_t> block(4096 * 2);
  size_t have = 0;  // bytes of a partial frame kept at the start
  while (!Stop) {
    const ssize_t got = read(fileno(Recorder), reinterpret_cast<char *>(block.data()) + have,
                             block.size() * 2 - have);
    if (got <= 0)
      return;
    const Clock::time_point now = Clock::now();
    have += static_cast<size_t>(got);
    const size_t frames = have / FrameBytes;
    if (frames > 0) {
      const int64_t last = CounterOf(block[2 * (frames - 1)], block[2 * (frames - 1) + 1]);
      Log.Note(last, now);
    }
    const size_t rest = have % FrameBytes;
    std::copy_n(reinterpret_cast<char *>(block.data()) + frames * FrameBytes, rest,
                reinterpret_cast<char *>(block.data()));
    have = rest;
  }
}

}  // namespace

int main(int argc, char *argv[]) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  QApplication app(argc, argv);

  // The counter, long enough for the whole run, played through pacat.
  char path[] = "/tmp/tz4-counter.XXXXXX";
  const int fd = mkstemp(path);
  {
    std::vector<int16_t> signal;
    const int64_t frames = std::min<int64_t>(CounterSpan, int64_t{44100} * (seconds + 30));
    signal.reserve(2 * frames);
    for (int64_t f = 0; f < frames; ++f) {
      signal.push_back(LowPart(f));
      signal.push_back(HighPart(f));
    }
    if (write(fd, signal.data(), signal.size() * 2) != static_cast<ssize_t>(signal.size() * 2))
      return 1;
    close(fd);
  }
  QProcess player;
  player.start("pacat", {"--device=tz4_line", "--format=s16le", "--rate=44100", "--channels=2",
                         "--raw", "--latency-msec=200", path});
  FILE *recorder = popen("parec --device=tz4_line.monitor --format=s16le --rate=44100 "
                         "--channels=2 --raw --latency-msec=45", "r");
  if (!player.waitForStarted() || !recorder)
    return 1;
  ArrivalLog log;
  std::atomic<bool> stop{false};
  std::thread arrivals(RecordArrivals, recorder, std::ref(log), std::ref(stop));

  TApplication application;
  application.ErrorBox = [](const QString &Message) {
    std::fprintf(stderr, "error box: %s\n", qPrintable(Message));
  };
  TForm1 form(MakeSystemAudioDevices(), application);
  form.show();

  // Right after each measurement pass: a buffer not seen before is on screen
  // now.
  struct Shown {
    int64_t LastFrame;
    Clock::time_point When;
  };
  std::vector<Shown> shown;
  long long seenPass = application.IdleCount();
  const Clock::time_point measureFrom = Clock::now() + std::chrono::seconds(5);
  auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
    if (application.IdleCount() == seenPass)
      return;
    seenPass = application.IdleCount();
    const auto &samples = form.State().InputSamples;
    const int64_t last =
        CounterOf(samples[2 * (BufferFrames - 1)], samples[2 * (BufferFrames - 1) + 1]);
    const int64_t first = CounterOf(samples[0], samples[1]);
    if ((!shown.empty() && last == shown.back().LastFrame) || last - first != BufferFrames - 1)
      return;  // the same buffer again, or not the counter (silence at start)
    const Clock::time_point now = Clock::now();
    if (now >= measureFrom)
      shown.push_back({last, now});
  });
  QTimer::singleShot((seconds + 5) * 1000, &app, &QApplication::quit);
  app.exec();

  stop = true;
  player.kill();
  player.waitForFinished(2000);
  unlink(path);
  std::vector<double> delays;
  for (const Shown &b : shown) {
    double onServer;
    // The arrivals after the last buffer shown are still wanted for T0.
    if (!log.ServerTimeOf(b.LastFrame, onServer))
      continue;
    delays.push_back((Seconds(b.When) - onServer) * 1000);
    std::printf("buffer ending at frame %lld: %.1f ms\n", static_cast<long long>(b.LastFrame),
                delays.back());
  }
  if (delays.empty()) {
    std::printf("no buffer of the counter was shown\n");
    return 1;
  }
  std::vector<double> sorted = delays;
  std::sort(sorted.begin(), sorted.end());
  std::printf("reading delay over %zu buffers: median %.1f ms, least %.1f ms, most %.1f ms\n",
              sorted.size(), sorted[sorted.size() / 2], sorted.front(), sorted.back());
  // The recorder's thread blocks in its read: leave without joining it (parec
  // ends on its next write into the closed pipe).
  std::fflush(stdout);
  std::_Exit(0);
}
