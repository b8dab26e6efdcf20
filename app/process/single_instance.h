#pragma once
// One panel per user and sound server: two would fight over the same mixer
// (the second one remembers the first one's routing as the user's settings,
// and the first one's end puts the user's values back under the second),
// whichever displays they show on. A second start asks the running panel to
// bring its window to the front and ends without touching anything. Panels
// on two different servers run side by side.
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
  // Server: the sound server whose mixer the panel sets (TAudioMixer::Owner);
  // Directory: where the lock and the socket go (the user's runtime
  // directory; empty when there is none, and then nothing is claimed).
  SingleInstance(const QString &Server, const QString &Directory);
  ~SingleInstance() override;

  // The directory of the user's run-time files: XDG_RUNTIME_DIR, else a
  // directory of the user's own in /tmp (see private_folder.h); empty when
  // no such directory can be had.
  static QString RuntimeDirectory();

  // True when this process is the one panel of its user and sound server,
  // or when no claim can be made at all (which must not keep the panel
  // from starting; said on stderr).
  bool Claim();
  // Where the claim lies (tests and messages).
  QString LockPath() const { return LockPath_; }
  // For a second start: asks the running panel to come to the front. True
  // when it answered.
  bool AskRunningToRaise();
  // For the one panel: Window comes to the front when a second start asks.
  void RaiseOnRequest(QWidget *Window);

private:
  void OnRequest();
  QString Server_, LockPath_, SocketPath_;
  int LockFd_ = -1;
  int ListenFd_ = -1;
  QWidget *Window_ = nullptr;
  std::unique_ptr<QSocketNotifier> Notifier_;
};

// What a second start says when the running panel did not answer.
QString AlreadyRunningText();
