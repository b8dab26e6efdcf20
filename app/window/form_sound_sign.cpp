// The window's signs: what the sound lacks (the core's watch tells it) and
// that remote control listens, after the caption and as the window's
// accessible description.
#include <QStringList>

#include "app/window/main_window.h"

void TForm1::ShowSoundSign(const QString &Text) {
  if (Text == SoundSign_)
    return;
  SoundSign_ = Text;
  ShowSigns();
}

void TForm1::ShowSigns() {
  QStringList signs;
  if (!SoundSign_.isEmpty())
    signs << SoundSign_;
  // That remote control listens, after what the sound lacks.
  if (!RemoteSign_.isEmpty())
    signs << RemoteSign_;
  const QString text = signs.join(QStringLiteral(" — "));
  // In the caption: seen where the user looks for the window, read by screen
  // readers as the window's name, and the designed layout stays as it is.
  // The description holds what the sound lacks and that remote control
  // listens; the log's count, which changes every second, stays in the caption.
  ComposeCaption();
  setAccessibleDescription(text);
}
