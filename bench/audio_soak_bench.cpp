// Soak run of the real wave input and output while the user-interface thread
// is kept as busy as the measurement cycle keeps it: an idle pass after every
// event, each pass smoothing and summing both channels' 16000 values. Reports
// the frames the input dropped and the gaps the output played.
//
// It plays into and records from the default devices, so it runs only against
// the private test server:
//   tests/device/with_test_sound_server.sh BUILD/bench/audio_soak_bench
// TZ4_SOAK_SECONDS sets the length (default 60); TZ4_SOAK_PATH=server runs the
// sound-server components instead of the ALSA ones.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/process/application.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_out.h"

namespace {

constexpr int SampleCount = 16000;

// One channel's share of a measurement pass: copy it out of the interleaved
// samples, smooth it in place, keep the peak and the sum of squares.
int64_t ChannelPass(const std::vector<int32_t> &Interleaved, int Offset, int Divisor,
                    std::vector<int32_t> &Work, int32_t &Peak) {
  for (int i = 0; i < SampleCount; ++i)
    Work[i] = Interleaved[2 * i + Offset];
  int64_t sum = 0;
  Peak = 0;
  for (int i = 1; i <= SampleCount; ++i) {
    const int32_t y = (Work[i] + (Divisor - 1) * Work[i - 1]) / Divisor;
    Work[i] = y;
    Peak = std::max(Peak, std::abs(y));
    sum += int64_t(y) * y;
  }
  return sum;
}

struct ThreadUse {
  std::string Name;
  long long Wakeups = 0;  // voluntary context switches
  long long Ticks = 0;    // user plus system clock ticks
};

std::string FileText(const std::string &Path) {
  std::ifstream file(Path);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Every thread of this process by its id.
std::map<int, ThreadUse> ThreadUses() {
  std::map<int, ThreadUse> uses;
  DIR *tasks = opendir("/proc/self/task");
  if (!tasks)
    return uses;
  while (dirent *entry = readdir(tasks)) {
    if (entry->d_name[0] == '.')
      continue;
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    ThreadUse use;
    use.Name = FileText(dir + "/comm");
    if (!use.Name.empty() && use.Name.back() == '\n')
      use.Name.pop_back();
    const std::string status = FileText(dir + "/status");
    const size_t at = status.find("\nvoluntary_ctxt_switches:");
    if (at != std::string::npos)
      use.Wakeups = std::atoll(status.c_str() + at + 26);
    const std::string stat = FileText(dir + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field)
      fields >> skip;
    long long user = 0, system = 0;
    fields >> user >> system;
    use.Ticks = user + system;
    uses[std::atoi(entry->d_name)] = use;
  }
  closedir(tasks);
  return uses;
}

void PrintThreadUse(const std::map<int, ThreadUse> &Before, const std::map<int, ThreadUse> &After,
                    double Seconds) {
  const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
  std::printf("%-16s %8s %8s\n", "thread", "wake/s", "% core");
  for (const auto &[id, after] : After) {
    const auto before = Before.find(id);
    if (before == Before.end())
      continue;
    std::printf("%-16s %8.1f %8.2f\n", after.Name.c_str(),
                (after.Wakeups - before->second.Wakeups) / Seconds,
                100.0 * (after.Ticks - before->second.Ticks) / ticksPerSecond / Seconds);
  }
}

// What the server reports about the recording stream's latency.
void PrintRecordingLatency() {
  QProcess pactl;
  pactl.start("pactl", {"list", "source-outputs"});
  pactl.waitForFinished();
  for (const QString &line : QString::fromUtf8(pactl.readAllStandardOutput()).split('\n'))
    if (line.contains("Latency"))
      std::printf("%s\n", qPrintable(line.trimmed()));
}

// A line-input signal for the soak: the server's own sine generator playing
// into the line-input sink, unloaded again at the end. A server without that
// generator (PipeWire's pulse service) gets the sine from pacat instead, fed
// on the user-interface thread about half a second ahead.
class LineSine {
public:
  LineSine() {
    QProcess pactl;
    pactl.start("pactl", {"load-module", "module-sine", "sink=tz4_line", "frequency=1000"});
    pactl.waitForFinished();
    if (pactl.exitCode() == 0)
      Module_ = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    if (!Module_.isEmpty())
      return;
    Player_.start("pacat", {"--device=tz4_line", "--format=s16le", "--rate=44100", "--channels=2",
                            "--raw", "--latency-msec=100"});
    if (!Player_.waitForStarted())
      return;
    Clock_.start();
    Feed();
    QObject::connect(&Feeder_, &QTimer::timeout, [this] { Feed(); });
    Feeder_.start(100);
  }
  ~LineSine() {
    if (!Module_.isEmpty())
      QProcess::execute("pactl", {"unload-module", Module_});
    if (Player_.state() != QProcess::NotRunning) {
      Player_.kill();
      Player_.waitForFinished();
    }
  }
  bool Ok() const { return !Module_.isEmpty() || Player_.state() == QProcess::Running; }

private:
  void Feed() {
    const int64_t due = (Clock_.elapsed() + 500) * 44100 / 1000;
    QByteArray block;
    for (; Fed_ < due; ++Fed_) {
      const auto sample =
          static_cast<int16_t>(std::lrint(9830 * std::sin(2 * 3.14159265358979 * 1000 * Fed_ / 44100.0)));
      for (int channel = 0; channel < 2; ++channel)
        block.append(reinterpret_cast<const char *>(&sample), sizeof sample);
    }
    Player_.write(block);
  }

  QString Module_;
  QProcess Player_;
  QTimer Feeder_;
  QElapsedTimer Clock_;
  int64_t Fed_ = 0;
};

void AudioSoak(benchmark::State &State) {
  if (!std::getenv("TZ4_TEST_SOUND_SERVER")) {
    State.SkipWithError("run under tests/device/with_test_sound_server.sh");
    return;
  }
  const char *secondsText = std::getenv("TZ4_SOAK_SECONDS");
  const double seconds = secondsText ? std::atof(secondsText) : 60.0;
  const char *pathText = std::getenv("TZ4_SOAK_PATH");
  const bool serverPath = pathText && std::string(pathText) == "server";

  for (auto _ : State) {
    LineSine sine;
    if (!sine.Ok()) {
      State.SkipWithError("could not play a sine into the line-input sink");
      return;
    }
    std::vector<int32_t> inputSamples(44100, 0), voltage(SampleCount + 1, 0),
        current(SampleCount + 1, 0);
    int64_t inputBuffers = 0, idlePasses = 0;
    double slowestPassMs = 0;

    std::unique_ptr<TAudioIn> input;
    std::unique_ptr<TAudioOut> output;
    if (serverPath) {
      input = std::make_unique<PulseIn>();
      output = std::make_unique<PulseOut>();
    } else {
      input = std::make_unique<AlsaPcmIn>();
      output = std::make_unique<AlsaPcmOut>();
    }
    TAudioIn &in = *input;
    TAudioOut &out = *output;
    in.OnBufferFilled = [&](void *Buffer, int32_t &Size) {
      const auto *samples = static_cast<const int16_t *>(Buffer);
      for (int k = 0; k < Size / 2; ++k)
        inputSamples[k] = samples[k];
      ++inputBuffers;
      return true;
    };
    out.OnFillBuffer = [&](void *Buffer, int32_t &Size) {
      auto *samples = static_cast<int16_t *>(Buffer);
      const int n = Size / 2;
      const int32_t base = static_cast<int32_t>(n * out.FilledBuffers());
      for (int i = 0; i < n; ++i) {
        const long double t = static_cast<long double>(base + i) / out.FrameRate;
        samples[i] = static_cast<int16_t>(std::lrint(std::sin(t * 3.14159L * 2 * 50) * 3000));
      }
      return true;
    };

    TApplication application;
    application.SetOnIdle([&](QObject *, bool &Done) {
      QElapsedTimer pass;
      pass.start();
      int32_t peak = 0, unused = 0;
      benchmark::DoNotOptimize(ChannelPass(inputSamples, 0, 4, voltage, peak));
      benchmark::DoNotOptimize(ChannelPass(inputSamples, 1, 2, current, unused));
      slowestPassMs = std::max(slowestPassMs, pass.nsecsElapsed() / 1e6);
      ++idlePasses;
      Done = false;
    });

    if (!in.Start() || !out.Start()) {
      State.SkipWithError(("devices did not start: " + in.ErrorText() + " / " + out.ErrorText())
                              .c_str());
      return;
    }
    // The threads are counted from the first second on: opening the streams
    // is not what is measured.
    std::map<int, ThreadUse> threadsBefore;
    QTimer::singleShot(1000, [&] {
      threadsBefore = ThreadUses();
      PrintRecordingLatency();
    });
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer,
                       QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    PrintThreadUse(threadsBefore, ThreadUses(), seconds - 1);
    PrintRecordingLatency();
    application.SetOnIdle(nullptr);

    State.counters["seconds"] = seconds;
    State.counters["input_buffers"] = double(inputBuffers);
    State.counters["input_buffers_expected"] = std::floor(seconds * 44100 / 8000);
    State.counters["output_buffers"] = double(out.FilledBuffers());
    State.counters["overrun_frames"] = double(in.Overruns());
    State.counters["underruns"] = double(out.Underruns());
    State.counters["device_overruns"] = double(in.DeviceOverruns());
    if (const auto *alsa = dynamic_cast<const AlsaPcmOut *>(&out))
      State.counters["device_underruns"] = double(alsa->DeviceUnderruns());
    else if (const auto *server = dynamic_cast<const PulseOut *>(&out))
      State.counters["device_underruns"] = double(server->ServerUnderflows());
    State.counters["idle_passes"] = double(idlePasses);
    State.counters["slowest_pass_ms"] = slowestPassMs;
    // Closing both running streams, as the window does when it closes.
    QElapsedTimer closing;
    closing.start();
    input.reset();
    output.reset();
    State.counters["close_ms"] = closing.nsecsElapsed() / 1e6;
  }
}
BENCHMARK(AudioSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
