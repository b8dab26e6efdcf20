#pragma once
// The instrument panel's one window, a view and controller of the instrument
// core (instrument/): it paints the meters and read-outs from the core's
// readings and turns the user's sliders, menus and sweep row into the core's
// commands. The designed handlers keep their names; where the work is the
// core's they hand it over. The drawing lives in meters/ and app/controls.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/controls/controls.h"
#include "audio/audio_devices.h"
#include "instrument/instrument.h"
#include "instrument/settings_file.h"

class CalibrationDialog;
class DeviceDialog;
class InstrumentPanel;
class QMenuBar;
class TApplication;
class SweepPlotWindow;
class QueuedCsvLog;
struct SweepPoint;

class TForm1 : public QMainWindow {
  Q_OBJECT
  // First: the members below that stand for the core's own are bound to it.
  std::unique_ptr<TInstrument> Core_;

public:
  // Builds every control and component, reads the settings, then runs
  // FormCreate (its errors are shown in an error box, like those of every
  // handler). Without a settings file the calibration and the device
  // choice start at their defaults and last as long as the window.
  TForm1(AudioDevices Devices, TApplication &Application,
         std::unique_ptr<SettingsFile> Settings = nullptr);
  ~TForm1() override;

  TInstrument &Instrument() { return *Core_; }
  ProcessState &State() { return Core_->State(); }
  const ProcessState &State() const { return Core_->State(); }

  // Controls and components, in their designed declaration order.
  QMenuBar *MainMenu1 = nullptr;
  TMenuItem *volba = nullptr;
  TEdit *Edit2 = nullptr;
  TPanel *Panel7 = nullptr;
  TImage *Image1 = nullptr;
  TMenuItem *mixnpult1 = nullptr;
  TAudioOut *AudioOut1 = nullptr;
  TAudioIn *AudioIn1 = nullptr;
  TTimer *Timer1 = nullptr;
  TMenuItem *Volbamicchpstrojamprmetr1 = nullptr;
  TPanel *Panel8 = nullptr;
  TPanel *Panel9 = nullptr;
  TImage *Image3 = nullptr;
  TImage *Image2 = nullptr;
  TImage *Image4 = nullptr;
  TPanel *Panel1 = nullptr;
  TMenuItem *zobrazitvoltmetrstejnosmrnhozdroje3 = nullptr;
  TMenuItem *zobrazitvoltmetrstejnosmrnhozdroje4 = nullptr;
  TMenuItem *rukovstejnosmrnvoltmetr1 = nullptr;
  TMenuItem *rukovstdavvoltmetr1 = nullptr;
  TMenuItem *NEZOBRAZITVOLTMETR1 = nullptr;
  TMenuItem *rukovstejnosmrnamprmetr1 = nullptr;
  TMenuItem *digitlnstdavamprmetr50Hz1 = nullptr;
  TMenuItem *NEZOBRAZITAMPRMETR1 = nullptr;
  TPanel *Panel2 = nullptr;
  TPanel *Panel3 = nullptr;
  TMenuItem *digitlnvoltmetrstejnosmrnhozdroje2 = nullptr;
  TTrackBar *TrackBar1 = nullptr;
  TPanel *Panel5 = nullptr;
  TMenuItem *digitlnvoltmetrstdavhozdroje50Hz1 = nullptr;
  TPanel *Panel6 = nullptr;
  TImage *Image5 = nullptr;
  TPanel *Panel10 = nullptr;
  TTrackBar *TrackBar2 = nullptr;
  TPanel *Panel11 = nullptr;
  TPanel *Panel12 = nullptr;
  TPanel *Panel13 = nullptr;
  TPanel *Panel14 = nullptr;
  TPanel *Panel15 = nullptr;
  TPanel *Panel16 = nullptr;
  TPanel *Panel17 = nullptr;
  TAudioMixer *AudioMixer1 = nullptr;
  TPanel *Panel18 = nullptr;
  TPanel *Panel215 = nullptr;
  TEdit *Edit224 = nullptr;
  TEdit *Edit225 = nullptr;
  TEdit *Edit206 = nullptr;
  TEdit *Edit227 = nullptr;
  TEdit *Edit216 = nullptr;
  TComboBox *ComboBox212 = nullptr;
  TEdit *Edit229 = nullptr;
  TEdit *Edit222 = nullptr;
  TEdit *Edit223 = nullptr;
  TButton *Button203 = nullptr;
  TButton *Button204 = nullptr;
  // Beside the sweep row, while it shows: that the sweep started last goes
  // beyond what the output plays (form_generator.cpp).
  TPanel *SweepLimitSign = nullptr;
  // The frequency typed in hertz, laid over the frequency caption's read-out
  // and showing what is played; Enter plays it (form_generator.cpp).
  TEdit *FrequencyEntry = nullptr;
  TMenuItem *automat1 = nullptr;
  // The menu "NASTAVENÍ" (form_settings.cpp).
  TMenuItem *nastaveni1 = nullptr;
  TMenuItem *kalibrace1 = nullptr;
  TMenuItem *zvukovyvstup1 = nullptr;
  TMenuItem *zvukovyvystup1 = nullptr;

