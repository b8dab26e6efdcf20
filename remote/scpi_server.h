#pragma once
// The SCPI server: raw TCP, newline-terminated lines, as lab instruments
// take commands on port 5025. It listens on the loopback address unless told
// another, serves a few clients at once, each with its own error queue, and
// refuses the rest with a line saying why. It only reads and sets the
// instrument: no command reaches a file, a process or another host.

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include "remote/remote_instrument.h"
#include "remote/scpi_server_limits.h"

class ScpiSession;

class ScpiServer : public QObject {
  Q_OBJECT
public:
  static constexpr quint16 DefaultPort = 5025;

  explicit ScpiServer(RemoteInstrument &Instrument, ScpiServerLimits Limits = {},
                      QObject *Parent = nullptr);

  // Port 0 takes any free port (see Port()). False, with ErrorText(), when
  // the address cannot be listened on (the port is taken, say).
  bool Listen(const QHostAddress &Address = QHostAddress(QHostAddress::LocalHost),
              quint16 Port = DefaultPort);
  void Close();
  bool Listening() const { return Server_.isListening(); }
  quint16 Port() const { return Server_.serverPort(); }
  QHostAddress Address() const { return Server_.serverAddress(); }
  QString ErrorText() const { return Server_.errorString(); }
  int ClientCount() const { return Clients_; }

signals:
  void ClientCountChanged(int Clients);

private:
  void Accept();

  RemoteInstrument &Instrument_;
  ScpiServerLimits Limits_;
  QTcpServer Server_;
  int Clients_ = 0;
};
