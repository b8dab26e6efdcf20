#pragma once
// The settings file on the disk, handled with care for what the user keeps
// there: read only when it is a regular file of the user's own, small enough
// to be settings and shaped as this program's settings; written through a
// temporary file in the same folder that is renamed over the old one, so
// that a failure leaves the old file as it was. A link is followed to its
// target, which is written and the link kept. Plain POSIX, no Qt.

#include <sys/types.h>

#include <optional>
#include <string>

// Larger than any settings this program writes by far.
inline constexpr off_t LargestSettingsFile = 1024 * 1024;

enum class SettingsFileTrouble {
  None,
  NotRegular,   // a folder, a device, a FIFO, a link leading nowhere
  NotOwned,     // another user's file
  TooLarge,     // larger than LargestSettingsFile: not read at all
  NotSettings,  // does not have the shape of the settings (ForeignLine)
  System,       // the system refused (ErrorNumber)
};

struct SettingsFileState {
  SettingsFileTrouble Trouble = SettingsFileTrouble::None;
  int ErrorNumber = 0;    // Trouble System
  size_t ForeignLine = 0; // Trouble NotSettings: its first foreign line
  std::string Target;     // the file itself, a link followed
  bool Exists = false;
  mode_t Mode = 0;        // its permissions, when it exists
  std::string Text;       // its contents, when it could be read and is fine
};

// Looks at the file at Path (following a link) on behalf of the user Owner.
SettingsFileState InspectSettingsFile(const std::string &Path, uid_t Owner);

// Makes the file at State's target hold Text: a new file in the same folder
// (with the old one's permissions), kept on the disk, then renamed over it.
// The folder is made when it is missing. 0, or the errno of the step that
// failed; the old file is then untouched.
int ReplaceSettingsFile(const SettingsFileState &State, const std::string &Text);
