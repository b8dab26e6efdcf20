// The main window's handlers for a sound stream that is lost under the running
// program (server stopped, card unplugged) and for its return. The components
// reopen the streams by themselves; the window makes the readings honest while
// the input is gone and restores the mixer routing when the device is back.
// Sound lost under running streams (overruns, underruns) is told on stderr.
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/window/main_window.h"
#include "measure/capture.h"

void TForm1::AudioIn1Lost(QObject *) {
  // The next pass measures silence: 0.00 V, 0.0 mA, needles at zero, and the
  // level switching returns to full level by its own rule.
  ClearInputSamples(State().InputSamples);
  State().FundamentalDue = true;
  Routing_.StreamLost();
  WatchInput(false);
}

void TForm1::AudioOut1Lost(QObject *) {
  Routing_.StreamLost();
  WatchOutput(false);
}

void TForm1::AudioIn1Restored(QObject *) {
  WatchInput(true);
  RenewMixerRouting();
}

void TForm1::AudioOut1Restored(QObject *) {
  WatchOutput(true);
  RenewMixerRouting();
}

void TForm1::RenewMixerRouting() {
  if (!Routing_.Due())
    return;
  // No error box here: the user did nothing, and a box for every return of a
  // flaky device would stop the measurement. One line says why the routing
  // is missing; the other stream's return tries again.
  try {
    SetUpMixer();
    Routing_.Applied();
  } catch (const std::exception &error) {
    std::fprintf(stderr, "tz4panel: mixer not set up again: %s\n", error.what());
  }
  RefreshSoundSign();
}

void TForm1::WatchLostSound() {
  // The components count what they lose; once a second is soon enough for a
  // line that comes at most every ten seconds.
  LostSoundWatch_ = new QTimer(this);
  LostSoundWatch_->setInterval(1000);
  connect(LostSoundWatch_, &QTimer::timeout, this, [this] { ReportLostSound(); });
  LostSoundWatch_->start();
  LostSoundClock_.start();
}

void TForm1::ReportLostSound() {
  SoundTroubleCounts counts;
  if (AudioIn1) {
    counts.RecordingOverruns = AudioIn1->DeviceOverruns();
    counts.DroppedFrames = AudioIn1->Overruns();
  }
  if (AudioOut1)
    counts.PlaybackUnderruns = AudioOut1->Underruns();
  if (const auto line = LostSound_.Offer(counts, LostSoundClock_.elapsed())) {
    std::fputs(line->c_str(), stderr);
    std::fflush(stderr);
  }
}
