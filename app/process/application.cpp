#include "app/process/application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <exception>

TApplication::TApplication() = default;

TApplication::~TApplication() { disconnect(Hook_); }

void TApplication::SetOnIdle(TIdleEvent Handler) {
  OnIdle_ = std::move(Handler);
  if (Hook_)
    return;
  auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher)
    return;
  Hook_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                  [this] { AboutToBlock(); });
  // Make sure a first pass runs even if nothing else is pending.
  dispatcher->wakeUp();
}

void TApplication::AboutToBlock() {
  // No pass inside a pass (a nested loop, such as an error box, also
  // reaches this point) and none while an error box is open.
  if (!OnIdle_ || InIdle_ || InErrorBox_)
    return;
  InIdle_ = true;
  bool done = true;
  ++IdleCount_;
  Guarded([&] { OnIdle_(this, done); });
  InIdle_ = false;
  if (!done) {
    // Come straight back instead of waiting.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
      dispatcher->wakeUp();
  }
}

void TApplication::ShowException(const QString &Message) {
  if (Unattended) {
    std::fprintf(stderr, "tz4panel: %s\n", Message.toLocal8Bit().constData());
    std::fflush(stderr);
    return;
  }
  if (ErrorBox) {
    ErrorBox(Message);
    return;
  }
  InErrorBox_ = true;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("tz4panel"), Message,
                  QMessageBox::Ok, MainForm);
  box.exec();
  InErrorBox_ = false;
}

void TApplication::Guarded(const std::function<void()> &Action) {
  try {
    Action();
  } catch (const std::exception &error) {
    ShowException(QString::fromUtf8(error.what()));
  }
}

QtCzechTexts::QtCzechTexts() {
  // Czech whatever the desktop's language: every text of the window is.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  Loaded_ = Translator_.load(QLocale(QLocale::Czech, QLocale::CzechRepublic), QStringLiteral("qtbase"),
                             QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(&Translator_);
  if (!Loaded_)
    std::fprintf(stderr,
                 "tz4panel: Qt's Czech texts not found in %s (package qt6-translations-l10n); "
                 "standard dialogs stay English\n",
                 folder.toLocal8Bit().constData());
}

QtCzechTexts::~QtCzechTexts() {
  if (Loaded_)
    QCoreApplication::removeTranslator(&Translator_);
}