  // Event handlers. Sender is ignored everywhere.
  void FormCreate(QObject *Sender);
  void MyIdleEvent(QObject *Sender, bool &Done);
  bool AudioIn1BufferFilled(void *Buffer, int32_t &Size);
  bool AudioOut1FillBuffer(void *Buffer, int32_t &Size);
  void TrackBar1Change(QObject *Sender);
  void TrackBar2Change(QObject *Sender);
  void Timer1Timer(QObject *Sender);
  void Button203Click(QObject *Sender);
  void Button204Click(QObject *Sender);
  void automat1Click(QObject *Sender);
  void rukovstejnosmrnvoltmetr1Click(QObject *Sender);
  void rukovstdavvoltmetr1Click(QObject *Sender);
  void NEZOBRAZITVOLTMETR1Click(QObject *Sender);
  void rukovstejnosmrnamprmetr1Click(QObject *Sender);
  void digitlnstdavamprmetr50Hz1Click(QObject *Sender);
  void NEZOBRAZITAMPRMETR1Click(QObject *Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje3Click(QObject *Sender);
  void digitlnvoltmetrstejnosmrnhozdroje2Click(QObject *Sender);
  void digitlnvoltmetrstdavhozdroje50Hz1Click(QObject *Sender);
  void zobrazitvoltmetrstejnosmrnhozdroje4Click(QObject *Sender);
  // Shows Text as the no-sound sign (after the window's caption, and as the
  // window's accessible description); empty Text takes the sign away.
  void ShowSoundSign(const QString &Text);

  // Keeping what was measured (form_record.cpp): the menu "ZÁZNAM", the
  // reading log and the sweep plot window.
  TMenuItem *RecordMenu = nullptr;
  TMenuItem *ReadingLogItem = nullptr;  // "záznam do souboru…" / "zastavit záznam"
  TMenuItem *SweepPlotItem = nullptr;   // "průběh rozmítání"
  void ReadingLogItemClick(QObject *Sender);
  void SweepPlotItemClick(QObject *Sender);
  // Starts logging one CSV row per measured buffer into Path: Append adds to
  // an existing file (the header only into a new one), else the file is
  // replaced (the file dialog asked). False, after a message, when the file
  // cannot be opened.
  bool StartReadingLog(const QString &Path, bool Append);
  void StopReadingLog();
  bool ReadingLogRunning() const;
  // The sweep plot window, made on first use.
  SweepPlotWindow *SweepPlot();
  // Settings (form_settings.cpp).
  void kalibrace1Click(QObject *Sender);
  void zvukovyvstup1Click(QObject *Sender);
  void zvukovyvystup1Click(QObject *Sender);
  // Remote control over SCPI (form_remote.cpp): the check item
  // "dálkové ovládání (SCPI)" starts and stops it. Start listens on Port, or
  // on the settings' port, at the settings' address (loopback by default);
  // false, after a message, when that cannot be listened on.
  TMenuItem *dalkoveovladani1 = nullptr;
  void dalkoveovladani1Click(QObject *Sender);
  bool StartRemoteControl(std::optional<quint16> Port = std::nullopt);
  void StopRemoteControl();
  bool RemoteControlListening() const;
  quint16 RemoteControlPort() const;  // 0 while off

  // The device choice, stored and applied at once (empty: the default);
  // whether the settings file kept it.
  SettingsKeeping ChooseInputDevice(const std::string &Name);
  SettingsKeeping ChooseOutputDevice(const std::string &Name);
  // The sign's text that a chosen device is missing, empty while none is
  // shown.
  QString DeviceFallbackText() const { return Core_->DeviceFallbackText(); }
  CalibrationDialog *Calibration() const { return Calibration_; }
  DeviceDialog *DeviceChoice() const { return DeviceChoice_; }

  // Tone frequency in hertz (the core's): 20 and above from the slider and
  // the sweep, down to 10 when set from outside.
  int32_t &ToneFrequency;

  // The mixer's volume control of the recording line source (the core's);
  // null when the mixer has none.
  TAudioControl *&RecordingLineVolume;

  // What screen readers are offered of the window (form_accessibility); the
  // measurement cycle has it announce changed readings.
  InstrumentPanel *Accessibility = nullptr;

  // Exposed for tests: the operations below are the window's own.
  friend class TForm1TestAccess;

private:
  // Layout (main_window_layout.cpp).
  void CreateControls();
  void CreateMenu();
  void BindEvents();
  // The window follows the core: sliders, read-outs, sweep row, signs.
  void FollowInstrument();
  void ShowFrequency();
  // SweepLimitSign's text from the core; shown only beside the row.
  void ShowSweepLimitSign();
  // Enter in FrequencyEntry: the core plays it, or the box says why not.
  void FrequencyEntered();
  void ShowFrequencyRefusal(const QString &Refusal);

  // Measurement (form_measurement.cpp).
  void MeasureVoltage();
  void MeasureCurrent();

  // Meters (form_meters.cpp).
  void UpdateCurrentMeter();
  void UpdateVoltageMeter();
  void UpdateSourceMeter();
  void PaintCurrentFace();
  void PaintVoltageFace();
  void PaintSourceFace();
  void PaintControlStrip();
  void DrawCurrentNeedle();
  void DrawVoltageNeedle();
  void DrawSourceNeedle();
  void DrawCurrentScale1();
  void DrawCurrentScale2();
  void DrawCurrentScale3();
  void DrawCurrentScale4();
  void DrawCurrentScale5();
  void DrawCurrentScale6();
  void DrawCurrentScale7();
  void DrawVoltageScale1();
  void DrawVoltageScale2();
  void DrawVoltageScale3();
  void DrawVoltageScale4();
  void DrawVoltageScale5();
  void DrawSourceScale1();
  void DrawSourceScale2();
  void DrawSourceScale3();
  void DrawSourceScale4();
  void DrawSourceScale5();

  // Generator (form_generator.cpp): steps 1 to 4 of TrackBar1Change, shared
  // with the sweep's menu command.
  void RefreshAmplitudeReadout();
  // Both voltage read-outs of the generator: the voltage the amplitude
  // slider sets, calibrated.
  void ShowSourceVoltage();

  // Reading log and sweep plot (form_record.cpp).
  void CreateRecordMenu();
  void ReadingLogChanged();
  void SweepStepShown(int32_t Step);
  // A message that leaves the measurement running while it is shown.
  void ShowMessageBesideMeasuring(const QString &Message);
  // The log's sign in the caption; Now renews it at once, else at most about
  // once a second.
  void RefreshLogSign(bool Now);
  // The caption: the designed one, the sound's sign and the log's sign
  // (form_caption.cpp).
  void ComposeCaption();
  // Remote control (form_remote.cpp); the caption shows every sign
  // (form_sound_sign.cpp).
  void CreateRemoteControl();
  void RefreshRemoteSign();
  void ShowSigns();
  // Settings (form_settings.cpp).
  void OpenDeviceDialog(TStreamDevice &Stream, const QString &Title, bool Input);

  TApplication &Application_;
  // The window's designed caption, to which the signs are added, and the
  // signs shown: what the sound lacks, remote control, the log.
  QString DesignedCaption_;
  QString SoundSign_;
  QString RemoteSign_;
  QString LogSign_;
  QElapsedTimer LogSignAge_;
  QPointer<SweepPlotWindow> Plot_;
  // Set while the widgets are moved to the core's values: their change
  // handlers then leave the core alone.
  bool FollowingInstrument_ = false;
  CalibrationDialog *Calibration_ = nullptr;
  DeviceDialog *DeviceChoice_ = nullptr;
};
