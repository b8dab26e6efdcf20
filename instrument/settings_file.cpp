/*
 * Each read, write and trouble check inspects the file afresh and passes the result through Judge,
 * which turns the file's state into a verdict with one wording for the user and one for stderr.
 * Entries and Write go on only when the verdict is kept: Entries then reads through QSettings,
 * while Write builds the new text from the text just inspected and replaces the file with it. No
 * verdict is cached, so a file that changes between two calls is judged as it then stands.
 */
#include "instrument/settings_file.h"

#include <unistd.h>

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "instrument/file_error_text.h"
#include "settings/echoed_text.h"
#include "settings/settings_text.h"

namespace {
// For the stderr lines only; the user's messages carry Path_ in full.
std::string Echoed(const QString &Path) {
  return EchoedText(Path.toStdString(), EchoedPathCharacters);
}
}  // namespace

SettingsFile::SettingsFile(QString Path) : Path_(std::move(Path)), Owner_(::geteuid()) {}

QString SettingsFile::StandardPath() {
  // $XDG_CONFIG_HOME (or ~/.config)/tz4panel/tz4panel.conf. Spelt out: the
  // INI format's own user path would end in .ini.
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/tz4panel/tz4panel.conf");
}

// An empty result means kept, as Kept defaults to true.
SettingsKeeping SettingsFile::Judge(const SettingsFileState &State) const {
  switch (State.Trouble) {
  case SettingsFileTrouble::None:
    return {};
  case SettingsFileTrouble::NotRegular:
    return {false, QStringLiteral("„%1“ není obyčejný soubor").arg(Path_), "not a regular file"};
  case SettingsFileTrouble::NotOwned:
    return {false, QStringLiteral("soubor „%1“ patří jinému uživateli").arg(Path_),
            "the file belongs to another user"};
  case SettingsFileTrouble::TooLarge:
    return {false, QStringLiteral("soubor „%1“ je na nastavení příliš velký (přes 1 MiB)").arg(Path_),
            "larger than 1 MiB, not read"};
  case SettingsFileTrouble::NotSettings:
    return {false,
            QStringLiteral("soubor „%1“ není soubor nastavení tohoto programu (řádek %2)")
                .arg(Path_)
                .arg(State.ForeignLine),
            "not this program's settings (line " + std::to_string(State.ForeignLine) + ")"};
  // Leaves the switch instead of returning, so that the error-number texts below also answer for a
  // value no case lists: it counts as not kept.
  case SettingsFileTrouble::System:
    break;
  }
  return {false, QStringLiteral("soubor „%1“: %2").arg(Path_, FileErrorText(State.ErrorNumber)),
          std::strerror(State.ErrorNumber)};
}

std::map<std::string, std::string> SettingsFile::Entries() const {
  const SettingsFileState state = InspectSettingsFile(Path_.toStdString(), Owner_);
  // A file that does not exist gives no entries and no line on stderr.
  if (!state.Exists)
    return {};
  if (const SettingsKeeping judged = Judge(state); !judged.Kept) {
    std::fprintf(stderr, "tz4panel: the settings file %s is not used: %s\n",
                 Echoed(Path_).c_str(), judged.WhyLine.c_str());
    return {};
  }
  QSettings settings(QString::fromStdString(state.Target), QSettings::IniFormat);
  std::map<std::string, std::string> entries;
  // Grouped keys come as "group/key", the same form Write takes.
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

SettingsKeeping SettingsFile::Write(const char *Key, const std::string &Value) {
  const SettingsFileState state = InspectSettingsFile(Path_.toStdString(), Owner_);
  // Starts as the verdict on the file and is replaced by a later failure, so the one report at the
  // end covers an unfit file, an unwritable value and a failed replacement alike.
  SettingsKeeping kept = Judge(state);
  if (kept.Kept) {
    const std::string key(Key);
    // Split at the first slash: "a/b/c" is key "b/c" in group "a". Key must contain a slash;
    // without one, npos + 1 wraps to 0 and the whole text becomes both group and key.
    const size_t slash = key.find('/');
    const std::optional<std::string> value = IniValue(Value);
    if (!value) {
      kept = {false, QStringLiteral("hodnotu nelze do souboru zapsat"), "a value with control characters"};
    } else if (const int error = ReplaceSettingsFile(
                   state, WithEntry(state.Text, key.substr(0, slash), key.substr(slash + 1), *value))) {
      kept = {false, QStringLiteral("soubor „%1“ nelze zapsat: %2").arg(Path_, FileErrorText(error)),
              std::strerror(error)};
    }
  }
  if (!kept.Kept)
    std::fprintf(stderr, "tz4panel: cannot keep %s in the settings file %s: %s\n", Key,
                 Echoed(Path_).c_str(), kept.WhyLine.c_str());
  return kept;
}

// Judges as Write does but prints nothing; a value that cannot be written or a replacement that
// fails shows only in Write's own result.
QString SettingsFile::Trouble() const {
  const SettingsFileState state = InspectSettingsFile(Path_.toStdString(), Owner_);
  return Judge(state).Why;
}
