#include "app/window/main_window.h"

#include <QMenuBar>
#include <exception>

#include "app/process/application.h"
#include "app/process/exit_deadline.h"
#include "app/window/form_accessibility.h"
#include "app/accessibility/instrument_panel.h"
#include "app/window/mixer_setup.h"
#include "app/window/sound_watch.h"
#include "app/window/reading_record.h"
#include "app/window/remote_control.h"
#include "app/window/settings_file.h"
#include "measure/level_switching.h"

TForm1::TForm1(AudioDevices Devices, TApplication &Application,
               std::unique_ptr<SettingsFile> Settings)
    : Application_(Application), State_(std::make_unique<ProcessState>()),
      Devices_(std::move(Devices)), SoundWatch_(std::make_unique<SoundWatch>()),
      Settings_(std::move(Settings)) {
  AudioIn1 = Devices_.In.get();
  AudioOut1 = Devices_.Out.get();
  AudioMixer1 = Devices_.Mixer.get();
  Application_.MainForm = this;

  CreateControls();
  SoundWatch_->DesignedCaption = windowTitle();
  CreateMenu();
  // The designed component settings.
  AudioOut1->FrameRate = 22050;
  AudioIn1->BufferSize = 32000;
  AudioIn1->NumBuffers = 2;
  AudioIn1->FrameRate = 44100;
  AudioIn1->Stereo = true;
  AudioMixer1->MixerID = 0;
  LoadSettings();
  BindEvents();
  WatchLostSound();
  Accessibility = MakeFormAccessible(*this);
  // Qt ends the process at once when the connection to the display breaks
  // (a logout can do that): the desktop's mixer is put back all the same.
  RunAtUnexpectedExit([this] { AudioMixer1->RestoreRemembered(); });

  Application_.Guarded([this] { FormCreate(this); });
  CreateRemoteControl();
}

TForm1::~TForm1() {
  RunAtUnexpectedExit(nullptr);
  Application_.SetOnIdle(nullptr);
  SoundWatch_->InputTimer.stop();
  SoundWatch_->OutputTimer.stop();
  // Its instruments read this window's state, which goes before the widgets.
  delete Accessibility;
  Accessibility = nullptr;
  if (Application_.MainForm == this)
    Application_.MainForm = nullptr;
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
}

void TForm1::BindEvents() {
  // Every handler runs guarded: an exception it throws is reported in the
  // error box and the program goes on.
  const auto bind = [this](void (TForm1::*Handler)(QObject *)) -> TNotifyEvent {
    return [this, Handler] { Application_.Guarded([&] { (this->*Handler)(this); }); };
  };
  TrackBar1->OnChange = bind(&TForm1::TrackBar1Change);
  TrackBar2->OnChange = bind(&TForm1::TrackBar2Change);
  Timer1->OnTimer = bind(&TForm1::Timer1Timer);
  Button203->OnClick = bind(&TForm1::Button203Click);
  Button204->OnClick = bind(&TForm1::Button204Click);
  automat1->OnClick = bind(&TForm1::automat1Click);
  rukovstejnosmrnvoltmetr1->OnClick = bind(&TForm1::rukovstejnosmrnvoltmetr1Click);
  rukovstdavvoltmetr1->OnClick = bind(&TForm1::rukovstdavvoltmetr1Click);
  NEZOBRAZITVOLTMETR1->OnClick = bind(&TForm1::NEZOBRAZITVOLTMETR1Click);
  rukovstejnosmrnamprmetr1->OnClick = bind(&TForm1::rukovstejnosmrnamprmetr1Click);
  digitlnstdavamprmetr50Hz1->OnClick = bind(&TForm1::digitlnstdavamprmetr50Hz1Click);
  NEZOBRAZITAMPRMETR1->OnClick = bind(&TForm1::NEZOBRAZITAMPRMETR1Click);
  zobrazitvoltmetrstejnosmrnhozdroje3->OnClick = bind(&TForm1::zobrazitvoltmetrstejnosmrnhozdroje3Click);
  digitlnvoltmetrstejnosmrnhozdroje2->OnClick = bind(&TForm1::digitlnvoltmetrstejnosmrnhozdroje2Click);
  digitlnvoltmetrstdavhozdroje50Hz1->OnClick = bind(&TForm1::digitlnvoltmetrstdavhozdroje50Hz1Click);
  zobrazitvoltmetrstejnosmrnhozdroje4->OnClick = bind(&TForm1::zobrazitvoltmetrstejnosmrnhozdroje4Click);

  // Buffer events come from the audio components, also on the UI thread.
  AudioIn1->OnBufferFilled = [this](void *Buffer, int32_t &Size) {
    return AudioIn1BufferFilled(Buffer, Size);
  };
  AudioOut1->OnFillBuffer = [this](void *Buffer, int32_t &Size) {
    return AudioOut1FillBuffer(Buffer, Size);
  };
  AudioIn1->OnLost = [this] { AudioIn1Lost(this); };
  AudioOut1->OnLost = [this] { AudioOut1Lost(this); };
  AudioIn1->OnRestored = [this] { AudioIn1Restored(this); };
  AudioOut1->OnRestored = [this] { AudioOut1Restored(this); };
  AudioIn1->OnMoved = [this](const std::string &Device) { AudioIn1Moved(Device); };
  AudioMixer1->OnLost = [this] { AudioMixer1Lost(this); };
  AudioMixer1->OnReturned = [this] { return AudioMixer1Returned(this); };
  AudioIn1->OnDeviceChanged = [this] { AudioDeviceChanged(this); };
  AudioOut1->OnDeviceChanged = [this] { AudioDeviceChanged(this); };
  kalibrace1->OnClick = bind(&TForm1::kalibrace1Click);
  zvukovyvstup1->OnClick = bind(&TForm1::zvukovyvstup1Click);
  zvukovyvystup1->OnClick = bind(&TForm1::zvukovyvystup1Click);
}

