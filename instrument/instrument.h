#pragma once
// The instrument itself, without a window: the process-wide state, the sound
// components, the measurement pass with its level switch, the generator and
// its sweep, the mixer routing, the watch over the sound, the reading log and
// the sweep record, the settings file and remote control. The window is one
// view of it and a headless run another; both drive it through the commands
// below and follow it through its signals.
//
// The generator's controls are kept here as plain positions: the amplitude
// position `AmplitudeSlider` (0..327) and the frequency position
// `FrequencySlider` (20..999), moved as a slider moves (limited to its range,
// applied only on a real change), and the sweep's four entries as texts.
// A window mirrors them in its controls.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_devices.h"
#include "audio/sound_time.h"
#include "audio/sound_trouble_report.h"
#include "instrument/process_state.h"
#include "instrument/routing_renewal.h"
#include "instrument/settings_file.h"
#include "instrument/slider_position.h"
#include "instrument/timer_component.h"

struct SoundWatch;
struct ReadingRecord;
struct RemoteControl;
struct SweepPoint;
struct SweepSettings;
class QueuedCsvLog;

// The texts of the sweep's boxes: from, to, dwell (s) and step (Hz).
struct SweepEntryTexts {
  QString Start, End, Delay, Step;
  bool operator==(const SweepEntryTexts &) const = default;
};

class TInstrument : public QObject {
  Q_OBJECT
public:
  // Without a settings file the calibration and the device choice start at
  // their defaults and last as long as the instrument.
  explicit TInstrument(AudioDevices Devices, std::unique_ptr<SettingsFile> Settings = nullptr);
  // Gives the desktop's mixer back what the program found, then stops the
  // streams at once.
  ~TInstrument() override;

  ProcessState &State() { return *State_; }
  const ProcessState &State() const { return *State_; }

  // The designed components.
  TAudioIn *AudioIn1 = nullptr;
  TAudioOut *AudioOut1 = nullptr;
  TAudioMixer *AudioMixer1 = nullptr;
  // Tone frequency in hertz: 20 and above from the slider and the sweep,
  // down to 10 when set by SetToneFrequency.
  int32_t ToneFrequency = 0;
  // The mixer's volume control of the recording line source, found by the
  // mixer set-up; null when the mixer has none.
  TAudioControl *RecordingLineVolume = nullptr;
  // The generator's positions and the sweep's entries.
  SliderPosition AmplitudeSlider{0, 327, 30};
  SliderPosition FrequencySlider{20, 999, 50};
  const SweepEntryTexts &SweepEntries() const { return SweepEntries_; }
  // The sweep's timer: the interval between its steps.
  TTimer *SweepTimer = nullptr;

  // ----- start-up
  // The settings file's calibration and devices, before the streams start.
  void LoadSettings();
  // The start values, the mixer routing, the streams and the watch over
  // them. A mixer that cannot be opened does not stop the rest: its error
  // is returned (empty when routed) for the caller to report.
  QString Start();
  // Runs the measurement pass by itself after each change of the input
  // (without a window, whose idle time runs it otherwise).
  void RunPassesOnChanges();

  // ----- measurement: one pass over the latest buffer
  void MeasureVoltage();
  void MeasureCurrent();
  // The latest buffer's fundamental into State().Fundamental, once per
  // buffer.
  void MeasureFundamental();
  // A newly measured buffer into the log, the sweep record and to remote
  // clients; tells ReadingMeasured.
  void RecordMeasuredBuffer();
  void MeasurePass();

  // ----- the sound components' events
  bool InputBufferFilled(void *Buffer, int32_t &Size);
  bool FillOutputBuffer(void *Buffer, int32_t &Size);
  void InputLost();
  void OutputLost();
  void InputRestored();
  void OutputRestored();
  void MixerLost();
  bool MixerReturned();
  void InputMoved(const std::string &Device);
  void AudioDeviceChanged();

  // ----- generator
  // Moves a position as the user moves a slider (applied only when it
  // changes).
  void SetAmplitudePosition(int32_t Position);
  void SetFrequencyPosition(int32_t Position);
  // Take a position as it stands: the amplitude (and the output started if
  // it stopped), or the tone frequency, 20 Hz at the least.
  void ApplyAmplitudePosition();
  void ApplyFrequencyPosition();
  // The amplitude position's output: the amplitude and the source needle.
  void RefreshAmplitudeReadout();
  // The generator's output voltage as the read-outs show it.
  QString SourceVoltageText() const;
  // The highest tone the output plays at its frame rate (generator/
  // output_limit.h), in hertz.
  int32_t ToneLimitHz() const;
  // Plays Hertz, a whole number from 10 to ToneLimitHz(): the frequency
  // position moves as near as its 20..999 reaches (applied as for the user's
  // move) and rests there while the tone plays Hertz, as during a sweep.
  // Outside that range it changes nothing and returns false.
  bool SetToneFrequency(int32_t Hertz);
  // Plays the frequency typed as Text (instrument/typed_frequency.h) through
  // SetToneFrequency; a text that is no such frequency changes nothing.
  // Returns why it was refused, in Czech; empty when it plays.
  QString EnterToneFrequency(const QString &Text);

  // ----- sweep
  void SetSweepEntries(const SweepEntryTexts &Entries);
  // Starts a sweep from the entries, or stops the running one. An entry
  // that holds no whole number throws its message.
  void StartOrStopSweep();
  // Stops the sweep where it is, whatever the entries hold.
  void StopSweep();
  // One step of the running sweep, due at each tick of SweepTimer.
  void StepSweep();
  // The output's limit in hertz when the sweep started last has steps above
  // it (those play nothing worth measuring); none when all its steps play.
  std::optional<int32_t> SweepBeyondOutputLimitHz() const { return SweepBeyondOutput_; }
  // The measured points of the running or the last sweep.
  const std::vector<SweepPoint> &SweepPointsRecorded() const;
  const SweepSettings &SweepSettingsRecorded() const;

