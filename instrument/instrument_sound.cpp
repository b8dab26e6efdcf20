// The instrument's sound: a stream lost under the running program (server
// stopped, card unplugged) and its return, the mixer's own server going
// away and coming back, a stream that stops moving buffers without a word,
// a recording the server moved to another device, sound lost under running
// streams, and the sign that says what is wrong. The components reopen the
// streams by themselves; here the readings are kept honest while the input
// is gone and the mixer routing is made anew when the device is back. The
// rules live in sound_status/.
#include <algorithm>
#include <cstdio>
#include <exception>

#include "instrument/instrument.h"
#include "instrument/sound_watch.h"
#include "measure/capture.h"
#include "sound_status/sound_sign.h"

namespace {

int64_t NowMs() { return SteadyNowNs() / 1'000'000; }

// Sets the timer for the watchdog's next look, or stops it.
void Schedule(QTimer &Timer, const BufferWatchdog &Watchdog) {
  const int64_t due = Watchdog.DueMs();
  if (due < 0) {
    Timer.stop();
    return;
  }
  Timer.start(static_cast<int>(std::max<int64_t>(0, due - NowMs())));
}

// A buffer came: whether that ended a stall.
bool Fed(BufferWatchdog &Watchdog, QTimer &Timer) {
  const bool ended = Watchdog.Fed(NowMs());
  Schedule(Timer, Watchdog);
  return ended;
}

// A stream runs again (the watch starts anew) or was lost (it rests).
void Watch(BufferWatchdog &Watchdog, QTimer &Timer, bool Running) {
  if (Running)
    Watchdog.Arm(NowMs());
  else
    Watchdog.Disarm();
  Schedule(Timer, Watchdog);
}

}  // namespace

// ------------------------------------------------------------ streams

void TInstrument::InputLost() {
  // The next pass measures silence: 0.00 V, 0.0 mA, needles at zero, and the
  // level switching returns to full level by its own rule.
  ClearInputSamples(State().InputSamples);
  State().FundamentalDue = true;
  Routing_.StreamLost();
  WatchInput(false);
  PassDue();
}

void TInstrument::OutputLost() {
  Routing_.StreamLost();
  WatchOutput(false);
}

void TInstrument::InputRestored() {
  WatchInput(true);
  RenewMixerRouting();
}

void TInstrument::OutputRestored() {
  WatchOutput(true);
  RenewMixerRouting();
}

void TInstrument::RenewMixerRouting() {
  if (!Routing_.Due())
    return;
  // No message box here: the user did nothing, and a box for every return of
  // a flaky device would stop the measurement. One line says why the routing
  // is missing; the other stream's return tries again.
  try {
    SetUpMixer();
    Routing_.Applied();
  } catch (const std::exception &error) {
    std::fprintf(stderr, "tz4panel: mixer not set up again: %s\n", error.what());
  }
  RefreshSoundSign();
}

void TInstrument::ReportLostSound() {
  SoundTroubleCounts counts;
  if (AudioIn1) {
    counts.RecordingOverruns = AudioIn1->DeviceOverruns();
    counts.DroppedFrames = AudioIn1->Overruns();
  }
  if (AudioOut1)
    counts.PlaybackUnderruns = AudioOut1->Underruns();
  if (const auto line = LostSound_.Offer(counts, NowMs() - LostSoundStartMs_)) {
    std::fputs(line->c_str(), stderr);
    std::fflush(stderr);
  }
}

// ------------------------------------------------------------ the mixer's server
// On a PipeWire desktop the streams talk to the daemon, the mixer to its
// pulse service, which restarts on its own. The routing, with the lowered
// left level where the level switching holds it, is made anew on the
// returned server; meanwhile the sign says that the levels are not the
// program's.

void TInstrument::MixerLost() {
  Routing_.StreamLost();
  RefreshSoundSign();
}

bool TInstrument::MixerReturned() {
  if (Routing_.Due()) {
    // Tried again at every retry of the server until it works: one line per
    // different reason, not one every two seconds.
    try {
      SetUpMixer();
      Routing_.Applied();
      MixerTrouble_.clear();
    } catch (const std::exception &error) {
      if (MixerTrouble_ != error.what()) {
        MixerTrouble_ = error.what();
        std::fprintf(stderr, "tz4panel: mixer not set up again: %s\n", error.what());
      }
    }
  }
  RefreshSoundSign();
  return !Routing_.Due();
}

// ------------------------------------------------------------ the watch

void TInstrument::StartSoundWatch() {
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

void TInstrument::NoteInputBuffer() {
  if (SoundWatch_->Watching && Fed(SoundWatch_->Input, SoundWatch_->InputTimer))
    RefreshSoundSign();
}

void TInstrument::NoteOutputBuffer() {
  if (SoundWatch_->Watching && Fed(SoundWatch_->Output, SoundWatch_->OutputTimer))
    RefreshSoundSign();
}

void TInstrument::InputWatchdogDue() {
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
  PassDue();
}

void TInstrument::OutputWatchdogDue() {
  SoundWatch &w = *SoundWatch_;
  if (!w.Output.Check(NowMs())) {
    Schedule(w.OutputTimer, w.Output);
    return;
  }
  std::fprintf(stderr, "tz4panel: the output has taken no sound for %.1f s\n",
               w.Output.LimitMs() / 1000.0);
  RefreshSoundSign();
}

void TInstrument::WatchInput(bool Running) {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  // A stream opened afresh records the device the routing went to.
  w.MovedTo.clear();
  Watch(w.Input, w.InputTimer, Running);
  RefreshSoundSign();
}

void TInstrument::WatchOutput(bool Running) {
  SoundWatch &w = *SoundWatch_;
  if (!w.Watching)
    return;
  Watch(w.Output, w.OutputTimer, Running);
  RefreshSoundSign();
}

void TInstrument::InputMoved(const std::string &Device) {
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

void TInstrument::RefreshSoundSign() {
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
  const QString sign = QString::fromStdString(SoundSignText(state));
  if (sign == SoundSign_)
    return;
  SoundSign_ = sign;
  emit SoundSignChanged(sign);
}
