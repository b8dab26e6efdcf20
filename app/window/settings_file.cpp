#include "app/window/settings_file.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>

SettingsFile::SettingsFile(QString Path) : Path_(std::move(Path)) {}

QString SettingsFile::StandardPath() {
  // $XDG_CONFIG_HOME (or ~/.config)/tz4panel/tz4panel.conf. Spelt out: the
  // INI format's own user path would end in .ini.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tz4panel/tz4panel.conf");
}

std::map<std::string, std::string> SettingsFile::Entries() const {
  QSettings settings(Path_, QSettings::IniFormat);
  std::map<std::string, std::string> entries;
  for (const QString &key : settings.allKeys()) {
    const QVariant value = settings.value(key);
    // An unquoted comma makes QSettings read a list ("1,5" typed by hand):
    // joined again it is judged as the text it was.
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    entries[key.toStdString()] = text.toStdString();
  }
  return entries;
}

bool SettingsFile::Write(const char *Key, const std::string &Value) {
  QSettings settings(Path_, QSettings::IniFormat);
  settings.setValue(QString::fromLatin1(Key), QString::fromStdString(Value));
  settings.sync();
  if (settings.status() != QSettings::NoError) {
    std::fprintf(stderr, "tz4panel: cannot write the settings file %s\n",
                 Path_.toLocal8Bit().constData());
    return false;
  }
  return true;
}
