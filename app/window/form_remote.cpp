// The main window's remote control (SCPI over TCP): the check item in the
// menu "NASTAVENÍ", the server started and stopped with it, its sign after
// the caption, and each measured buffer handed to the clients waiting for
// one. The server drives the window through RemoteInstrumentAdapter.
#include <QHostAddress>
#include <QMenu>
#include <cstdio>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "app/window/reading_record.h"
#include "app/window/remote_control.h"
#include "app/window/settings_file.h"
#include "remote/listening_sign.h"

void TForm1::CreateRemoteControl() {
  Remote_ = std::make_unique<RemoteControl>(*this);
  QAction *item = nastaveni1->Submenu()->addAction(QStringLiteral("&dálkové ovládání (SCPI)"));
  item->setCheckable(true);
  dalkoveovladani1 = new TMenuItem(this, item);
  dalkoveovladani1->OnClick = [this] {
    Application_.Guarded([this] { dalkoveovladani1Click(this); });
  };
  OnBufferMeasured = [this](const TSoundSpan &Span) { Remote_->Instrument.BufferMeasured(Span); };

  if (Settings_) {
    const RemoteSettingsReading reading = ReadRemoteSettings(Settings_->Entries());
    for (const std::string &complaint : reading.Complaints)
      std::fprintf(stderr, "tz4panel: %s: %s\n", Settings_->Path().toLocal8Bit().constData(),
                   complaint.c_str());
    Remote_->Settings = reading.Values;
  }
  if (Remote_->Settings.Enabled)
    StartRemoteControl();
}

bool TForm1::StartRemoteControl(std::optional<quint16> Port) {
  RemoteControl &r = *Remote_;
  const quint16 port = Port.value_or(r.Settings.Port);
  if (r.Server && r.Server->Port() == port)
    return true;
  StopRemoteControl();
  const QString address = QString::fromStdString(r.Settings.Address);
  auto server = std::make_unique<ScpiServer>(r.Instrument);
  if (!server->Listen(QHostAddress(address), port)) {
    ReportRemoteFailure(QStringLiteral("Dálkové ovládání nelze spustit na adrese %1, port %2: %3. "
                                       "Program běží dál bez něj.")
                            .arg(address)
                            .arg(port)
                            .arg(server->ErrorText()));
    dalkoveovladani1->Action()->setChecked(false);
    return false;
  }
  r.Server = std::move(server);
  QObject::connect(r.Server.get(), &ScpiServer::ClientCountChanged, this,
                   [this] { RefreshRemoteSign(); });
  dalkoveovladani1->Action()->setChecked(true);
  RefreshRemoteSign();
  return true;
}

void TForm1::StopRemoteControl() {
  RemoteControl &r = *Remote_;
  // Its clients are disconnected with it.
  r.Server.reset();
  dalkoveovladani1->Action()->setChecked(false);
  RefreshRemoteSign();
}

bool TForm1::RemoteControlListening() const { return Remote_->Server != nullptr; }

quint16 TForm1::RemoteControlPort() const {
  return Remote_->Server ? Remote_->Server->Port() : 0;
}

void TForm1::dalkoveovladani1Click(QObject *) {
  if (RemoteControlListening())
    StopRemoteControl();
  else
    StartRemoteControl();
  // Kept for the next start: the state the user leaves it in.
  Remote_->Settings.Enabled = RemoteControlListening();
  if (Settings_)
    Settings_->Write(RemoteEnabledKey, RemoteEnabledText(Remote_->Settings.Enabled));
}

void TForm1::RefreshRemoteSign() {
  RemoteControl &r = *Remote_;
  const QString sign =
      r.Server ? QString::fromStdString(ListeningSignText(r.Server->Port(), r.Server->ClientCount()))
               : QString();
  if (sign == r.Sign)
    return;
  r.Sign = sign;
  ShowSigns();
}

void TForm1::ReportRemoteFailure(const QString &Message) {
  std::fprintf(stderr, "tz4panel: %s\n", Message.toUtf8().constData());
  ShowMessageBesideMeasuring(Message);
}

const std::vector<SweepPoint> &TForm1::SweepPointsRecorded() const {
  return Record_->Sweep.Points();
}
