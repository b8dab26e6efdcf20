// Remote control over SCPI: the server started and stopped, where it
// listens as the settings file says, and each measured buffer handed to the
// clients waiting for one (instrument_record.cpp).
#include <QHostAddress>
#include <cstdio>

#include "instrument/instrument.h"
#include "instrument/remote_control.h"

void TInstrument::StartRemoteControlAsSet() {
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

bool TInstrument::StartRemoteControl(std::optional<uint16_t> Port) {
  RemoteControl &r = *Remote_;
  const quint16 port = Port.value_or(r.Settings.Port);
  if (r.Server && r.Server->Port() == port)
    return true;
  StopRemoteControl();
  const QString address = QString::fromStdString(r.Settings.Address);
  auto server = std::make_unique<ScpiServer>(r.Instrument);
  if (!server->Listen(QHostAddress(address), port)) {
    const QString message = QStringLiteral("Dálkové ovládání nelze spustit na adrese %1, port %2: "
                                           "%3. Program běží dál bez něj.")
                                .arg(address)
                                .arg(port)
                                .arg(server->ErrorText());
    ReportTrouble(message, message.toStdString());
    emit RemoteControlChanged();
    return false;
  }
  r.Server = std::move(server);
  connect(r.Server.get(), &ScpiServer::ClientCountChanged, this,
          [this] { emit RemoteControlChanged(); });
  emit RemoteControlChanged();
  return true;
}

void TInstrument::StopRemoteControl() {
  // Its clients are disconnected with it.
  Remote_->Server.reset();
  emit RemoteControlChanged();
}

void TInstrument::ToggleRemoteControl() {
  if (RemoteControlListening())
    StopRemoteControl();
  else
    StartRemoteControl();
  // Kept for the next start: the state the user leaves it in.
  Remote_->Settings.Enabled = RemoteControlListening();
  if (Settings_)
    Settings_->Write(RemoteEnabledKey, RemoteEnabledText(Remote_->Settings.Enabled));
}

bool TInstrument::RemoteControlListening() const { return Remote_->Server != nullptr; }

uint16_t TInstrument::RemoteControlPort() const {
  return Remote_->Server ? Remote_->Server->Port() : 0;
}

int TInstrument::RemoteClientCount() const {
  return Remote_->Server ? Remote_->Server->ClientCount() : 0;
}
