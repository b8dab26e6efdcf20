// The window's remote control (SCPI over TCP): the check item in the menu
// "NASTAVENÍ" that starts and stops the core's server, and its sign after
// the caption.
#include <QMenu>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "remote/listening_sign.h"

// Called last in the constructor, after FollowInstrument has connected RemoteControlChanged, so a
// change reported while the server starts already reaches RefreshRemoteSign.
void TForm1::CreateRemoteControl() {
  QAction *item = nastaveni1->Submenu()->addAction(QStringLiteral("&dálkové ovládání (SCPI)"));
  // Qt flips the tick of a checkable item by itself on a click; RefreshRemoteSign then sets it to
  // whether the core really listens.
  item->setCheckable(true);
  dalkoveovladani1 = new TMenuItem(this, item);
  dalkoveovladani1->OnClick = [this] {
    Application_.Guarded([this] { dalkoveovladani1Click(this); });
  };
  Core_->StartRemoteControlAsSet();
}

bool TForm1::StartRemoteControl(std::optional<quint16> Port) {
  return Core_->StartRemoteControl(Port);
}

void TForm1::StopRemoteControl() { Core_->StopRemoteControl(); }

bool TForm1::RemoteControlListening() const { return Core_->RemoteControlListening(); }

quint16 TForm1::RemoteControlPort() const { return Core_->RemoteControlPort(); }

void TForm1::dalkoveovladani1Click(QObject *) { Core_->ToggleRemoteControl(); }

void TForm1::RefreshRemoteSign() {
  // The signal is connected before CreateRemoteControl makes the item, so the item may not exist
  // yet.
  if (dalkoveovladani1)
    dalkoveovladani1->Action()->setChecked(Core_->RemoteControlListening());
  const QString sign = Core_->RemoteControlListening()
                           ? QString::fromStdString(ListeningSignText(
                                 Core_->RemoteControlPort(), Core_->RemoteClientCount()))
                           : QString();
  // An unchanged sign leaves the caption alone; the tick above has been set by then in either
  // case.
  if (sign == RemoteSign_)
    return;
  RemoteSign_ = sign;
  ShowSigns();
}
