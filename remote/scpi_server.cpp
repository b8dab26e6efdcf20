/*
 * Accepts TCP connections and gives each its own ScpiSession while fewer than MaxClients are open,
 * counting them down as sessions report Finished.
 */
#include "remote/scpi_server.h"

#include <QTcpSocket>

#include "remote/scpi_session.h"

ScpiServer::ScpiServer(RemoteInstrument &Instrument, ScpiServerLimits Limits, QObject *Parent)
    : QObject(Parent), Instrument_(Instrument), Limits_(Limits) {
  connect(&Server_, &QTcpServer::newConnection, this, &ScpiServer::Accept);
}

bool ScpiServer::Listen(const QHostAddress &Address, quint16 Port) {
  return Server_.listen(Address, Port);
}

// Stops new connections only; sessions already running go on.
void ScpiServer::Close() { Server_.close(); }

void ScpiServer::Accept() {
  while (QTcpSocket *socket = Server_.nextPendingConnection()) {
    if (Clients_ >= Limits_.MaxClients) {
      const QByteArray why = "ERROR: too many clients, at most " +
                             QByteArray::number(Limits_.MaxClients) +
                             " at once; connection closed\n";
      // The refused socket is never counted. It deletes itself once disconnected, and
      // disconnectFromHost lets the pending message go out first.
      socket->setParent(this);
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      socket->write(why);
      socket->disconnectFromHost();
      continue;
    }
    auto *session = new ScpiSession(socket, Instrument_, Limits_, this);
    ++Clients_;
    // Finished is emitted once per session, which keeps the count balanced.
    connect(session, &ScpiSession::Finished, this, [this] {
      --Clients_;
      emit ClientCountChanged(Clients_);
    });
    emit ClientCountChanged(Clients_);
  }
}
