#include "instrument/instrument.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <exception>

#include "instrument/mixer_setup.h"
#include "instrument/reading_record.h"
#include "instrument/remote_control.h"
#include "instrument/sound_watch.h"
#include "measure/level_switching.h"

TInstrument::TInstrument(AudioDevices Devices, std::unique_ptr<SettingsFile> Settings)
    : State_(std::make_unique<ProcessState>()), Devices_(std::move(Devices)),
      SoundWatch_(std::make_unique<SoundWatch>()), Record_(std::make_unique<ReadingRecord>()),
      Settings_(std::move(Settings)), Remote_(std::make_unique<RemoteControl>(*this)) {
  AudioIn1 = Devices_.In.get();
  AudioOut1 = Devices_.Out.get();
  AudioMixer1 = Devices_.Mixer.get();
  // The designed component settings.
  AudioOut1->FrameRate = 22050;
  AudioIn1->BufferSize = 32000;
  AudioIn1->NumBuffers = 2;
  AudioIn1->FrameRate = 44100;
  AudioIn1->Stereo = true;
  AudioMixer1->MixerID = 0;
  SweepTimer = new TTimer(this);
  SweepTimer->OnTimer = [this] { StepSweep(); };
  BindEvents();
  // The components count what they lose; once a second is soon enough for a
  // line that comes at most every ten seconds.
  LostSoundWatch_.setInterval(1000);
  connect(&LostSoundWatch_, &QTimer::timeout, this, [this] { ReportLostSound(); });
  LostSoundWatch_.start();
  LostSoundStartMs_ = SteadyNowNs() / 1'000'000;
}

TInstrument::~TInstrument() {
  SoundWatch_->InputTimer.stop();
  SoundWatch_->OutputTimer.stop();
  // Its clients go before the instrument they drive.
  Remote_.reset();
  // The desktop's mixer gets back the values the program found, first: it is
  // what outlasts the program, and a stream that does not close (a stopped
  // server) must not use up the end's bound before it. Then the streams stop
  // at once, dropping what is still queued.
  AudioMixer1->OnLost = nullptr;
  AudioMixer1->OnReturned = nullptr;
  AudioMixer1->RestoreRemembered();
  AudioIn1 = nullptr;
  AudioOut1 = nullptr;
  Devices_.In.reset();
  Devices_.Out.reset();
  if (Record_->Log)
    Record_->Log->Close();
}

void TInstrument::BindEvents() {
  // Buffer events come from the audio components, on this thread.
  AudioIn1->OnBufferFilled = [this](void *Buffer, int32_t &Size) {
    return InputBufferFilled(Buffer, Size);
  };
  AudioOut1->OnFillBuffer = [this](void *Buffer, int32_t &Size) {
    return FillOutputBuffer(Buffer, Size);
  };
  AudioIn1->OnLost = [this] { InputLost(); };
  AudioOut1->OnLost = [this] { OutputLost(); };
  AudioIn1->OnRestored = [this] { InputRestored(); };
  AudioOut1->OnRestored = [this] { OutputRestored(); };
  AudioIn1->OnMoved = [this](const std::string &Device) { InputMoved(Device); };
  AudioMixer1->OnLost = [this] { MixerLost(); };
  AudioMixer1->OnReturned = [this] { return MixerReturned(); };
  AudioIn1->OnDeviceChanged = [this] { AudioDeviceChanged(); };
  AudioOut1->OnDeviceChanged = [this] { AudioDeviceChanged(); };
}

QString TInstrument::Start() {
  ProcessState &s = State();
  s.VoltageValue = 0.0;
  s.CurrentValue = 0.0;
  s.SourceValue = 0.0;
  ToneFrequency = 50;
  SetAmplitudePosition(30);
  s.Amplitude = AmplitudeSlider.Position * 100;
  emit AmplitudeChanged();
  s.VoltageGain = 0.865;
  // The current factor starts a little below the 0.03 that the first return
  // to full recording level sets.
  s.CurrentGain = 0.0288;
  s.GainReduced = 0;

  // A mixer that cannot be opened is reported, but measurement and the
  // generator still start: without them the instrument would be dead.
  QString mixerError;
  AimMixerAtChosenDevices();
  try {
    SetUpMixer();
  } catch (const std::exception &error) {
    mixerError = QString::fromUtf8(error.what());
  }
  // Without it (no sound server yet, say) the routing is applied as soon as
  // a stream reports that its device is there.
  Routing_ = RoutingRenewal(mixerError.isEmpty());

  SweepTimer->SetEnabled(false);
  s.SourceMeterStopped = 0;
  SetFrequencyPosition(50);

  AudioIn1->Start();
  if (!AudioOut1->Start())
    AudioOut1->Start();
  StartSoundWatch();
  // A chosen device missing at start is said now.
  UpdateDeviceFallback();
  return mixerError;
}

// The routing of start-up, also applied again when a sound device comes back.
// Opening the mixer replaces its whole tree, so the recording line's volume is
// found anew each time.
void TInstrument::SetUpMixer() {
  RecordingLineVolume = nullptr;
  AudioMixer1->Open();
  MixerLines lines = FindMixerLines(AudioMixer1->Destinations);
  RecordingLineVolume = RouteLineInput(*AudioMixer1, lines);
  // Routing sets the line to full level; the level switching may have lowered
  // it meanwhile (never at start-up, where GainReduced is still 0).
  if (State().GainReduced == LoweredInputLevel.GainReduced && RecordingLineVolume != nullptr)
    AudioMixer1->SetAllChannels(*RecordingLineVolume, LoweredInputLevel.LineValue);
}

void TInstrument::MeasurePass() {
  MeasureVoltage();
  MeasureCurrent();
  MeasureFundamental();
  RecordMeasuredBuffer();
}

void TInstrument::RunPassesOnChanges() { PassesOnChanges_ = true; }

void TInstrument::PassDue() {
  if (!PassesOnChanges_ || PassQueued_)
    return;
  // After the event that changed the input, not inside the sound
  // component's call.
  PassQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        PassQueued_ = false;
        MeasurePass();
      },
      Qt::QueuedConnection);
}
