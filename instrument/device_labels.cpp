/*
 * Builds the device texts shown to people; a lookup by name passes its match through LabelOf, so
 * both ways give the same label.
 */
#include "instrument/device_labels.h"

QString LabelOf(const TSoundDevice &Device) {
  QString label =
      QString::fromStdString(Device.Description.empty() ? Device.Name : Device.Description);
  if (Device.Monitor)
    label += QStringLiteral(" — monitor výstupu");
  return label;
}

QString DescriptionOf(TStreamDevice &Stream, const std::string &Name) {
  // The comparison is exact, case included, and the first match wins.
  for (const TSoundDevice &device : Stream.Devices())
    if (device.Name == Name)
      return LabelOf(device);
  return QString::fromStdString(Name);
}

QString NotKeptNote(const SettingsKeeping &Kept) {
  return QStringLiteral("Platí jen do konce běhu, nastavení nelze uložit: %1.").arg(Kept.Why);
}
