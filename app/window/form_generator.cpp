// The window's generator: the amplitude and frequency sliders, their
// read-outs and the sweep row. The tone, the sliders' rules and the sweep
// are the core's (instrument/instrument_generator.cpp); the window hands the
// user's moves over and shows what the core then plays.
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QToolTip>

#include "app/plot/sweep_plot_window.h"
#include "app/window/main_window.h"
#include "generator/frequency_readout.h"
#include "generator/output_limit.h"
#include "record/sweep_record.h"

namespace {
// A sign beside Row shows while it has a text and the row shows: once the
// row is gone it would stand alone over the meters.
void ShowBesideRow(QWidget *Row, TPanel *Sign) {
  Sign->setVisible(!Sign->Caption().isEmpty() && Row->isVisibleTo(Row->parentWidget()));
}

// Makes Sign follow whenever Row is shown or hidden. Holds nothing of the
// window, so it is safe while the window's widgets are taken down.
class RowVisibilityWatch : public QObject {
public:
  RowVisibilityWatch(QWidget *Row, TPanel *Sign) : QObject(Row), Row_(Row), Sign_(Sign) {
    Row->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *, QEvent *Event) override {
    // Told also while the window itself is hidden, unlike Show and Hide.
    if (Sign_ && (Event->type() == QEvent::ShowToParent || Event->type() == QEvent::HideToParent))
      ShowBesideRow(Row_, Sign_);
    return false;
  }

private:
  QWidget *Row_;
  QPointer<TPanel> Sign_;
};
}  // namespace

bool TForm1::AudioOut1FillBuffer(void *Buffer, int32_t &Size) {
  return Core_->FillOutputBuffer(Buffer, Size);
}

void TForm1::FollowInstrument() {
  TInstrument &core = *Core_;
  // The widgets are moved to the core's values; their change handlers, run
  // by that move, leave the core alone.
  const auto following = [this](const auto &Move) {
    const bool was = FollowingInstrument_;
    FollowingInstrument_ = true;
    Move();
    FollowingInstrument_ = was;
  };
  connect(&core, &TInstrument::AmplitudeChanged, this, [this, following] {
    following([this] { TrackBar1->SetPosition(Core_->AmplitudeSlider.Position); });
    ShowSourceVoltage();
  });
  connect(&core, &TInstrument::FrequencyChanged, this, [this, following] {
    following([this] { TrackBar2->SetPosition(Core_->FrequencySlider.Position); });
    ShowFrequency();
  });
  connect(&core, &TInstrument::SweepEntriesChanged, this, [this, following] {
    following([this] {
      const SweepEntryTexts &entries = Core_->SweepEntries();
      for (auto [box, text] : {std::pair{Edit206, entries.Start}, {Edit216, entries.End},
                               {Edit222, entries.Delay}, {Edit223, entries.Step}})
        if (box->Text() != text)
          box->SetText(text);
    });
  });
  connect(&core, &TInstrument::SweepRunningChanged, this, [this] {
    Button203->SetCaption(State().SweepRunning == 1 ? QStringLiteral("stop")
                                                    : QStringLiteral("start"));
  });
  connect(&core, &TInstrument::SweepBeyondOutputChanged, this, [this] { ShowSweepLimitSign(); });
  new RowVisibilityWatch(Panel215, SweepLimitSign);
  connect(&core, &TInstrument::SweepStepSet, this, [this](int32_t Step) { SweepStepShown(Step); });
  connect(&core, &TInstrument::SweepPointMeasured, this, [this](size_t Index) {
    if (Plot_)
      Plot_->ShowPoint(Index, Core_->SweepPointsRecorded()[Index]);
  });
  connect(&core, &TInstrument::SoundSignChanged, this, &TForm1::ShowSoundSign);
  connect(&core, &TInstrument::ReadingLogChanged, this, [this] { ReadingLogChanged(); });
  connect(&core, &TInstrument::ReadingMeasured, this, [this] { RefreshLogSign(false); });
  connect(&core, &TInstrument::RemoteControlChanged, this, [this] { RefreshRemoteSign(); });
  connect(&core, &TInstrument::Trouble, this, &TForm1::ShowMessageBesideMeasuring);
}

void TForm1::ShowFrequency() {
  const FrequencyReadout readout = FrequencyReadoutFor(ToneFrequency);
  Panel5->SetCaption(QString::fromStdString(readout.PanelText));
  Panel18->SetCaption(QString::fromStdString(readout.SliderCaption));
  // What the user is typing stays until Enter; otherwise the box shows what
  // plays, also after a sweep's step or a remote client's change.
  if (!(FrequencyEntry->hasFocus() && FrequencyEntry->isModified())) {
    FrequencyEntry->SetText(QString::number(ToneFrequency));
    FrequencyEntry->setModified(false);
  }
}

void TForm1::FrequencyEntered() {
  const QString refusal = Core_->EnterToneFrequency(FrequencyEntry->Text());
  ShowFrequencyRefusal(refusal);
  if (refusal.isEmpty()) {
    FrequencyEntry->setModified(false);
    ShowFrequency();
  }
}

void TForm1::ShowFrequencyRefusal(const QString &Refusal) {
  // Beside the box, not in a box of its own: the measurement goes on, and
  // the entry can be corrected at once.
  FrequencyEntry->setStyleSheet(Refusal.isEmpty() ? QString()
                                                  : QStringLiteral("border: 2px solid red;"));
  FrequencyEntry->setToolTip(Refusal);
  FrequencyEntry->setAccessibleDescription(Refusal);
  if (Refusal.isEmpty())
    QToolTip::hideText();
  else
    // Above the box: below it the window ends.
    QToolTip::showText(FrequencyEntry->mapToGlobal(QPoint(0, -2 * FrequencyEntry->height())),
                       Refusal, FrequencyEntry);
}

void TForm1::ShowSweepLimitSign() {
  const std::optional<int32_t> limit = Core_->SweepBeyondOutputLimitHz();
  SweepLimitSign->SetCaption(limit ? QString::fromStdString(SweepBeyondOutputSign(*limit))
                                   : QString());
  ShowBesideRow(Panel215, SweepLimitSign);
}

void TForm1::RefreshAmplitudeReadout() { Core_->RefreshAmplitudeReadout(); }

void TForm1::ShowSourceVoltage() {
  const QString text = Core_->SourceVoltageText();
  Panel10->SetCaption(text);
  Panel6->SetCaption(text);
}

void TForm1::TrackBar1Change(QObject *) {
  if (FollowingInstrument_)
    return;
  Core_->AmplitudeSlider.Position = TrackBar1->Position();
  Core_->ApplyAmplitudePosition();
}

void TForm1::TrackBar2Change(QObject *) {
  if (FollowingInstrument_)
    return;
  Core_->FrequencySlider.Position = TrackBar2->Position();
  Core_->ApplyFrequencyPosition();
}

void TForm1::Button203Click(QObject *) { Core_->StartOrStopSweep(); }

void TForm1::Timer1Timer(QObject *) { Core_->StepSweep(); }

void TForm1::Button204Click(QObject *) {
  Panel215->hide();
  Core_->StopSweep();
}
