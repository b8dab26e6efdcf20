#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT end the program the way closing its
// window does, so that the desktop's mixer is put back on the way out. The
// signal handler only writes the signal's number into a socket pair; the
// event loop reads it on the user-interface thread and quits there. SIGQUIT
// asks for an end with a core: once the clean-up is done, the process ends by
// it all the same (EndAsSignalled).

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
  // The signal whose own default end is to follow the clean-up (SIGQUIT),
  // or 0.
  int EndingSignal() const { return EndingSignal_; }
  // Ends the process by EndingSignal with its default action, when there is
  // one; returns otherwise.
  void EndAsSignalled();

private:
  void OnSignal();
  std::unique_ptr<QSocketNotifier> Notifier_;
  bool Ok_ = false;
  bool Received_ = false;
  int EndingSignal_ = 0;
};