  // ----- reading log
  // Starts logging into Path: Append adds to an existing file, else the file
  // is replaced. False, after a message, when it cannot be opened.
  bool StartReadingLog(const QString &Path, bool Append);
  // Logs into a file opened already (the command line's).
  void AdoptReadingLog(std::unique_ptr<QueuedCsvLog> Log, const QString &Path);
  void StopReadingLog();
  bool ReadingLogRunning() const;
  QString ReadingLogPath() const;
  int64_t ReadingLogRows() const;

  // ----- settings: calibration and devices
  QString SettingsTrouble() const;
  QString CalibrateVoltage(const QString &TrueValue);
  QString CalibrateCurrent(const QString &TrueValue);
  QString CalibrateSource(const QString &TrueValue);
  QString UseMultiplier(const char *Key, double Multiplier, const QString &Instrument);
  QString CalibrateChannelPhase(const QString &TruePhase);
  QString UseChannelPhase(double Degrees);
  SettingsKeeping ChooseInputDevice(const std::string &Name);
  SettingsKeeping ChooseOutputDevice(const std::string &Name);
  // The sign that a chosen device is missing and which one is used instead
  // (empty: clears it).
  void ShowDeviceFallback(const QString &InputInstead, const QString &OutputInstead = {});
  QString DeviceFallbackText() const { return FallbackText_; }

  // ----- remote control over SCPI
  // Listens on Port, or on the settings' port, at the settings' address;
  // false, after a message, when that cannot be listened on.
  bool StartRemoteControl(std::optional<uint16_t> Port = std::nullopt);
  void StopRemoteControl();
  // Starts it when the settings file asks for it.
  void StartRemoteControlAsSet();
  // Turns it on or off and keeps that for the next start.
  void ToggleRemoteControl();
  bool RemoteControlListening() const;
  uint16_t RemoteControlPort() const;  // 0 while off
  int RemoteClientCount() const;

  // What the sound lacks, as the sign says it; empty while all is well.
  const QString &SoundSign() const { return SoundSign_; }

signals:
  // A recorded buffer was measured (Span: when it was at the input).
  void ReadingMeasured(const TSoundSpan &Span);
  // The amplitude or the frequency changed: the sliders and read-outs follow.
  void AmplitudeChanged();
  void FrequencyChanged();
  void SweepEntriesChanged();
  // A sweep started or stopped (State().SweepRunning).
  void SweepRunningChanged();
  // SweepBeyondOutputLimitHz() changed.
  void SweepBeyondOutputChanged();
  // A sweep step's tone is set (0: the first); the point it opens is the
  // record's last.
  void SweepStepSet(int32_t Step);
  // A sweep point was measured (index into SweepPointsRecorded).
  void SweepPointMeasured(size_t Index);
  void SoundSignChanged(const QString &Sign);
  void ReadingLogChanged();
  void RemoteControlChanged();
  // A message for the user that must not stop the measurement (a log that
  // stopped, a port taken). Its line is on stderr already.
  void Trouble(const QString &Message);

private:
  void BindEvents();
  // The recording line's linear gain on each channel, as the mixer applies
  // it (1 at the full level, and where there is no line volume to lower);
  // none while the mixer cannot tell.
  std::optional<LineGains> RecordingLineGains() const;
  void SetUpMixer();
  void RenewMixerRouting();
  void ReportLostSound();
  void PassDue();
  // The sweep's timer off and the sweep marked stopped.
  void EndSweep();
  void NoteSweepStep(int32_t Step);
  void EndSweepRecord();
  // An entry's number as a sweep's start reads it; an empty entry gets
  // its default written into it first.
  int32_t ReadEntry(QString SweepEntryTexts::*Entry, const char *Default);
  // Sound watch.
  void StartSoundWatch();
  void NoteInputBuffer();
  void NoteOutputBuffer();
  void WatchInput(bool Running);
  void WatchOutput(bool Running);
  void InputWatchdogDue();
  void OutputWatchdogDue();
  void RefreshSoundSign();
  // Record.
  void TagPlayedBuffer();
  void TakePlayedTimes();
  void NoteRecordedBuffer();
  void ReadingLogStopped();
  void ReportTrouble(const QString &Message, const std::string &ErrorLine);
  // Settings.
  SettingsKeeping StoreSetting(const char *Key, const std::string &Value);
  void MoveMixerRouting();
  void AimMixerAtChosenDevices();
  void UpdateDeviceFallback();

  std::unique_ptr<ProcessState> State_;
  AudioDevices Devices_;
  RoutingRenewal Routing_;
  std::string MixerTrouble_;  // why the mixer was last not set up again
  QTimer LostSoundWatch_;
  qint64 LostSoundStartMs_ = 0;
  SoundTroubleReport LostSound_;
  std::unique_ptr<SoundWatch> SoundWatch_;
  std::unique_ptr<ReadingRecord> Record_;
  std::unique_ptr<SettingsFile> Settings_;
  std::unique_ptr<RemoteControl> Remote_;
  // The devices the mixer routing acts on (TStreamDevice::DirectedDevice).
  std::string MixerInput_, MixerOutput_;
  QString FallbackText_;
  QString SoundSign_;
  SweepEntryTexts SweepEntries_;
  std::optional<int32_t> SweepBeyondOutput_;
  bool PassesOnChanges_ = false;
  bool PassQueued_ = false;
};
