// The main window's watch over its sound: a stream that stops moving buffers
// without a word (a stopped server, a suspended device), a recording the
// server moved to another device, and the sign that tells the user. The
// rules live in sound_status/; here they meet the streams and the window.
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/window/main_window.h"
#include "app/window/remote_control.h"
#include "app/window/sound_watch.h"
#include "measure/capture.h"
#include "sound_status/sound_sign.h"

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sets the timer for the watchdog's next look, or stops it.
void Schedule(QTimer &Timer, const BufferWatchdog &Watchdog) {
  const int64_t due = Watchdog.DueMs();
  if (due < 0) {
    Timer.stop();
    return;
  }
  Timer.start(static_cast<int>(std::max<int64_t>(0, due - NowMs())));
}

}  // namespace

void TForm1::StartSoundWatch() {
  SoundWatch &w = *SoundWatch_;
  w.Input = BufferWatchdog(
      BufferWatchdog::PeriodOf(AudioIn1->BufferSize, AudioIn1->Stereo ? 2 : 1, AudioIn1->FrameRate));
  w.Output = BufferWatchdog(BufferWatchdog::PeriodOf(AudioOut1->BufferSize,
                                                     AudioOut1->Stereo ? 2 : 1, AudioOut1->FrameRate));
  for (QTimer *timer : {&w.InputTimer, &w.OutputTimer}) {
    timer->setSingleShot(true);
    // Coarse timers may fire early; the watchdog then just waits on.
    timer->setTimerType(Qt::PreciseTimer);
  }
  QObject::connect(&w.InputTimer, &QTimer::timeout, this, [this] { InputWatchdogDue(); });
  QObject::connect(&w.OutputTimer, &QTimer::timeout, this, [this] { OutputWatchdogDue(); });
  w.Watching = true;
  if (AudioIn1->Active() && !AudioIn1->Waiting())
    w.Input.Arm(NowMs());
  if (AudioOut1->Active())
    w.Output.Arm(NowMs());
  Schedule(w.InputTimer, w.Input);
  Schedule(w.OutputTimer, w.Output);
  RefreshSoundSign();
}

void TForm1::NoteInputBuffer() {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  const bool ended = w.Input.Fed(NowMs());
  Schedule(w.InputTimer, w.Input);
  if (ended)
    RefreshSoundSign();
}

void TForm1::NoteOutputBuffer() {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  const bool ended = w.Output.Fed(NowMs());
  Schedule(w.OutputTimer, w.Output);
  if (ended)
    RefreshSoundSign();
}

void TForm1::InputWatchdogDue() {
  SoundWatch &w = *SoundWatch_;
  if (!w.Input.Check(NowMs())) {
    Schedule(w.InputTimer, w.Input);
    return;
  }
  // As for a lost server: the next pass reads zero, not the last buffer.
  ClearInputSamples(State().InputSamples);
  State().FundamentalDue = true;
  std::fprintf(stderr,
               "tz4panel: no sound from the input for %.1f s; readings at zero until it returns\n",
               w.Input.LimitMs() / 1000.0);
  RefreshSoundSign();
}

void TForm1::OutputWatchdogDue() {
  SoundWatch &w = *SoundWatch_;
  if (!w.Output.Check(NowMs())) {
    Schedule(w.OutputTimer, w.Output);
    return;
  }
  std::fprintf(stderr, "tz4panel: the output has taken no sound for %.1f s\n",
               w.Output.LimitMs() / 1000.0);
  RefreshSoundSign();
}

void TForm1::WatchInput(bool Running) {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  // A stream opened afresh records the device the routing went to.
  w.MovedTo.clear();
  if (Running)
    w.Input.Arm(NowMs());
  else
    w.Input.Disarm();
  Schedule(w.InputTimer, w.Input);
  RefreshSoundSign();
}

void TForm1::WatchOutput(bool Running) {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  if (Running)
    w.Output.Arm(NowMs());
  else
    w.Output.Disarm();
  Schedule(w.OutputTimer, w.Output);
  RefreshSoundSign();
}

void TForm1::AudioIn1Moved(const std::string &Device) {
  // Following the default input is what the user chose ("výchozí"): when the
  // server's default changes, the recording goes with it and measures what
  // was asked for. Only a chosen device that the server moved away from is
  // a warning.
  if (AudioIn1->ChosenDevice().empty()) {
    SoundWatch_->MovedTo.clear();
    if (!Device.empty())
      std::fprintf(stderr, "tz4panel: the recording follows the default input, now: %s\n",
                   Device.c_str());
  } else {
    SoundWatch_->MovedTo = Device;
    if (!Device.empty())
      std::fprintf(stderr, "tz4panel: the sound server moved the recording to another input: %s\n",
                   Device.c_str());
  }
  RefreshSoundSign();
}

void TForm1::RefreshSoundSign() {
  const SoundWatch &w = *SoundWatch_;
  SoundState state;
  const bool waiting = AudioIn1->Active() && AudioIn1->Waiting();
  state.ServerAwaited = waiting && AudioIn1->ThroughSoundServer();
  state.DeviceAwaited = waiting && !AudioIn1->ThroughSoundServer();
  state.InputMissing = !AudioIn1->Active();
  state.InputStalled = w.Input.Stalled();
  state.OutputStalled = w.Output.Stalled();
  state.MovedTo = w.MovedTo;
  state.MixerUnrouted = Routing_.Due();
  state.InputFallback = w.InputFallback;
  state.OutputFallback = w.OutputFallback;
  ShowSoundSign(QString::fromStdString(SoundSignText(state)));
}

void TForm1::ShowSoundSign(const QString &Text) {
  SoundWatch &w = *SoundWatch_;
  if (Text == w.Shown)
    return;
  w.Shown = Text;
  ShowSigns();
}

void TForm1::ShowSigns() {
  const SoundWatch &w = *SoundWatch_;
  QStringList signs;
  if (!w.Shown.isEmpty())
    signs << w.Shown;
  // That remote control listens, after what the sound lacks.
  if (Remote_ && !Remote_->Sign.isEmpty())
    signs << Remote_->Sign;
  const QString text = signs.join(QStringLiteral(" — "));
  // In the caption: seen where the user looks for the window, read by screen
  // readers as the window's name, and the designed layout stays as it is.
  // The description holds what the sound lacks and that remote control
  // listens; the log's count, which changes every second, stays in the caption.
  ComposeCaption();
  setAccessibleDescription(text);
}
