#pragma once
// The instrument panel's one window. TForm1 holds the controls, the audio
// components and the process-wide state, and glues the measurement, meter and
// generator units together in its handlers. The arithmetic and the drawing
// live in the units of measure/, meters/ and generator/.

#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/controls/controls.h"
#include "app/window/process_state.h"
#include "app/window/routing_renewal.h"
#include "app/window/settings_file.h"
#include "audio/audio_devices.h"
#include "audio/sound_time.h"
#include "audio/sound_trouble_report.h"

class CalibrationDialog;
class DeviceDialog;
class InstrumentPanel;
class QMenuBar;
class QTimer;
class TApplication;
struct SoundWatch;
class SweepPlotWindow;
struct ReadingRecord;
class QueuedCsvLog;
struct RemoteControl;
struct SweepPoint;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  // Builds every control and component, reads the settings, then runs
  // FormCreate (its errors are shown in an error box, like those of every
  // handler). Without a settings file the calibration and the device
  // choice start at their defaults and last as long as the window.
  TForm1(AudioDevices Devices, TApplication &Application,
         std::unique_ptr<SettingsFile> Settings = nullptr);
  ~TForm1() override;

  ProcessState &State() { return *State_; }
  const ProcessState &State() const { return *State_; }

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
  // A stream lost under the program and its return (form_stream_return.cpp).
  void AudioIn1Lost(QObject *Sender);
  void AudioOut1Lost(QObject *Sender);
  void AudioIn1Restored(QObject *Sender);
  void AudioOut1Restored(QObject *Sender);
  // The mixer's server went away and came back (form_mixer_return.cpp); true
  // once the mixer is routed again.
  void AudioMixer1Lost(QObject *Sender);
  bool AudioMixer1Returned(QObject *Sender);
  // The server moved the recording to another device (form_sound_sign.cpp).
  void AudioIn1Moved(const std::string &Device);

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
  // Logs into a file opened already (the command line's, before the window).
  void AdoptReadingLog(std::unique_ptr<QueuedCsvLog> Log, const QString &Path);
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
  // The measured points of the running or the last sweep.
  const std::vector<SweepPoint> &SweepPointsRecorded() const;
  // Called after each measurement pass over a newly recorded buffer, with
  // when that buffer was at the input.
  std::function<void(const TSoundSpan &Span)> OnBufferMeasured;
  // A stream's device changed: the chosen one went away or came back.
  void AudioDeviceChanged(QObject *Sender);

  // The device choice, stored and applied at once (empty: the default);
  // whether the settings file kept it.
  SettingsKeeping ChooseInputDevice(const std::string &Name);
  SettingsKeeping ChooseOutputDevice(const std::string &Name);
  // Sets the window's sign that a chosen device is missing and which one is
  // used instead (empty: clears it).
  void ShowDeviceFallback(const QString &InputInstead, const QString &OutputInstead = {});
  // The sign's text, empty while none is shown.
  QString DeviceFallbackText() const { return FallbackText_; }
  CalibrationDialog *Calibration() const { return Calibration_; }
  DeviceDialog *DeviceChoice() const { return DeviceChoice_; }

  // Tone frequency in hertz, never below 20.
  int32_t ToneFrequency = 0;

  // The mixer's volume control of the recording line source, found by the
  // mixer set-up at start-up and again after a sound device came back; null
  // when the mixer has none.
  TAudioControl *RecordingLineVolume = nullptr;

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
  void SetUpMixer();
  void RenewMixerRouting();
  // Sound lost under the streams, told on stderr (form_stream_return.cpp).
  void WatchLostSound();
  void ReportLostSound();

  // Measurement (form_measurement.cpp).
  void MeasureVoltage();
  void MeasureCurrent();
  // The latest buffer's fundamental into State().Fundamental.
  void MeasureFundamental();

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

  // Whether sound runs, and the sign when it does not (form_sound_sign.cpp).
  void StartSoundWatch();
  void NoteInputBuffer();
  void NoteOutputBuffer();
  // A stream runs again (true) or was lost (false).
  void WatchInput(bool Running);
  void WatchOutput(bool Running);
  void InputWatchdogDue();
  void OutputWatchdogDue();
  void RefreshSoundSign();
  // Reading log and sweep record (form_record.cpp).
  void CreateRecordMenu();
  void TagPlayedBuffer();
  void TakePlayedTimes();
  void NoteRecordedBuffer();
  void RecordMeasuredBuffer();
  // The message for the window, and its line (English) for the error output.
  void ReportReadingLogFailure(const QString &Message, const std::string &ErrorLine);
  // A message that leaves the measurement running while it is shown.
  void ShowMessageBesideMeasuring(const QString &Message);
  void ReadingLogStopped();
  // The log's sign in the caption; Now renews it at once, else at most about
  // once a second.
  void RefreshLogSign(bool Now);
  // The caption: the designed one, the sound's sign and the log's sign
  // (form_caption.cpp).
  void ComposeCaption();
  void SweepStepSet(int32_t Step);
  void SweepStopped();
  // Remote control (form_remote.cpp); the caption shows every sign
  // (form_sound_sign.cpp).
  void CreateRemoteControl();
  void RefreshRemoteSign();
  void ShowSigns();
  void ReportRemoteFailure(const QString &Message);
  // Settings (form_settings.cpp).
  void LoadSettings();
  SettingsKeeping StoreSetting(const char *Key, const std::string &Value);
  // Why the settings cannot be kept in the file, for the dialogs; empty when
  // they can.
  QString SettingsTrouble() const;
  QString CalibrateVoltage(const QString &TrueValue);
  QString CalibrateCurrent(const QString &TrueValue);
  QString CalibrateSource(const QString &TrueValue);
  QString UseMultiplier(const char *Key, double Multiplier, const QString &Instrument);
  QString CalibrateChannelPhase(const QString &TruePhase);
  QString UseChannelPhase(double Degrees);
  void MoveMixerRouting();
  void AimMixerAtChosenDevices();
  void UpdateDeviceFallback();
  void OpenDeviceDialog(TStreamDevice &Stream, const QString &Title, bool Input);

  TApplication &Application_;
  std::unique_ptr<ProcessState> State_;
  AudioDevices Devices_;
  RoutingRenewal Routing_;
  std::string MixerTrouble_;  // why the mixer was last not set up again
  QTimer *LostSoundWatch_ = nullptr;
  QElapsedTimer LostSoundClock_;
  SoundTroubleReport LostSound_;
  std::unique_ptr<SoundWatch> SoundWatch_;
  std::unique_ptr<ReadingRecord> Record_;
  std::unique_ptr<SettingsFile> Settings_;
  // The devices the mixer routing acts on (TStreamDevice::DirectedDevice).
  std::string MixerInput_, MixerOutput_;
  QString FallbackText_;  // as the sign says it, empty while none
  CalibrationDialog *Calibration_ = nullptr;
  DeviceDialog *DeviceChoice_ = nullptr;
  std::unique_ptr<RemoteControl> Remote_;
};
