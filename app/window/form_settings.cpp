// The window's menu "NASTAVENÍ": the calibration dialog and the device
// dialogs. What they set is the core's (instrument/instrument_settings.cpp),
// which keeps it in the settings file.
#include <algorithm>

#include "app/dialogs/calibration_dialog.h"
#include "app/dialogs/device_dialog.h"
#include "app/process/application.h"
#include "app/window/main_window.h"
#include "instrument/device_labels.h"
#include "measure/readout_text.h"
#include "settings/panel_settings.h"

namespace {

QString MultiplierShown(double Multiplier) {
  return QString::fromStdString(MultiplierText(Multiplier));
}

// Fixed at one decimal: 12.34 gives "12.3°" and zero gives "0.0°".
QString DegreesShown(double Degrees) {
  return QString::number(Degrees, 'f', 1) + QStringLiteral("°");
}

}  // namespace

// The dialog is built at the first click and shown again at later ones. That works because its
// rows hold functions, not values: each call reads the caption or multiplier of that moment.
void TForm1::kalibrace1Click(QObject *) {
  if (!Calibration_) {
    // Makes a row's reset function, which sets the multiplier to 1.0 and adds a suffix to the
    // core's answer. The instrument's name is copied into it, but Key stays a bare pointer, so the
    // key's text must live as long as the dialog.
    const auto reset = [this](const char *Key, const QString &Instrument) {
      return [this, Key, Instrument] { return Core_->UseMultiplier(Key, 1.0, Instrument) +
                                              QStringLiteral(" (výchozí)"); };
    };
    std::vector<CalibrationRowSpec> rows;
    // A row holds, in this order, the name, the unit, the present reading, the multiplier in use,
    // the function for an entered value and the reset. The reading is the caption of Panel2, which
    // MeasureVoltage writes even while the panel is hidden.
    rows.push_back({QStringLiteral("voltmetr"), QStringLiteral("V"),
                    [this] { return Panel2->Caption(); },
                    [this] { return MultiplierShown(State().VoltageMultiplier); },
                    [this](const QString &T) { return Core_->CalibrateVoltage(T); },
                    reset(VoltageCalibrationKey, QStringLiteral("voltmetr"))});
    rows.push_back({QStringLiteral("ampérmetr"), QStringLiteral("mA"),
                    [this] { return Panel3->Caption(); },
                    [this] { return MultiplierShown(State().CurrentMultiplier); },
                    [this](const QString &T) { return Core_->CalibrateCurrent(T); },
                    reset(CurrentCalibrationKey, QStringLiteral("ampérmetr"))});
    // The source's reading comes from the caption set by ShowSourceVoltage; blanks around it are
    // cut off for the dialog.
    rows.push_back({QStringLiteral("zdroj"), QStringLiteral("V"),
                    [this] { return Panel6->Caption().trimmed(); },
                    [this] { return MultiplierShown(State().SourceMultiplier); },
                    [this](const QString &T) { return Core_->CalibrateSource(T); },
                    reset(SourceCalibrationKey, QStringLiteral("zdroj"))});
    // The card's skew between its channels, set on a resistor (φ := 0).
    rows.push_back({QStringLiteral("fázový posun kanálů"), QStringLiteral("°"),
                    [this] {
                      // There may be no reading at all, or one without a known phase. Both are
                      // tested before PhaseDegrees is read, and either shows a dash instead of a
                      // number.
                      const std::optional<PhasorReading> &f = State().Fundamental;
                      return f && f->PhaseKnown() ? QStringLiteral("φ = ") +
                                                      DegreesShown(f->PhaseDegrees->Value)
                                                : QStringLiteral("φ = —");
                    },
                    [this] { return DegreesShown(State().ChannelPhaseDegrees); },
                    [this](const QString &T) { return Core_->CalibrateChannelPhase(T); },
                    [this] { return Core_->UseChannelPhase(0.0) + QStringLiteral(" (výchozí)"); }});
    Calibration_ = new CalibrationDialog(this, std::move(rows));
  }
  // Set at every opening, not only when the dialog is built, so the note matches the present state
  // of the settings.
  Calibration_->ShowNote(Core_->SettingsTrouble());
  Calibration_->show();
  Calibration_->raise();
  Calibration_->activateWindow();
}

// ------------------------------------------------------------ devices

void TForm1::OpenDeviceDialog(TStreamDevice &Stream, const QString &Title, bool Input) {
  // The devices are listed anew at each opening, so a card plugged in since the last one can
  // appear.
  std::vector<DeviceEntry> entries;
  for (const TSoundDevice &device : Stream.Devices())
    entries.push_back({QString::fromStdString(device.Name), LabelOf(device)});
  // Two cards of one kind share a description: their names tell them apart.
  std::vector<QString> labels;
  // The labels are copied first because the next loop changes them. Counting in the entries
  // themselves would fail: of two entries "USB", the first would become "USB (a)", and the second,
  // now the only "USB", would stay without its name.
  for (const DeviceEntry &entry : entries)
    labels.push_back(entry.Label);
  for (DeviceEntry &entry : entries)
    if (std::count(labels.begin(), labels.end(), entry.Label) > 1)
      entry.Label += QStringLiteral(" (") + entry.Name + QStringLiteral(")");
  const std::string inUse = Stream.DeviceInUse();
  // At most one device dialog exists: opening the one for the output removes the one for the
  // input, and the other way round.
  delete DeviceChoice_;
  DeviceChoice_ = new DeviceDialog(
      this, Title, std::move(entries), QString::fromStdString(Stream.ChosenDevice()),
      inUse.empty() ? QString() : DescriptionOf(Stream, inUse), [this, Input](const QString &Name) {
        // Declared outside the guarded call so that the answer survives it. If the choice throws,
        // Guarded reports the error and kept stays as constructed.
        SettingsKeeping kept;
        Application_.Guarded([&] {
          kept = Input ? ChooseInputDevice(Name.toStdString())
                       : ChooseOutputDevice(Name.toStdString());
        });
        // An empty text tells the dialog that the choice was kept in the settings; otherwise it
        // gets the note saying why not.
        return kept.Kept ? QString() : NotKeptNote(kept);
      });
  DeviceChoice_->ShowNote(Core_->SettingsTrouble());
  DeviceChoice_->show();
  DeviceChoice_->raise();
  DeviceChoice_->activateWindow();
}

// The flag must match the stream: the list comes from the stream passed in, but the flag alone
// decides whether the choice goes to the input or the output.
void TForm1::zvukovyvstup1Click(QObject *) {
  OpenDeviceDialog(*AudioIn1, QStringLiteral("zvukový vstup"), true);
}

void TForm1::zvukovyvystup1Click(QObject *) {
  OpenDeviceDialog(*AudioOut1, QStringLiteral("zvukový výstup"), false);
}

SettingsKeeping TForm1::ChooseInputDevice(const std::string &Name) {
  return Core_->ChooseInputDevice(Name);
}

SettingsKeeping TForm1::ChooseOutputDevice(const std::string &Name) {
  return Core_->ChooseOutputDevice(Name);
}
