// The window's caption: the designed caption, then the sound's sign (what
// is wrong with the sound), remote control's sign and the reading log's sign
// (that it records), each after a dash. Seen where the user looks for the
// window and read by screen readers as its name, while the designed layout
// stays as it is.
#include <QStringList>

#include "app/window/main_window.h"

void TForm1::ComposeCaption() {
  QStringList parts{DesignedCaption_};
  for (const QString *sign : {&SoundSign_, &RemoteSign_, &LogSign_})
    if (!sign->isEmpty())
      parts << *sign;
  setWindowTitle(parts.join(QStringLiteral(" — ")));
}
