// Soak run of the real wave input and output while the user-interface thread
// is kept as busy as the measurement cycle keeps it: an idle pass after every
// event, each pass smoothing and summing both channels' 16000 values. Reports
// the frames the input dropped and the gaps the output played.
//
// It plays into and records from the default devices, so it runs only against
// the private test server:
//   tests/device/with_test_sound_server.sh BUILD/bench/audio_soak_bench
// TZ4_SOAK_SECONDS sets the length (default 60).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"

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

// A line-input signal for the soak: the server's own sine generator playing
// into the line-input sink, unloaded again at the end.
class LineSine {
public:
  LineSine() {
    QProcess pactl;
    pactl.start("pactl", {"load-module", "module-sine", "sink=tz4_line", "frequency=1000"});
    pactl.waitForFinished();
    Module_ = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
  }
  ~LineSine() {
    if (!Module_.isEmpty())
      QProcess::execute("pactl", {"unload-module", Module_});
  }
  bool Ok() const { return !Module_.isEmpty(); }

private:
  QString Module_;
};

void AudioSoak(benchmark::State &State) {
  if (!std::getenv("TZ4_TEST_SOUND_SERVER")) {
    State.SkipWithError("run under tests/device/with_test_sound_server.sh");
    return;
  }
  const char *secondsText = std::getenv("TZ4_SOAK_SECONDS");
  const double seconds = secondsText ? std::atof(secondsText) : 60.0;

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

    AlsaPcmIn in;
    in.OnBufferFilled = [&](void *Buffer, int32_t &Size) {
      const auto *samples = static_cast<const int16_t *>(Buffer);
      for (int k = 0; k < Size / 2; ++k)
        inputSamples[k] = samples[k];
      ++inputBuffers;
      return true;
    };
    AlsaPcmOut out;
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
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer,
                       QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    application.SetOnIdle(nullptr);

    State.counters["seconds"] = seconds;
    State.counters["input_buffers"] = double(inputBuffers);
    State.counters["input_buffers_expected"] = std::floor(seconds * 44100 / 8000);
    State.counters["output_buffers"] = double(out.FilledBuffers());
    State.counters["overrun_frames"] = double(in.Overruns());
    State.counters["underruns"] = double(out.Underruns());
    State.counters["device_overruns"] = double(in.DeviceOverruns());
    State.counters["device_underruns"] = double(out.DeviceUnderruns());
    State.counters["idle_passes"] = double(idlePasses);
    State.counters["slowest_pass_ms"] = slowestPassMs;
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
