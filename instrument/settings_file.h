#pragma once
// The settings file (~/.config/tz4panel/tz4panel.conf, an INI file): its
// entries as plain text for the settings units, and each change written
// through at once, so that a crash or a kill afterwards loses nothing. A
// file that is not fit to be kept (settings/settings_store) is neither read
// nor ever overwritten: the settings then last for this run, and the user
// is told why.

#include <QString>
#include <map>
#include <string>

#include "settings/settings_store.h"

// Whether a setting was kept in the file, and why not.
struct SettingsKeeping {
  bool Kept = true;
  QString Why;          // for the user, in Czech; empty when kept
  std::string WhyLine;  // for the error output, in English
};

class SettingsFile {
public:
  // The file at Path; StandardPath() is the user's own.
  explicit SettingsFile(QString Path);
  static QString StandardPath();
  const QString &Path() const { return Path_; }

  // Every entry as "group/key" -> its text as written in the file; none
  // (after one line on stderr) when the file is not fit to be read.
  std::map<std::string, std::string> Entries() const;
  // Writes one entry; when the file could not be kept, says why (and one
  // line on stderr).
  SettingsKeeping Write(const char *Key, const std::string &Value);
  // Why the file cannot be kept now, for the dialogs (empty when it can).
  QString Trouble() const;

  // The user the file must belong to; another one only in tests.
  void SetOwner(uid_t Owner) { Owner_ = Owner; }

private:
  SettingsKeeping Judge(const SettingsFileState &State) const;
  QString Path_;
  uid_t Owner_;
};
