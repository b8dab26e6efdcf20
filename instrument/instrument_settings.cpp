// The instrument's settings: the calibration of the instruments and the
// choice of the sound devices, kept in the settings file; the mixer routing
// following a device choice; and the sign that a chosen device is missing
// and which one is used instead.
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

#include "generator/source_calibration.h"
#include "instrument/device_labels.h"
#include "instrument/instrument.h"
#include "instrument/sound_watch.h"
#include "measure/calibration.h"
#include "measure/phasor_calibration.h"
#include "measure/readout_text.h"
#include "settings/panel_settings.h"

namespace {

QString Text(const std::string &S) { return QString::fromStdString(S); }

QString MultiplierShown(double Multiplier) { return Text(MultiplierText(Multiplier)); }

QString DegreesShown(double Degrees) {
  return QString::number(Degrees, 'f', 1) + QStringLiteral("°");
}

const QString NotPositive = QStringLiteral(
    "Skutečná hodnota musí být kladné číslo (například 0.38 nebo 0,38). Nic se nezměnilo.");
// A number typed so large that the arithmetic overflows ("1e308").
const QString TooLarge = QStringLiteral(
    "Skutečná hodnota %1 je příliš velká: násobek by vyšel mimo rozsah 0.01 až 100. Nic se "
    "nezměnilo.");

// The chosen device if the sound path offers it now, else empty: where the
// stream will be directed once it starts.
std::string PresentChoice(TStreamDevice &Stream) {
  const std::string &chosen = Stream.ChosenDevice();
  if (chosen.empty())
    return {};
  for (const TSoundDevice &device : Stream.Devices())
    if (device.Name == chosen)
      return chosen;
  return {};
}

}  // namespace

// ------------------------------------------------------------ the file

void TInstrument::LoadSettings() {
  if (!Settings_)
    return;
  const SettingsReading reading = ReadPanelSettings(Settings_->Entries());
  for (const std::string &complaint : reading.Complaints)
    std::fprintf(stderr, "tz4panel: %s: %s\n", Settings_->Path().toLocal8Bit().constData(),
                 complaint.c_str());
  const PanelSettings &v = reading.Values;
  State().VoltageMultiplier = v.Calibration.Voltage;
  State().CurrentMultiplier = v.Calibration.Current;
  State().SourceMultiplier = v.Calibration.Source;
  State().ChannelPhaseDegrees = v.ChannelPhaseDegrees;
  // Before the streams start: they open on the chosen devices straight away.
  AudioIn1->ChooseDevice(v.Devices.Input);
  AudioOut1->ChooseDevice(v.Devices.Output);
  // The generator's read-outs take the calibrated voltage from start-up,
  // which also leaves the source needle where start-up expects it.
}

SettingsKeeping TInstrument::StoreSetting(const char *Key, const std::string &Value) {
  return Settings_ ? Settings_->Write(Key, Value) : SettingsKeeping{};
}

QString TInstrument::SettingsTrouble() const {
  if (!Settings_)
    return {};
  const QString trouble = Settings_->Trouble();
  return trouble.isEmpty()
             ? QString()
             : QStringLiteral("Nastavení platí jen do konce běhu: %1.").arg(trouble);
}

// ------------------------------------------------------------ calibration

QString TInstrument::UseMultiplier(const char *Key, double Multiplier, const QString &Instrument) {
  Multiplier = RoundedMultiplier(Multiplier);
  if (!std::isfinite(Multiplier))
    return QStringLiteral("Násobek by vyšel mimo rozsah 0.01 až 100. Zkontrolujte zadanou "
                          "hodnotu a signál; nic se nezměnilo.");
  if (!AcceptableMultiplier(Multiplier))
    return QStringLiteral("Násobek %1 by vyšel mimo rozsah 0.01 až 100. Zkontrolujte zadanou "
                          "hodnotu a signál; nic se nezměnilo.")
        .arg(MultiplierShown(Multiplier));
  ProcessState &s = State();
  if (std::strcmp(Key, VoltageCalibrationKey) == 0)
    s.VoltageMultiplier = Multiplier;
  else if (std::strcmp(Key, CurrentCalibrationKey) == 0)
    s.CurrentMultiplier = Multiplier;
  else {
    s.SourceMultiplier = Multiplier;
    RefreshAmplitudeReadout();
  }
  const QString done = QStringLiteral("%1: násobek %2.").arg(Instrument, MultiplierShown(Multiplier));
  const SettingsKeeping kept = StoreSetting(Key, MultiplierText(Multiplier));
  return kept.Kept ? done : done + QLatin1Char(' ') + NotKeptNote(kept);
}

