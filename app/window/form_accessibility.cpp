#include "app/window/form_accessibility.h"

#include <QAction>
#include <QLineEdit>
#include <utility>

#include "app/accessibility/instrument_panel.h"
#include "app/accessibility/instrument_panel_accessible.h"
#include "app/window/main_window.h"
#include "app/accessibility/slider_accessible.h"
#include "generator/amplitude_readout.h"
#include "generator/frequency_readout.h"

namespace {

// The display mode follows from the meter flags and from which read-outs the
// menu commands left visible: digital and hidden differ only in the latter.
InstrumentMode MeterMode(int32_t AnalogOff, const TPanel *Readout) {
  if (AnalogOff == 0)
    return InstrumentMode::Needle;
  return Readout->isHidden() ? InstrumentMode::Hidden : InstrumentMode::Digital;
}

InstrumentMode SourceMode(const TForm1 &Form) {
  const ProcessState &s = Form.State();
  if (s.SourceMeterStopped == 0 && s.SourceAnalogOff == 0)
    return InstrumentMode::Needle;
  if (!Form.Panel10->isHidden())
    return InstrumentMode::Digital;
  if (!Form.Panel6->isHidden())
    return InstrumentMode::DigitalWithFrequency;
  return InstrumentMode::Hidden;
}

// Where an instrument is seen: its meter face, or the read-outs that show it.
QRect AreaOf(InstrumentMode Mode, const TImage *Face, std::initializer_list<const QWidget *> Readouts) {
  switch (Mode) {
  case InstrumentMode::Needle:
    return Face->geometry();
  case InstrumentMode::Hidden:
    return QRect();
  default: {
    QRect area;
    for (const QWidget *readout : Readouts)
      if (!readout->isHidden())
        area |= readout->geometry();
    return area;
  }
  }
}

QString Text(const std::string &Utf8) { return QString::fromStdString(Utf8); }

}  // namespace

InstrumentPanel *MakeFormAccessible(TForm1 &Form) {
  TForm1 *f = &Form;
  auto *panel = new InstrumentPanel(Form.centralWidget());

  // Named as on their caption boxes, top to bottom as they stand.
  InstrumentObject *ammeter = panel->AddInstrument(
      QStringLiteral("ampérmetr"), {Form.Image1, Form.Panel8, Form.Panel3},
      [f] { return AmmeterReading(MeterMode(f->State().CurrentAnalogOff, f->Panel3), f->State().CurrentValue); },
      [f] { return AreaOf(MeterMode(f->State().CurrentAnalogOff, f->Panel3), f->Image1, {f->Panel3}); });
  InstrumentObject *voltmeter = panel->AddInstrument(
      QStringLiteral("voltmetr"), {Form.Image3, Form.Panel9, Form.Panel2},
      [f] { return VoltmeterReading(MeterMode(f->State().VoltageAnalogOff, f->Panel2), f->State().VoltageValue); },
      [f] { return AreaOf(MeterMode(f->State().VoltageAnalogOff, f->Panel2), f->Image3, {f->Panel2}); });
  InstrumentObject *source = panel->AddInstrument(
      QStringLiteral("střídavý zdroj"),
      {Form.Image2, Form.Image5, Form.Panel1, Form.Panel10, Form.Panel6, Form.Panel5},
      [f] {
        return SourceReading(SourceMode(*f), f->State().Amplitude, f->ToneFrequency,
                             f->State().SourceMultiplier);
      },
      [f] { return AreaOf(SourceMode(*f), f->Image2, {f->Panel10, f->Panel6, f->Panel5}); });

  Form.TrackBar1->setAccessibleName(QStringLiteral("amplituda"));
  new SliderReading(Form.TrackBar1, [f](int Position) {
    return Text(AmplitudeReadoutFor(Position, f->State().SourceMultiplier).VoltageText);
  });
  Form.TrackBar2->setAccessibleName(QStringLiteral("frekvence"));
  new SliderReading(Form.TrackBar2, [](int Position) {
    return Text(FrequencyReadoutFor(Position).PanelText);
  });
  Form.FrequencyEntry->setAccessibleName(QStringLiteral("frekvence generátoru, Hz"));

  // The sweep row's labels are separate boxes laid under the value boxes.
  Form.Edit206->setAccessibleName(QStringLiteral("od frekvence, Hz"));
  Form.Edit216->setAccessibleName(QStringLiteral("do frekvence, Hz"));
  Form.Edit223->setAccessibleName(QStringLiteral("krok změny frekvence, Hz"));
  Form.Edit222->setAccessibleName(QStringLiteral("prodleva mezi kroky, s"));
  // The step's "ručně" / "automaticky" is a choice offered by the design
  // that the sweep does not read: a list to pick from, and it says so.
  Form.ComboBox212->setAccessibleName(QStringLiteral("krok změny frekvence, způsob"));
  Form.ComboBox212->setAccessibleDescription(QStringLiteral("volba rozmítání nemění"));
  // Tab runs in reading order, and the first focus lands on the first
  // instrument shown: the instruments top to bottom, the sliders and the
  // typed frequency, then the sweep row left to right. Qt 6.4 moves nothing
  // behind the last widget of the focus chain, which the instruments were
  // when they were added, so the chain is laid from the box before the first
  // slider on (before that box leaves the Tab order below).
  QWidget *const chain[] = {ammeter, voltmeter, source, Form.TrackBar1, Form.TrackBar2,
                            Form.FrequencyEntry, Form.Edit206, Form.Edit216, Form.ComboBox212, Form.Edit223,
                            Form.Edit222, Form.Button203, Form.Button204};
  QWidget *previous = Form.TrackBar1->previousInFocusChain();
  for (QWidget *next : chain) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  }

  // A menu command that shows an instrument hands it the focus, so that a
  // screen reader reads the instrument in its new form once the menu closes.
  // (Connected after the command's own handler, which therefore runs first.)
  const std::pair<TMenuItem *, InstrumentObject *> shows[] = {
      {Form.rukovstejnosmrnvoltmetr1, voltmeter},
      {Form.rukovstdavvoltmetr1, voltmeter},
      {Form.rukovstejnosmrnamprmetr1, ammeter},
      {Form.digitlnstdavamprmetr50Hz1, ammeter},
      {Form.zobrazitvoltmetrstejnosmrnhozdroje3, source},
      {Form.digitlnvoltmetrstejnosmrnhozdroje2, source},
      {Form.digitlnvoltmetrstdavhozdroje50Hz1, source},
      {Form.automat1, source},
  };
  for (const auto &[command, instrument] : shows)
    QObject::connect(command->Action(), &QAction::triggered, panel, [panel, instrument = instrument] {
      panel->Sync();
      if (instrument->isVisibleTo(instrument->window()))
        instrument->setFocus(Qt::OtherFocusReason);
    });

  // The sweep's start and end show only in the button's caption.
  panel->AnnounceCaptionChanges(Form.Button203);

  // The label boxes themselves only say what they show: out of the Tab order,
  // not editable, named by their words.
  for (TEdit *caption : {Form.Edit225, Form.Edit227, Form.Edit224, Form.Edit229}) {
    caption->setFocusPolicy(Qt::NoFocus);
    caption->setReadOnly(true);
    caption->setAccessibleName(caption->Text().simplified());
  }
  // The amplitude box lies below the client area, never seen.
  Form.Edit2->setFocusPolicy(Qt::NoFocus);
  // Every edit box is read whole: drop what the toolkit may have made for
  // them before the program's interfaces were there.
  for (QLineEdit *edit : Form.findChildren<QLineEdit *>())
    RenewAccessibleInterface(edit);

  return panel;
}
