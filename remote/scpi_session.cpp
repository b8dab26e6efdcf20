#include "remote/scpi_session.h"

#include <QTcpSocket>

namespace {
// Read at most this much at a time, and let Qt keep no more than this
// unread: a client that sends faster than its lines run is held back by TCP
// instead of filling the program's memory.
constexpr qint64 ReadChunkBytes = 4096;
constexpr qint64 SocketReadBufferBytes = 16 * 1024;
}  // namespace

ScpiSession::ScpiSession(QTcpSocket *Socket, RemoteInstrument &Instrument,
                         const ScpiServerLimits &Limits, QObject *Parent)
    : QObject(Parent), Socket_(Socket), Limits_(Limits), Lines_(Limits.MaxLineBytes),
      Executor_(Instrument, [this](const std::optional<std::string> &Answer) { LineDone(Answer); }) {
  Socket_->setParent(this);
  Socket_->setReadBufferSize(SocketReadBufferBytes);
  connect(Socket_, &QTcpSocket::readyRead, this, &ScpiSession::ProcessInput);
  connect(Socket_, &QTcpSocket::disconnected, this, &ScpiSession::Finish);
  connect(Socket_, &QTcpSocket::errorOccurred, this, [this] { Close(true); });

  IdleTimer_.setSingleShot(true);
  IdleTimer_.setInterval(Limits_.IdleTimeout);
  connect(&IdleTimer_, &QTimer::timeout, this, [this] { Close(false); });
  IdleTimer_.start();

  ReadingTimer_.setSingleShot(true);
  ReadingTimer_.setInterval(Limits_.ReadingTimeout);
  connect(&ReadingTimer_, &QTimer::timeout, this, [this] {
    Executor_.GiveUpWaiting();
    ProcessInputLater();
  });
}

void ScpiSession::ProcessInput() {
  if (Finished_ || Processing_)
    return;
  Processing_ = true;
  int linesRun = 0;
  while (!Finished_ && !Executor_.Waiting()) {
    if (!Lines_.HasLine()) {
      if (Socket_->bytesAvailable() <= 0)
        break;
      char chunk[ReadChunkBytes];
      const qint64 got = Socket_->read(chunk, sizeof chunk);
      if (got <= 0)
        break;
      IdleTimer_.start();
      Lines_.Feed(std::string_view(chunk, static_cast<std::size_t>(got)));
      continue;
    }
    if (linesRun == Limits_.LinesPerTurn) {
      ProcessInputLater();
      break;
    }
    ++linesRun;
    const AssembledLine line = Lines_.TakeLine();
    if (line.TooLong)
      Executor_.LineTooLong();
    else
      Executor_.Run(line.Text);
  }
  if (!Finished_ && Executor_.Waiting() && !ReadingTimer_.isActive())
    ReadingTimer_.start();
  Processing_ = false;
}

void ScpiSession::ProcessInputLater() {
  if (ProcessingQueued_ || Finished_)
    return;
  ProcessingQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        ProcessingQueued_ = false;
        ProcessInput();
      },
      Qt::QueuedConnection);
}

void ScpiSession::LineDone(const std::optional<std::string> &Answer) {
  ReadingTimer_.stop();
  if (Finished_)
    return;
  if (Answer) {
    // Answers left unread beyond the limit: the client is not reading, and
    // the program does not keep its answers for it.
    if (Socket_->bytesToWrite() > Limits_.MaxUnreadAnswerBytes) {
      Close(true);
      return;
    }
    Socket_->write(Answer->data(), static_cast<qint64>(Answer->size()));
    Socket_->write("\n", 1);
  }
  // A line finished by a reading that came later: go on with the next ones.
  if (!Processing_)
    ProcessInputLater();
}

void ScpiSession::Close(bool DropUnsentAnswers) {
  if (Finished_)
    return;
  IdleTimer_.stop();
  ReadingTimer_.stop();
  // A graceful close waits until the answers are sent, which a client that
  // does not read would make for ever.
  if (DropUnsentAnswers || Socket_->bytesToWrite() > 0 ||
      Socket_->state() != QAbstractSocket::ConnectedState)
    Socket_->abort();
  else
    Socket_->disconnectFromHost();
  // Usually the disconnected signal has finished the session by now.
  if (Socket_->state() == QAbstractSocket::UnconnectedState)
    Finish();
}

void ScpiSession::Finish() {
  if (Finished_)
    return;
  Finished_ = true;
  IdleTimer_.stop();
  ReadingTimer_.stop();
  emit Finished(this);
  deleteLater();
}
