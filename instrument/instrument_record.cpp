// Keeping what was measured: the reading log (one CSV row per measured input
// buffer) and the sweep record. Each played buffer is tagged with the tone it
// carries, each recorded buffer is matched with the tone it heard
// (record/sound_matching), and only a buffer that heard one tone throughout
// gives that tone to its log row and a point to the sweep.
#include <chrono>
#include <csignal>
#include <cstdio>

#include "generator/amplitude_readout.h"
#include "instrument/file_error_text.h"
#include "instrument/instrument.h"
#include "instrument/reading_record.h"
#include "instrument/remote_control.h"
#include "instrument/sound_watch.h"
#include "record/reading_log.h"
#include "settings/echoed_text.h"

namespace {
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

std::string EchoedPath(const QString &Path) {
  return EchoedText(Path.toStdString(), EchoedPathCharacters);
}
}  // namespace

std::unique_ptr<QueuedCsvLog> OpenStartingReadingLog(const QString &Path) {
  KeepWritesFromEndingTheProgram();
  auto log = std::make_unique<QueuedCsvLog>();
  // For unattended runs: adds to an existing log, never replaces it.
  if (log->Open(Path.toStdString(), CsvOpening::Append, ReadingLogHeader()))
    return log;
  std::fprintf(stderr, "tz4panel: cannot open the log file %s: %s\n", EchoedPath(Path).c_str(),
               log->Error().c_str());
  return nullptr;
}

bool TInstrument::StartReadingLog(const QString &Path, bool Append) {
  StopReadingLog();
  KeepWritesFromEndingTheProgram();
  auto log = std::make_unique<QueuedCsvLog>();
  if (!log->Open(Path.toStdString(), Append ? CsvOpening::Append : CsvOpening::Replace,
                 ReadingLogHeader())) {
    ReportTrouble(QStringLiteral("Soubor záznamu „%1“ nelze otevřít: %2.")
                      .arg(Path, FileErrorText(log->ErrorNumber())),
                  "cannot open the log file " + EchoedPath(Path) + ": " + log->Error());
    return false;
  }
  AdoptReadingLog(std::move(log), Path);
  return true;
}

void TInstrument::AdoptReadingLog(std::unique_ptr<QueuedCsvLog> Log, const QString &Path) {
  StopReadingLog();
  ReadingRecord &r = *Record_;
  r.Log = std::move(Log);
  r.LogPath = Path;
  // Told on the log's own thread; handled on this one.
  r.Log->WhenStopped([this] {
    QMetaObject::invokeMethod(this, [this] { ReadingLogStopped(); }, Qt::QueuedConnection);
  });
  emit ReadingLogChanged();
}

void TInstrument::StopReadingLog() {
  ReadingRecord &r = *Record_;
  if (r.Log) {
    r.Log->Close();
    r.Log.reset();
  }
  emit ReadingLogChanged();
}

bool TInstrument::ReadingLogRunning() const { return Record_->Log != nullptr; }

QString TInstrument::ReadingLogPath() const { return Record_->LogPath; }

int64_t TInstrument::ReadingLogRows() const {
  return Record_->Log ? Record_->Log->RowsWritten() : 0;
}

void TInstrument::ReadingLogStopped() {
  ReadingRecord &r = *Record_;
  if (!r.Log || !r.Log->Stopped())
    return;
  const CsvLogStop stop = r.Log->Stop();
  StopReadingLog();
  ReportTrouble(
      QStringLiteral("Záznam do souboru „%1“ byl zastaven: %2.").arg(r.LogPath, StopReason(stop)),
      "the log file " + EchoedPath(r.LogPath) + " was stopped: " + stop.Text);
}

void TInstrument::ReportTrouble(const QString &Message, const std::string &ErrorLine) {
  std::fprintf(stderr, "tz4panel: %s\n", ErrorLine.c_str());
  std::fflush(stderr);
  emit Trouble(Message);
}

void TInstrument::TagPlayedBuffer() {
  ReadingRecord &r = *Record_;
  ToneTag tag{ToneFrequency, State().Amplitude, 0, -1};
  if (r.SweepStep >= 0 && SteadyNowNs() < r.StepEndsNs) {
    tag.SweepRun = r.SweepRun;
    tag.SweepStep = r.SweepStep;
  }
  r.Matching.Filled(AudioOut1->FilledBuffers(), tag);
  TakePlayedTimes();
}

void TInstrument::TakePlayedTimes() {
  ReadingRecord &r = *Record_;
  r.Played.clear();
  AudioOut1->TakePlayedBuffers(r.Played);
  for (const TPlayedBuffer &played : r.Played)
    r.Matching.Sounded(played.Number, played.Span.StartNs, played.Span.EndNs);
}

void TInstrument::NoteRecordedBuffer() {
  ReadingRecord &r = *Record_;
  r.NewBuffer = true;
  r.BufferSpan = AudioIn1->FilledBufferSpan();
  TakePlayedTimes();
}

void TInstrument::RecordMeasuredBuffer() {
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
      // Unrounded: the read-out rounds this same value to 20 mV for display.
      row.AmplitudeVolts = OutputVolts(tone->Amplitude, s.SourceMultiplier);
    }
    row.InputLowered = s.GainReduced != 0;
    row.Fundamental = s.Fundamental;
    row.InputInstead = SoundWatch_->InputFallback;
    // A stopped log says so through WhenStopped.
    r.Log->Add(ReadingLogFields(row));
  }

  if (tone && r.SteadyLevelBuffers > SteadyBuffersForSweep) {
    // In silence the buffer has no fundamental; the plot's |Z| then comes
    // from the meters.
    const std::optional<size_t> changed = r.Sweep.Add(*tone, volts, amperes, s.Fundamental);
    if (changed)
      emit SweepPointMeasured(*changed);
  }

  Remote_->Instrument.BufferMeasured(r.BufferSpan);
  emit ReadingMeasured(r.BufferSpan);
}

void TInstrument::NoteSweepStep(int32_t Step) {
  ReadingRecord &r = *Record_;
  const ProcessState &s = State();
  if (Step == 0) {
    r.SweepRun = ++r.SweepRuns;
    r.Sweep.Begin(r.SweepRun, SweepSettings{s.SweepStart, s.SweepEnd, s.SweepStep,
                                            s.SweepInterval, UnixNowMs()});
  }
  r.SweepStep = Step;
  r.StepEndsNs = SteadyNowNs() + static_cast<int64_t>(s.SweepInterval) * 1'000'000;
  r.Sweep.StepSet(Step, ToneFrequency);
  emit SweepStepSet(Step);
}

void TInstrument::EndSweepRecord() { Record_->SweepStep = -1; }

const std::vector<SweepPoint> &TInstrument::SweepPointsRecorded() const {
  return Record_->Sweep.Points();
}

const SweepSettings &TInstrument::SweepSettingsRecorded() const {
  return Record_->Sweep.Settings();
}