QString TInstrument::CalibrateVoltage(const QString &TrueValue) {
  const std::optional<double> volts = ParsePositiveNumber(TrueValue.toStdString());
  if (!volts)
    return NotPositive;
  const CalibrationStep step =
      VoltageCalibration(State().VoltageMultiplier, State().VoltageValue, *volts * 1000);
  if (step.Refusal == CalibrationRefusal::TrueValueNotPositive)
    return TooLarge.arg(TrueValue.trimmed());
  if (!step.Multiplier)
    return QStringLiteral("Voltmetr ukazuje nulu a z nulového údaje kalibrovat nelze. Přiveďte "
                          "na vstup napětí a zkuste to znovu.");
  return UseMultiplier(VoltageCalibrationKey, *step.Multiplier, QStringLiteral("voltmetr"));
}

QString TInstrument::CalibrateCurrent(const QString &TrueValue) {
  const std::optional<double> milliamperes = ParsePositiveNumber(TrueValue.toStdString());
  if (!milliamperes)
    return NotPositive;
  const CalibrationStep step =
      CurrentCalibration(State().CurrentMultiplier, State().CurrentValue, *milliamperes);
  if (step.Refusal == CalibrationRefusal::TrueValueNotPositive)
    return TooLarge.arg(TrueValue.trimmed());
  if (!step.Multiplier)
    return QStringLiteral("Ampérmetr ukazuje nulu a z nulového údaje kalibrovat nelze. Pusťte "
                          "obvodem proud a zkuste to znovu.");
  return UseMultiplier(CurrentCalibrationKey, *step.Multiplier, QStringLiteral("ampérmetr"));
}

QString TInstrument::CalibrateSource(const QString &TrueValue) {
  const std::optional<double> volts = ParsePositiveNumber(TrueValue.toStdString());
  if (!volts)
    return NotPositive;
  const SourceCalibrationStep step =
      SourceCalibration(State().SourceMultiplier, State().Amplitude, *volts * 1000);
  if (step.TrueValueNotPositive)
    return TooLarge.arg(TrueValue.trimmed());
  if (!step.Multiplier)
    return QStringLiteral("Zdroj ukazuje nulu a z nulového údaje kalibrovat nelze. Nastavte "
                          "amplitudu a zkuste to znovu.");
  return UseMultiplier(SourceCalibrationKey, *step.Multiplier, QStringLiteral("zdroj"));
}

QString TInstrument::UseChannelPhase(double Degrees) {
  ProcessState &s = State();
  // The reading on show follows at once, not only from the next buffer.
  if (s.Fundamental && s.Fundamental->PhaseKnown())
    s.Fundamental->PhaseDegrees->Value =
        WrappedDegrees(s.Fundamental->PhaseDegrees->Value + s.ChannelPhaseDegrees - Degrees);
  s.ChannelPhaseDegrees = Degrees;
  if (Settings_)
    Settings_->Write(ChannelPhaseKey, MultiplierText(Degrees));
  return QStringLiteral("fázový posun kanálů: %1.").arg(DegreesShown(Degrees));
}

// The phase the fundamental shows is made TruePhase (empty: 0, a resistor).
QString TInstrument::CalibrateChannelPhase(const QString &TruePhase) {
  double wanted = 0.0;
  if (!TruePhase.trimmed().isEmpty()) {
    const std::optional<double> typed = ParseTypedNumber(TruePhase.toStdString());
    if (!typed || *typed <= -180.0 || *typed > 180.0)
      return QStringLiteral("Skutečná fáze musí být číslo od -180 do 180 stupňů (pro rezistor 0 "
                            "nebo prázdné pole). Nic se nezměnilo.");
    wanted = *typed;
  }
  const std::optional<PhasorReading> &f = State().Fundamental;
  if (!f || !f->PhaseKnown())
    return QStringLiteral("Fázi nelze změřit: na vstupu musí být napětí i proud. Zapojte "
                          "rezistor, pusťte jím proud a zkuste to znovu.");
  return UseChannelPhase(ChannelPhaseFor(f->PhaseDegrees->Value, State().ChannelPhaseDegrees, wanted));
}

