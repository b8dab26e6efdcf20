#pragma once
// One panel per user and display: two would fight over the same mixer (the
// second one remembers the first one's routing as the user's settings, and
// the first one's end puts the user's values back under the second). A
// second start asks the running panel to bring its window to the front and
// ends without touching anything.
//
// The claim is an flock() on a file in the user's runtime directory: the
// kernel drops it with the process, so a panel that was killed never blocks
// the next start. Beside it, a socket on which the running panel takes the
// request to come to the front.

#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;
class QWidget;

class SingleInstance : public QObject {
  Q_OBJECT
public:
  // Display: the display the program shows on (as in DISPLAY); Directory:
  // where the lock and the socket go (the user's runtime directory).
  SingleInstance(const QString &Display, const QString &Directory);
  ~SingleInstance() override;

  // The directory of the user's run-time files: XDG_RUNTIME_DIR, else a
  // directory of the user's own in /tmp.
  static QString RuntimeDirectory();
  // The display named in the environment (DISPLAY, else WAYLAND_DISPLAY).
  static QString CurrentDisplay();

  // True when this process is the one panel of its user and display.
  bool Claim();
  // For a second start: asks the running panel to come to the front. True
  // when it answered.
  bool AskRunningToRaise();
  // For the one panel: Window comes to the front when a second start asks.
  void RaiseOnRequest(QWidget *Window);

private:
  void OnRequest();
  QString LockPath_, SocketPath_;
  int LockFd_ = -1;
  int ListenFd_ = -1;
  QWidget *Window_ = nullptr;
  std::unique_ptr<QSocketNotifier> Notifier_;
};

// What a second start says when the running panel did not answer.
QString AlreadyRunningText();
