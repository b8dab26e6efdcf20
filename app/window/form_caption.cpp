// The window's caption: the designed caption, then the sound's sign (what
// is wrong with the sound) and the reading log's sign (that it records), each
// after a dash. Seen where the user looks for the window and read by screen
// readers as its name, while the designed layout stays as it is.
#include <QStringList>

#include "app/window/main_window.h"
#include "app/window/reading_record.h"
#include "app/window/remote_control.h"
#include "app/window/sound_watch.h"

void TForm1::ComposeCaption() {
  QStringList parts{SoundWatch_->DesignedCaption};
  if (!SoundWatch_->Shown.isEmpty())
    parts << SoundWatch_->Shown;
  if (Remote_ && !Remote_->Sign.isEmpty())
    parts << Remote_->Sign;
  if (Record_ && !Record_->LogSign.isEmpty())
    parts << Record_->LogSign;
  setWindowTitle(parts.join(QStringLiteral(" — ")));
}
