#include "app/window/main_window.h"

#include <QMenuBar>
#include <exception>

#include "app/accessibility/instrument_panel.h"
#include "app/process/application.h"
#include "app/process/exit_deadline.h"
#include "app/window/form_accessibility.h"
#include "measure/readout_text.h"

TForm1::TForm1(AudioDevices Devices, TApplication &Application,
               std::unique_ptr<SettingsFile> Settings)
    : Core_(std::make_unique<TInstrument>(std::move(Devices), std::move(Settings))),
      ToneFrequency(Core_->ToneFrequency), RecordingLineVolume(Core_->RecordingLineVolume),
      Application_(Application) {
  AudioIn1 = Core_->AudioIn1;
  AudioOut1 = Core_->AudioOut1;
  AudioMixer1 = Core_->AudioMixer1;
  Timer1 = Core_->SweepTimer;
  Application_.MainForm = this;

  CreateControls();
  DesignedCaption_ = windowTitle();
  CreateMenu();
  Core_->LoadSettings();
  BindEvents();
  FollowInstrument();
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
  // Its instruments read the core's state, which goes before the widgets.
  delete Accessibility;
  Accessibility = nullptr;
  if (Application_.MainForm == this)
    Application_.MainForm = nullptr;
  // The core gives the desktop's mixer back and stops the streams; nothing
  // of it may reach the window from here on.
  disconnect(Core_.get(), nullptr, this, nullptr);
  AudioIn1 = nullptr;
  AudioOut1 = nullptr;
  Core_.reset();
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
  connect(FrequencyEntry, &QLineEdit::returnPressed, this,
          [this] { Application_.Guarded([this] { FrequencyEntered(); }); });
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
  kalibrace1->OnClick = bind(&TForm1::kalibrace1Click);
  zvukovyvstup1->OnClick = bind(&TForm1::zvukovyvstup1Click);
  zvukovyvystup1->OnClick = bind(&TForm1::zvukovyvystup1Click);
  // The sweep's boxes are the core's entries: each edit goes there at once,
  // so that remote control reads what the user typed.
  const auto entry = [this](TEdit *Box, QString SweepEntryTexts::*Entry) {
    connect(Box, &QLineEdit::textChanged, this, [this, Entry](const QString &Text) {
      if (FollowingInstrument_)
        return;
      SweepEntryTexts entries = Core_->SweepEntries();
      entries.*Entry = Text;
      Core_->SetSweepEntries(entries);
    });
  };
  entry(Edit206, &SweepEntryTexts::Start);
  entry(Edit216, &SweepEntryTexts::End);
  entry(Edit222, &SweepEntryTexts::Delay);
  entry(Edit223, &SweepEntryTexts::Step);
  Core_->SetSweepEntries({Edit206->Text(), Edit216->Text(), Edit222->Text(), Edit223->Text()});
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
  // The start values, the mixer routing and the streams are the core's; the
  // read-outs follow it, and from the start they say what the generator
  // plays, whichever of them a menu command shows. A mixer that cannot be
  // opened is reported once start-up is done, so that the sweep timer is
  // already off while the error box is open.
  const QString mixerError = Core_->Start();

  Application_.SetOnIdle([this](QObject *Sender, bool &Done) { MyIdleEvent(Sender, Done); });

  if (!mixerError.isEmpty())
    Application_.ShowException(mixerError);
}

void TForm1::MyIdleEvent(QObject *, bool &Done) {
  MeasureVoltage();
  MeasureCurrent();
  Core_->MeasureFundamental();
  Core_->RecordMeasuredBuffer();
  UpdateVoltageMeter();
  UpdateCurrentMeter();
  UpdateSourceMeter();
  if (Accessibility)
    Accessibility->Refresh();
  // Wait for the next event: every change of state arrives as one, and a
  // pass over unchanged state would compute and paint nothing new.
  Done = true;
}
