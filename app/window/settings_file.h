#pragma once
// The settings file (~/.config/tz4panel/tz4panel.conf, an INI file kept by
// QSettings): its entries as plain text for the settings units, and each
// change written through at once, so that a crash or a kill afterwards loses
// nothing.

#include <QString>
#include <map>
#include <string>

class SettingsFile {
public:
  // The file at Path; StandardPath() is the user's own.
  explicit SettingsFile(QString Path);
  static QString StandardPath();
  const QString &Path() const { return Path_; }

  // Every entry as "group/key" -> its text as written in the file.
  std::map<std::string, std::string> Entries() const;
  // Writes one entry and flushes the file; false (with one line on stderr)
  // when the file could not be written.
  bool Write(const char *Key, const std::string &Value);

private:
  QString Path_;
};
