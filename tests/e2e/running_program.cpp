#include "tests/e2e/running_program.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>


RunningProgram::RunningProgram() : RunningProgram(MakeSystemAudioDevices()) {}

RunningProgram::RunningProgram(AudioDevices Devices) {
  Application_.ErrorBox = [this](const QString &Message) { Errors_.push_back(Message); };
  Form_ = std::make_unique<TForm1>(std::move(Devices), Application_);
  Show();
}

RunningProgram::RunningProgram(const QString &SettingsPath) {
  Application_.ErrorBox = [this](const QString &Message) { Errors_.push_back(Message); };
  Form_ = std::make_unique<TForm1>(MakeSystemAudioDevices(), Application_,
                                   std::make_unique<SettingsFile>(SettingsPath));
  Show();
}

void RunningProgram::Show() {
  Form_->show();
  Exposed_ = QTest::qWaitForWindowExposed(Form_.get());
}

RunningProgram::~RunningProgram() { Form_.reset(); }

bool RunningProgram::RunUntilAfterPass(const std::function<bool()> &Done, double Seconds) {
  // The program runs its pass when the event loop is about to wait. This
  // connection is made after the program's own, so it runs right after the
  // pass; a moment where no pass ran (nested loop, error box) is skipped.
  auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  QEventLoop loop;
  bool met = false;
  long long seen = Application_.IdleCount();
  const auto connection =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (met || Application_.IdleCount() == seen)
          return;
        seen = Application_.IdleCount();
        if (Done()) {
          met = true;
          loop.quit();
        }
      });
  QTimer::singleShot(static_cast<int>(Seconds * 1000), &loop, &QEventLoop::quit);
  // Wakes the loop so that a pass runs even if nothing else is pending.
  dispatcher->wakeUp();
  loop.exec();
  QObject::disconnect(connection);
  return met;
}
