#pragma once
// One connected client: its bytes cut into lines, the lines run in order
// against the instrument, the answers written back, and the limits kept.

#include <QObject>
#include <QTimer>

#include "remote/line_assembler.h"
#include "remote/scpi_executor.h"
#include "remote/scpi_server_limits.h"

class QTcpSocket;

class ScpiSession : public QObject {
  Q_OBJECT
public:
  // Takes the socket over.
  ScpiSession(QTcpSocket *Socket, RemoteInstrument &Instrument, const ScpiServerLimits &Limits,
              QObject *Parent = nullptr);

signals:
  // The client is gone or was closed; the session deletes itself later.
  void Finished(ScpiSession *Session);

private:
  void ProcessInput();
  void ProcessInputLater();
  void LineDone(const std::optional<std::string> &Answer);
  void Close(bool DropUnsentAnswers);
  void Finish();

  QTcpSocket *Socket_;
  ScpiServerLimits Limits_;
  LineAssembler Lines_;
  ScpiExecutor Executor_;
  QTimer IdleTimer_;
  QTimer ReadingTimer_;
  bool Processing_ = false;
  bool ProcessingQueued_ = false;
  bool Finished_ = false;
};