SettingsKeeping TInstrument::ChooseInputDevice(const std::string &Name) {
  const SettingsKeeping kept = StoreSetting(InputDeviceKey, Name);
  AudioIn1->ChooseDevice(Name);
  AudioDeviceChanged();
  return kept;
}

SettingsKeeping TInstrument::ChooseOutputDevice(const std::string &Name) {
  const SettingsKeeping kept = StoreSetting(OutputDeviceKey, Name);
  AudioOut1->ChooseDevice(Name);
  AudioDeviceChanged();
  return kept;
}

void TInstrument::AimMixerAtChosenDevices() {
  MixerInput_ = PresentChoice(*AudioIn1);
  MixerOutput_ = PresentChoice(*AudioOut1);
  AudioMixer1->InputDevice = MixerInput_;
  AudioMixer1->OutputDevice = MixerOutput_;
}

void TInstrument::AudioDeviceChanged() {
  const std::string in = AudioIn1->DirectedDevice(), out = AudioOut1->DirectedDevice();
  if (in != MixerInput_ || out != MixerOutput_) {
    MixerInput_ = in;
    MixerOutput_ = out;
    // A routing that waits for a returning device is applied on the new
    // one when that comes.
    if (Routing_.Due()) {
      AudioMixer1->InputDevice = in;
      AudioMixer1->OutputDevice = out;
    } else {
      MoveMixerRouting();
    }
  }
  UpdateDeviceFallback();
}

// The mixer routing follows the measurement to another device: the device
// left gets back what the program found on it, the new one is routed as at
// start (and lowered, if the input level is lowered now).
void TInstrument::MoveMixerRouting() {
  AudioMixer1->RestoreRemembered();
  AudioMixer1->InputDevice = MixerInput_;
  AudioMixer1->OutputDevice = MixerOutput_;
  try {
    SetUpMixer();
  } catch (const std::exception &error) {
    std::fprintf(stderr, "tz4panel: mixer not set up on the new device: %s\n", error.what());
    Routing_.StreamLost();
  }
}

void TInstrument::UpdateDeviceFallback() {
  // Missing means: chosen, not there, and the stream runs elsewhere. A stream
  // that runs nowhere (no server) is a different sign.
  const auto instead = [](TStreamDevice &Stream) {
    const std::string inUse = Stream.DeviceInUse();
    if (Stream.ChosenDevice().empty() || !Stream.DirectedDevice().empty() || inUse.empty())
      return QString();
    return DescriptionOf(Stream, inUse);
  };
  ShowDeviceFallback(instead(*AudioIn1), instead(*AudioOut1));
}

void TInstrument::ShowDeviceFallback(const QString &InputInstead, const QString &OutputInstead) {
  SoundWatch &w = *SoundWatch_;
  const std::string input = InputInstead.toStdString(), output = OutputInstead.toStdString();
  if (input == w.InputFallback && output == w.OutputFallback)
    return;
  w.InputFallback = input;
  w.OutputFallback = output;
  QStringList parts;
  if (!InputInstead.isEmpty())
    parts << QStringLiteral("měří se výchozí vstup: ") + InputInstead;
  if (!OutputInstead.isEmpty())
    parts << QStringLiteral("hraje výchozí výstup: ") + OutputInstead;
  FallbackText_ = parts.join(QStringLiteral("; "));
  if (!input.empty() || !output.empty())
    std::fprintf(stderr, "tz4panel: chosen sound device missing; default used instead: %s%s%s\n",
                 input.c_str(), !input.empty() && !output.empty() ? "; " : "", output.c_str());
  // The no-sound sign says it, in the caption and to screen readers.
  RefreshSoundSign();
}
