// The window's part of keeping what was measured: the menu "ZÁZNAM", the
// file dialog of the reading log and its sign in the caption, and the sweep
// plot window. The log and the sweep record are the core's
// (instrument/instrument_record.cpp).
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/plot/sweep_plot_window.h"
#include "app/process/application.h"
#include "app/window/main_window.h"
#include "record/log_sign.h"
#include "record/sweep_record.h"

namespace {
const QString StartLogCaption = QStringLiteral("&záznam do souboru…");
const QString StopLogCaption = QStringLiteral("&zastavit záznam");
constexpr qint64 LogSignRenewalMs = 1000;
}  // namespace

void TForm1::CreateRecordMenu() {
  QMenu *menu = MainMenu1->addMenu(QStringLiteral("ZÁZNA&M"));
  menu->setFont(MainMenu1->font());
  RecordMenu = new TMenuItem(this, menu->menuAction(), menu);
  ReadingLogItem = new TMenuItem(this, menu->addAction(StartLogCaption));
  SweepPlotItem = new TMenuItem(this, menu->addAction(QStringLiteral("&průběh rozmítání")));
  const auto guarded = [this](void (TForm1::*Handler)(QObject *)) -> TNotifyEvent {
    return [this, Handler] { Application_.Guarded([&] { (this->*Handler)(this); }); };
  };
  ReadingLogItem->OnClick = guarded(&TForm1::ReadingLogItemClick);
  SweepPlotItem->OnClick = guarded(&TForm1::SweepPlotItemClick);
}

void TForm1::ReadingLogItemClick(QObject *) {
  if (ReadingLogRunning()) {
    StopReadingLog();
    return;
  }
  // The standard dialog asks before it replaces an existing file; having
  // asked, the log replaces it.
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("záznam měření do souboru"), QStringLiteral("zaznam.csv"),
      QStringLiteral("CSV (*.csv);;všechny soubory (*)"));
  if (!path.isEmpty())
    StartReadingLog(path, false);
}

void TForm1::SweepPlotItemClick(QObject *) {
  SweepPlotWindow *plot = SweepPlot();
  plot->show();
  plot->raise();
}

bool TForm1::StartReadingLog(const QString &Path, bool Append) {
  return Core_->StartReadingLog(Path, Append);
}

void TForm1::StopReadingLog() { Core_->StopReadingLog(); }

bool TForm1::ReadingLogRunning() const { return Core_->ReadingLogRunning(); }

void TForm1::ReadingLogChanged() {
  ReadingLogItem->Action()->setText(ReadingLogRunning() ? StopLogCaption : StartLogCaption);
  RefreshLogSign(true);
}

void TForm1::ShowMessageBesideMeasuring(const QString &Message) {
  // Not the modal error box: while it is open no measurement pass runs, and
  // the measurement is to go on untouched. Tests record the message instead.
  if (Application_.ErrorBox) {
    Application_.ErrorBox(Message);
    return;
  }
  auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("tz4panel"), Message,
                              QMessageBox::Ok, this);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void TForm1::RefreshLogSign(bool Now) {
  // Renewed about once a second: often enough to see the rows come, rarely
  // enough not to keep the window manager and screen readers busy.
  if (!Now && LogSignAge_.isValid() && LogSignAge_.elapsed() < LogSignRenewalMs)
    return;
  LogSignAge_.start();
  const QString sign =
      ReadingLogRunning()
          ? QString::fromStdString(ReadingLogSign(
                QFileInfo(Core_->ReadingLogPath()).fileName().toStdString(), Core_->ReadingLogRows()))
          : QString();
  if (sign == LogSign_)
    return;
  LogSign_ = sign;
  ComposeCaption();
}

SweepPlotWindow *TForm1::SweepPlot() {
  if (!Plot_) {
    // A window of its own, kept with its last sweep until the program ends.
    Plot_ = new SweepPlotWindow(this);
    Plot_->ShowSweep(Core_->SweepSettingsRecorded(), Core_->SweepPointsRecorded());
  }
  return Plot_;
}

void TForm1::SweepStepShown(int32_t Step) {
  SweepPlotWindow *plot = SweepPlot();
  const std::vector<SweepPoint> &points = Core_->SweepPointsRecorded();
  if (Step == 0)
    plot->BeginSweep(Core_->SweepSettingsRecorded());
  plot->ShowPoint(points.size() - 1, points.back());
  if (Step == 0)
    plot->show();
}
