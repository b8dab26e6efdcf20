#pragma once
// The application object: the idle event of the message loop and the standard
// error box; and Qt's own texts in Czech.

#include <QObject>
#include <QTranslator>
#include <functional>

class QWidget;

class TApplication : public QObject {
  Q_OBJECT
public:
  TApplication();
  ~TApplication() override;

  // Called each time the message loop has handled everything pending and is
  // about to wait. The handler sets Done: True lets the loop wait for the next
  // event; False makes it come straight back and call the handler again.
  using TIdleEvent = std::function<void(QObject *Sender, bool &Done)>;
  void SetOnIdle(TIdleEvent Handler);

  // Shows Message in the standard error box, then returns; the program goes on.
  // In an unattended run the message goes to stderr instead.
  void ShowException(const QString &Message);
  // Nobody watches the window (the program was started to log readings):
  // nothing may wait for a click.
  bool Unattended = false;
  // Replaces the error box (tests record the messages instead of waiting for a
  // click).
  std::function<void(const QString &Message)> ErrorBox;
  QWidget *MainForm = nullptr;

  // Runs Action; an exception it throws is shown in the error box.
  void Guarded(const std::function<void()> &Action);

  // Number of idle passes so far (diagnostics and tests).
  long long IdleCount() const { return IdleCount_; }

private:
  void AboutToBlock();
  TIdleEvent OnIdle_;
  bool InIdle_ = false;
  bool InErrorBox_ = false;
  long long IdleCount_ = 0;
  QMetaObject::Connection Hook_;
};

// Qt's own texts in Czech while it lives: the standard dialogs (file
// choice, "replace the file?") and their buttons speak the window's
// language. Made after the QApplication, before the first dialog. Without
// Qt's translations installed (package qt6-translations-l10n) one line on
// stderr says so and those texts stay English.
class QtCzechTexts {
public:
  QtCzechTexts();
  ~QtCzechTexts();
  QtCzechTexts(const QtCzechTexts &) = delete;
  QtCzechTexts &operator=(const QtCzechTexts &) = delete;
  bool Loaded() const { return Loaded_; }

private:
  QTranslator Translator_;
  bool Loaded_ = false;
};
