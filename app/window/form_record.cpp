// The main window's handlers for keeping what was measured: the menu
// "ZÁZNAM", the reading log (one CSV row per measured input buffer) and the
// sweep plot. Each played buffer is tagged with the tone it carries, each
// recorded buffer is matched with the tone it heard (record/sound_matching),
// and only a buffer that heard one tone throughout gives that tone to its log
// row and a point to the sweep.
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/plot/sweep_plot_window.h"
#include "app/process/application.h"
#include "app/window/main_window.h"
#include "app/window/file_error_text.h"
#include "app/window/reading_record.h"
#include "app/window/sound_watch.h"
#include "generator/amplitude_readout.h"
#include "record/log_sign.h"
#include "record/reading_log.h"
#include "settings/echoed_text.h"

namespace {
const QString StartLogCaption = QStringLiteral("&záznam do souboru…");
const QString StopLogCaption = QStringLiteral("&zastavit záznam");
constexpr double MillivoltsPerVolt = 1000.0;
constexpr double MilliamperesPerAmpere = 1000.0;
// A buffer measured as the level switched, and the one after it, are not
// taken for a sweep point.
constexpr int32_t SteadyBuffersForSweep = 2;
constexpr qint64 LogSignRenewalMs = 1000;

int64_t UnixNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

void TForm1::CreateRecordMenu() {
  Record_ = std::make_unique<ReadingRecord>();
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

namespace {
// A file-size limit (ulimit -f) makes a write fail with EFBIG, and a reader
// that went away makes it fail with EPIPE, instead of ending the program:
// the log stops, the measurement goes on.
void KeepWritesFromEndingTheProgram() {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

// Why the log could not go on, for the user.
QString StopReason(const CsvLogStop &Stop) {
  if (Stop.RowsNotTaken())
    return QStringLiteral("čtenář nebere řádky");
  return FileErrorText(Stop.ErrorNumber);
}
}  // namespace

std::unique_ptr<QueuedCsvLog> OpenStartingReadingLog(const QString &Path) {
  KeepWritesFromEndingTheProgram();
  auto log = std::make_unique<QueuedCsvLog>();
  // For unattended runs: adds to an existing log, never replaces it.
  if (log->Open(Path.toStdString(), CsvOpening::Append, ReadingLogHeader()))
    return log;
  std::fprintf(stderr, "tz4panel: cannot open the log file %s: %s\n",
               EchoedText(Path.toStdString(), EchoedPathCharacters).c_str(), log->Error().c_str());
  return nullptr;
}

bool TForm1::StartReadingLog(const QString &Path, bool Append) {
  StopReadingLog();
  KeepWritesFromEndingTheProgram();
  auto log = std::make_unique<QueuedCsvLog>();
  if (!log->Open(Path.toStdString(), Append ? CsvOpening::Append : CsvOpening::Replace,
                 ReadingLogHeader())) {
    ReportReadingLogFailure(QStringLiteral("Soubor záznamu „%1“ nelze otevřít: %2.")
                                .arg(Path, FileErrorText(log->ErrorNumber())),
                            "cannot open the log file " + EchoedText(Path.toStdString(), EchoedPathCharacters) + ": " +
                                log->Error());
    return false;
  }
  AdoptReadingLog(std::move(log), Path);
  return true;
}

void TForm1::AdoptReadingLog(std::unique_ptr<QueuedCsvLog> Log, const QString &Path) {
  StopReadingLog();
  ReadingRecord &r = *Record_;
  r.Log = std::move(Log);
  r.LogPath = Path;
  // Told on the log's own thread; handled on this one.
  r.Log->WhenStopped([this] {
    QMetaObject::invokeMethod(this, [this] { ReadingLogStopped(); }, Qt::QueuedConnection);
  });
  ReadingLogItem->Action()->setText(StopLogCaption);
  RefreshLogSign(true);
}

void TForm1::StopReadingLog() {
  ReadingRecord &r = *Record_;
  if (r.Log) {
    r.Log->Close();
    r.Log.reset();
  }
  ReadingLogItem->Action()->setText(StartLogCaption);
  RefreshLogSign(true);
}

bool TForm1::ReadingLogRunning() const { return Record_->Log != nullptr; }

void TForm1::ReadingLogStopped() {
  ReadingRecord &r = *Record_;
  if (!r.Log || !r.Log->Stopped())
    return;
  const CsvLogStop stop = r.Log->Stop();
  StopReadingLog();
  ReportReadingLogFailure(
      QStringLiteral("Záznam do souboru „%1“ byl zastaven: %2.").arg(r.LogPath, StopReason(stop)),
      "the log file " + EchoedText(r.LogPath.toStdString(), EchoedPathCharacters) + " was stopped: " + stop.Text);
}

void TForm1::ReportReadingLogFailure(const QString &Message, const std::string &ErrorLine) {
  std::fprintf(stderr, "tz4panel: %s\n", ErrorLine.c_str());
  ShowMessageBesideMeasuring(Message);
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
  ReadingRecord &r = *Record_;
  // Renewed about once a second: often enough to see the rows come, rarely
  // enough not to keep the window manager and screen readers busy.
  if (!Now && r.LogSignAge.isValid() && r.LogSignAge.elapsed() < LogSignRenewalMs)
    return;
  r.LogSignAge.start();
  const QString sign =
      r.Log ? QString::fromStdString(ReadingLogSign(
                  QFileInfo(r.LogPath).fileName().toStdString(), r.Log->RowsWritten()))
            : QString();
  if (sign == r.LogSign)
    return;
  r.LogSign = sign;
  ComposeCaption();
}

SweepPlotWindow *TForm1::SweepPlot() {
  ReadingRecord &r = *Record_;
  if (!r.Plot) {
    // A window of its own, kept with its last sweep until the program ends.
    r.Plot = new SweepPlotWindow(this);
    r.Plot->ShowSweep(r.Sweep.Settings(), r.Sweep.Points());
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

  if (r.Log) {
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
    row.Fundamental = s.Fundamental;
    row.InputInstead = SoundWatch_->InputFallback;
    // A stopped log says so through WhenStopped.
    r.Log->Add(ReadingLogFields(row));
    RefreshLogSign(false);
  }

  if (tone && r.SteadyLevelBuffers > SteadyBuffersForSweep) {
    // In silence the buffer has no fundamental; the plot's |Z| then comes
    // from the meters.
    const std::optional<size_t> changed = r.Sweep.Add(*tone, volts, amperes, State().Fundamental);
    if (changed && r.Plot)
      r.Plot->ShowPoint(*changed, r.Sweep.Points()[*changed]);
  }

  if (OnBufferMeasured)
    OnBufferMeasured(r.BufferSpan);
}

void TForm1::SweepStepSet(int32_t Step) {
  ReadingRecord &r = *Record_;
  const ProcessState &s = State();
  SweepPlotWindow *plot = SweepPlot();
  if (Step == 0) {
    r.SweepRun = ++r.SweepRuns;
    const SweepSettings settings{s.SweepStart, s.SweepEnd, s.SweepStep, s.SweepInterval,
                                 UnixNowMs()};
    r.Sweep.Begin(r.SweepRun, settings);
    plot->BeginSweep(settings);
  }
  r.SweepStep = Step;
  r.StepEndsNs = SteadyNowNs() + static_cast<int64_t>(s.SweepInterval) * 1'000'000;
  r.Sweep.StepSet(Step, ToneFrequency);
  plot->ShowPoint(r.Sweep.Points().size() - 1, r.Sweep.Points().back());
  if (Step == 0)
    plot->show();
}

void TForm1::SweepStopped() { Record_->SweepStep = -1; }
