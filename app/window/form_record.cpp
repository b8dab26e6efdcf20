// The main window's handlers for keeping what was measured: the menu
// "ZÁZNAM", the reading log (one CSV row per measured input buffer) and the
// sweep plot. Each played buffer is tagged with the tone it carries, each
// recorded buffer is matched with the tone it heard (record/sound_matching),
// and only a buffer that heard one tone throughout gives that tone to its log
// row and a point to the sweep.
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/plot/sweep_plot_window.h"
#include "app/process/application.h"
#include "app/window/main_window.h"
#include "app/window/reading_record.h"
#include "generator/amplitude_readout.h"
#include "record/reading_log.h"

namespace {
const QString StartLogCaption = QStringLiteral("záznam do souboru…");
const QString StopLogCaption = QStringLiteral("zastavit záznam");
constexpr double MillivoltsPerVolt = 1000.0;
constexpr double MilliamperesPerAmpere = 1000.0;
// A buffer measured as the level switched, and the one after it, are not
// taken for a sweep point.
constexpr int32_t SteadyBuffersForSweep = 2;

int64_t UnixNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void TForm1::CreateRecordMenu() {
  Record_ = std::make_unique<ReadingRecord>();
  QMenu *menu = MainMenu1->addMenu(QStringLiteral("&ZÁZNAM"));
  menu->setFont(MainMenu1->font());
  RecordMenu = new TMenuItem(this, menu->menuAction(), menu);
  ReadingLogItem = new TMenuItem(this, menu->addAction(StartLogCaption));
  SweepPlotItem = new TMenuItem(this, menu->addAction(QStringLiteral("průběh rozmítání")));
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
  StopReadingLog();
  // A file-size limit (ulimit -f) makes the write fail with EFBIG instead of
  // ending the program: the log stops, the measurement goes on.
  std::signal(SIGXFSZ, SIG_IGN);
  ReadingRecord &r = *Record_;
  if (!r.Log.Open(Path.toStdString(), Append ? CsvOpening::Append : CsvOpening::Replace,
                  ReadingLogHeader())) {
    ReportReadingLogFailure(
        QStringLiteral("Soubor záznamu „%1“ nelze otevřít: %2.")
            .arg(Path, QString::fromStdString(r.Log.Error())));
    return false;
  }
  r.LogPath = Path;
  ReadingLogItem->Action()->setText(StopLogCaption);
  return true;
}

void TForm1::StopReadingLog() {
  Record_->Log.Close();
  ReadingLogItem->Action()->setText(StartLogCaption);
}

bool TForm1::ReadingLogRunning() const { return Record_->Log.IsOpen(); }

void TForm1::ReportReadingLogFailure(const QString &Message) {
  std::fprintf(stderr, "tz4panel: %s\n", Message.toUtf8().constData());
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

SweepPlotWindow *TForm1::SweepPlot() {
  ReadingRecord &r = *Record_;
  if (!r.Plot) {
    // A window of its own, kept with its last sweep until the program ends.
    r.Plot = new SweepPlotWindow(this);
    r.Plot->ShowPoints(r.Sweep.Points());
  }
  return r.Plot;
}

void TForm1::TagPlayedBuffer() {
  ReadingRecord &r = *Record_;
  ToneTag tag{ToneFrequency, State().Amplitude, 0, -1};
  if (r.SweepStep >= 0 && SteadyNowNs() < r.StepEndsNs) {
    tag.SweepRun = r.SweepRun;
    tag.SweepStep = r.SweepStep;
  }
  r.Matching.Filled(AudioOut1->FilledBuffers(), tag);
  TakePlayedTimes();
}

void TForm1::TakePlayedTimes() {
  ReadingRecord &r = *Record_;
  r.Played.clear();
  AudioOut1->TakePlayedBuffers(r.Played);
  for (const TPlayedBuffer &played : r.Played)
    r.Matching.Sounded(played.Number, played.Span.StartNs, played.Span.EndNs);
}

void TForm1::NoteRecordedBuffer() {
  ReadingRecord &r = *Record_;
  r.NewBuffer = true;
  r.BufferSpan = AudioIn1->FilledBufferSpan();
  TakePlayedTimes();
}

void TForm1::RecordMeasuredBuffer() {
  ReadingRecord &r = *Record_;
  if (!r.NewBuffer)
    return;
  r.NewBuffer = false;
  const ProcessState &s = State();
  if (s.GainReduced != r.LastGainReduced)
    r.SteadyLevelBuffers = 0;
  r.LastGainReduced = s.GainReduced;
  r.SteadyLevelBuffers += 1;

  const double volts = s.VoltageValue / MillivoltsPerVolt;
  const double amperes = s.CurrentValue / MilliamperesPerAmpere;
  const std::optional<ToneTag> tone =
      r.BufferSpan.Known() ? r.Matching.ToneHeard(r.BufferSpan.StartNs, r.BufferSpan.EndNs)
                           : std::nullopt;

  if (r.Log.IsOpen()) {
    ReadingLogRow row;
    // When the buffer's last frame was at the input, on the wall clock.
    row.UnixMs = UnixNowMs();
    if (r.BufferSpan.Known())
      row.UnixMs -= (SteadyNowNs() - r.BufferSpan.EndNs) / 1'000'000;
    row.Volts = volts;
    row.Amperes = amperes;
    if (tone) {
      row.FrequencyHz = tone->FrequencyHz;
      row.AmplitudeVolts = AmplitudeVolts(tone->Amplitude, State().SourceMultiplier);
    }
    row.InputLowered = s.GainReduced != 0;
    if (!r.Log.WriteRow(ReadingLogFields(row))) {
      const QString error = QString::fromStdString(r.Log.Error());
      StopReadingLog();
      ReportReadingLogFailure(QStringLiteral("Záznam do souboru „%1“ byl zastaven: %2.")
                                  .arg(r.LogPath, error));
    }
  }

  if (tone && r.SteadyLevelBuffers > SteadyBuffersForSweep &&
      r.Sweep.Add(*tone, volts, amperes) && r.Plot)
    r.Plot->ShowPoints(r.Sweep.Points());

  if (OnBufferMeasured)
    OnBufferMeasured(r.BufferSpan);
}

void TForm1::SweepStepSet(int32_t Step) {
  ReadingRecord &r = *Record_;
  if (Step == 0) {
    r.SweepRun = ++r.SweepRuns;
    r.Sweep.Begin(r.SweepRun);
  }
  r.SweepStep = Step;
  r.StepEndsNs = SteadyNowNs() + static_cast<int64_t>(State().SweepInterval) * 1'000'000;
  r.Sweep.StepSet(Step, ToneFrequency);
  SweepPlotWindow *plot = SweepPlot();
  plot->ShowPoints(r.Sweep.Points());
  if (Step == 0)
    plot->show();
}

void TForm1::SweepStopped() { Record_->SweepStep = -1; }
