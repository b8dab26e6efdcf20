#pragma once
// SIGINT, SIGTERM and SIGHUP end the program the way closing its window does,
// so that the desktop's mixer is put back on the way out. The signal handler
// only writes a byte into a socket pair; the event loop reads it on the
// user-interface thread and quits there.

#include <QObject>
#include <memory>

class QSocketNotifier;

class TerminationSignals : public QObject {
  Q_OBJECT
public:
  // Installs the handlers. Only one instance may exist at a time.
  TerminationSignals();
  // Gives the signals their default actions back.
  ~TerminationSignals() override;

  // False when the socket pair or a handler could not be set up; the
  // signals then keep their default actions.
  bool Ok() const { return Ok_; }
  // Whether a signal has arrived. One that arrives before the main event
  // loop runs (inside an error box of start-up) has only ended that box's
  // loop: the program then must not enter its main loop.
  bool Received() const { return Received_; }

private:
  void OnSignal();
  std::unique_ptr<QSocketNotifier> Notifier_;
  bool Ok_ = false;
  bool Received_ = false;
};