void TForm1::FormCreate(QObject *) {
  ProcessState &s = State();

  // The window opens in the top-left corner: the designed client area of
  // 792 x 539 below the menu bar.
  move(0, 0);
  resize(792, 539 + menuBar()->sizeHint().height());

  PaintCurrentFace();
  PaintVoltageFace();
  PaintSourceFace();
  DrawSourceScale1();
  DrawSourceNeedle();

  s.VoltageAnalogOff = 0;
  s.CurrentAnalogOff = 0;
  s.SourceAnalogOff = 0;
  Panel10->hide();
  TrackBar1->show();
  Edit2->show();
  PaintControlStrip();
  s.VoltageValue = 0.0;
  s.CurrentValue = 0.0;
  s.SourceValue = 0.0;
  Image2->show();
  s.CurrentScaleShown.fill(0);
  s.VoltageScaleShown.fill(0);
  s.SourceScaleShown.fill(0);
  s.CurrentNeedleOldX = 0;
  s.VoltageNeedleOldX = 0;
  s.CurrentNeedleX = 0;
  s.VoltageNeedleX = 0;
  s.SourceNeedleOldX = 0;
  s.SourceNeedleX = 0;
  ToneFrequency = 50;
  TrackBar1->SetPosition(30);
  s.Amplitude = TrackBar1->Position() * 100;
  // The read-outs' designed captions are placeholders: from the start they
  // say what the generator plays, whichever of them a menu command shows.
  ShowSourceVoltage();
  s.VoltageGain = 0.865;
  // The current factor starts a little below the 0.03 that the first return
  // to full recording level sets.
  s.CurrentGain = 0.0288;
  s.GainReduced = 0;

  // A mixer that cannot be opened is reported, but measurement and the
  // generator still start: without them the window would be dead. The report
  // waits until start-up is done, so that the sweep timer is already off
  // while the error box is open.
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

  Timer1->SetEnabled(false);
  s.SourceMeterStopped = 0;
  TrackBar2->SetPosition(50);

  AudioIn1->Start();
  if (!AudioOut1->Start())
    AudioOut1->Start();
  StartSoundWatch();

  Application_.SetOnIdle([this](QObject *Sender, bool &Done) { MyIdleEvent(Sender, Done); });
  // A chosen device missing at start is said in the window now.
  UpdateDeviceFallback();

  if (!mixerError.isEmpty())
    Application_.ShowException(mixerError);
}

// The routing of start-up, also applied again when a sound device comes back.
// Opening the mixer replaces its whole tree, so the recording line's volume is
// found anew each time.
void TForm1::SetUpMixer() {
  RecordingLineVolume = nullptr;
  AudioMixer1->Open();
  MixerLines lines = FindMixerLines(AudioMixer1->Destinations);
  RecordingLineVolume = RouteLineInput(*AudioMixer1, lines);
  // Routing sets the line to full level; the level switching may have lowered
  // it meanwhile (never at start-up, where GainReduced is still 0).
  if (State().GainReduced == LoweredInputLevel.GainReduced && RecordingLineVolume != nullptr)
    AudioMixer1->SetAllChannels(*RecordingLineVolume, LoweredInputLevel.LineValue);
}

void TForm1::MyIdleEvent(QObject *, bool &Done) {
  MeasureVoltage();
  MeasureCurrent();
  MeasureFundamental();
  RecordMeasuredBuffer();
  UpdateVoltageMeter();
  UpdateCurrentMeter();
  UpdateSourceMeter();
  if (Accessibility)
    Accessibility->Refresh();
  // Wait for the next event: every change of state arrives as one, and a
  // pass over unchanged state would compute and paint nothing new.
  Done = true;
}
