// Soak run: the real window on the real sound devices for a long while, with
// a signal on the line input, the frequency sweep cycling and the display
// modes switched now and then. Reports overruns, underruns, resident memory
// at the start and the end, and processor use.
//
//   tz4_soak [minutes]       (scripts/soak runs it against a private server)

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "app/process/application.h"
#include "app/controls/controls.h"
#include "app/window/main_window.h"

namespace {

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Feeds a steady stereo signal into the line-input sink through pacat: a
// 1 kHz sine, left louder than right, in half-second blocks.
class LineSignal {
public:
  LineSignal() {
    process_.start("pacat", {"--device=tz4_line", "--format=s16le", "--rate=44100", "--channels=2",
                             "--raw", "--latency-msec=200"});
    timer_.setInterval(250);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Feed(); });
    timer_.start();
    Feed();
    Feed();
  }
  ~LineSignal() {
    process_.closeWriteChannel();
    process_.kill();
    process_.waitForFinished(2000);
  }

private:
  void Feed() {
    // Keep about a second queued ahead of the sink.
    if (process_.bytesToWrite() > 44100 * 4)
      return;
    std::vector<int16_t> block(22050 * 2);
    for (size_t i = 0; i < block.size() / 2; ++i, ++frame_) {
      const double phase = 2 * M_PI * 1000.0 * frame_ / 44100.0;
      block[2 * i] = static_cast<int16_t>(12000 * std::sin(phase));
      block[2 * i + 1] = static_cast<int16_t>(5000 * std::sin(phase));
    }
    process_.write(reinterpret_cast<const char *>(block.data()),
                   static_cast<qint64>(block.size() * sizeof(int16_t)));
  }
  QProcess process_;
  QTimer timer_;
  long long frame_ = 0;
};

}  // namespace

int main(int argc, char *argv[]) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
  QApplication app(argc, argv);
  InstallFontSubstitutes();
  TApplication application;
  int errors = 0;
  application.ErrorBox = [&](const QString &Message) {
    ++errors;
    std::fprintf(stderr, "error box: %s\n", qPrintable(Message));
  };
  TForm1 form(MakeSystemAudioDevices(), application);
  form.show();
  LineSignal signal;

  // The sweep cycles 100 to 400 Hz in steps of 10, one a second, and starts
  // again when it ends.
  form.automat1->Action()->trigger();
  form.Edit206->SetText("100");
  form.Edit216->SetText("400");
  form.Edit223->SetText("10");
  form.Edit222->SetText("1");
  QTimer sweepKeeper;
  QObject::connect(&sweepKeeper, &QTimer::timeout, [&] {
    if (form.State().SweepRunning == 0)
      form.Button203->click();
  });
  sweepKeeper.start(500);

  // Every 20 s the next display command from the menu.
  const std::vector<TMenuItem *> commands = {
      form.rukovstejnosmrnvoltmetr1,          form.digitlnstdavamprmetr50Hz1,
      form.digitlnvoltmetrstdavhozdroje50Hz1, form.rukovstdavvoltmetr1,
      form.rukovstejnosmrnamprmetr1,          form.zobrazitvoltmetrstejnosmrnhozdroje3,
      form.NEZOBRAZITVOLTMETR1,               form.automat1,
  };
  size_t next = 0;
  QTimer modeSwitcher;
  QObject::connect(&modeSwitcher, &QTimer::timeout, [&] {
    commands[next++ % commands.size()]->Action()->trigger();
  });
  modeSwitcher.start(20000);

  // Settle for a few seconds before taking the starting figures.
  long startRss = 0;
  double startCpu = 0, startWall = 0;
  QTimer::singleShot(5000, [&] {
    startRss = ResidentKilobytes();
    startCpu = ProcessorSeconds();
    startWall = WallSeconds();
  });
  QTimer::singleShot(static_cast<int>(5000 + minutes * 60000), &app, &QApplication::quit);
  app.exec();

  const double cpu = ProcessorSeconds() - startCpu;
  const double wall = WallSeconds() - startWall;
  std::printf("soak: %.1f min measured\n", wall / 60);
  std::printf("  input active %d, overruns %lld frames, %lld at the device or server\n",
              form.AudioIn1->Active(), static_cast<long long>(form.AudioIn1->Overruns()),
              static_cast<long long>(form.AudioIn1->DeviceOverruns()));
  std::printf("  output active %d, underruns %lld, buffers filled %lld\n", form.AudioOut1->Active(),
              static_cast<long long>(form.AudioOut1->Underruns()),
              static_cast<long long>(form.AudioOut1->FilledBuffers()));
  std::printf("  resident memory %ld kB at start, %ld kB at end\n", startRss, ResidentKilobytes());
  std::printf("  processor %.2f s in %.1f s: %.2f %% of one core\n", cpu, wall, 100 * cpu / wall);
  std::printf("  idle passes %lld, error boxes %d\n", application.IdleCount(), errors);
  std::printf("  last readings: %s, %s, %d Hz\n", qPrintable(form.Panel2->Caption()),
              qPrintable(form.Panel3->Caption()), form.ToneFrequency);
  return 0;
}
