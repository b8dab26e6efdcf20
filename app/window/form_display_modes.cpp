// The menu commands that switch each instrument between needle meter, digital
// read-out and hidden. Measurement never stops: a command only decides what
// is visible and what the meter updates may paint.

#include <initializer_list>

#include "app/window/main_window.h"

namespace {

// Marks Item as its submenu's default entry (drawn bold); null leaves the
// mark where it is.
void MarkDefault(TMenuItem *Item) {
  if (Item)
    Item->SetDefault(true);
}

void ShowAndHide(std::initializer_list<QWidget *> Shown, std::initializer_list<QWidget *> Hidden) {
  for (QWidget *widget : Shown)
    widget->show();
  for (QWidget *widget : Hidden)
    widget->hide();
}

}  // namespace

// ---------------------------------------------------------------- voltmeter

void TForm1::rukovstejnosmrnvoltmetr1Click(QObject *) {
  ProcessState &s = State();
  MarkDefault(rukovstejnosmrnvoltmetr1);
  ShowAndHide({}, {Panel2});
  s.VoltageAnalogOff = 0;
  // The update below then paints the first range's scale with the needle at
  // zero; the next pass brings it to the measured value.
  s.VoltageValue = 0.0;
  s.VoltageScaleShown.fill(0);
  s.VoltageNeedleX = 0;
  s.VoltageNeedleOldX = 0;
  // A bare face first: forgetting the old position would otherwise leave the
  // pointer drawn before standing on the track beside the new one.
  PaintVoltageFace();
  UpdateVoltageMeter();
}

void TForm1::rukovstdavvoltmetr1Click(QObject *) {
  MarkDefault(rukovstdavvoltmetr1);
  ShowAndHide({Panel2}, {});
  State().VoltageAnalogOff = 1;
  PaintVoltageFace();
}

void TForm1::NEZOBRAZITVOLTMETR1Click(QObject *) {
  ShowAndHide({}, {Panel2});
  State().VoltageAnalogOff = 1;
  PaintVoltageFace();
}

// ---------------------------------------------------------------- ammeter

void TForm1::rukovstejnosmrnamprmetr1Click(QObject *) {
  ProcessState &s = State();
  MarkDefault(rukovstejnosmrnamprmetr1);
  ShowAndHide({}, {Panel3});
  s.CurrentAnalogOff = 0;
  // The last measured current keeps its value: its range shows at once.
  s.CurrentScaleShown.fill(0);
  s.CurrentNeedleX = 0;
  s.CurrentNeedleOldX = 0;
  PaintCurrentFace();
  UpdateCurrentMeter();
}

void TForm1::digitlnstdavamprmetr50Hz1Click(QObject *) {
  MarkDefault(digitlnstdavamprmetr50Hz1);
  ShowAndHide({Panel3}, {});
  State().CurrentAnalogOff = 1;
  PaintCurrentFace();
}

void TForm1::NEZOBRAZITAMPRMETR1Click(QObject *) {
  MarkDefault(NEZOBRAZITAMPRMETR1);
  ShowAndHide({}, {Panel3});
  State().CurrentAnalogOff = 1;
  PaintCurrentFace();
}

// ---------------------------------------------------------------- source meter

void TForm1::zobrazitvoltmetrstejnosmrnhozdroje3Click(QObject *) {
  ProcessState &s = State();
  MarkDefault(zobrazitvoltmetrstejnosmrnhozdroje3);
  ShowAndHide({TrackBar1, Edit2, TrackBar2}, {Image5, Panel10, Panel5, Panel6, Panel215});
  s.SourceAnalogOff = 0;
  s.SourceMeterStopped = 0;
  // Forget the range and pointer like the other needle commands do, so the
  // next pass paints the scale of the range the amplitude is in.
  s.SourceScaleShown.fill(0);
  s.SourceNeedleX = 0;
  s.SourceNeedleOldX = 0;
  PaintSourceFace();
  DrawSourceScale1();
  DrawSourceNeedle();
}

void TForm1::digitlnvoltmetrstejnosmrnhozdroje2Click(QObject *) {
  ProcessState &s = State();
  MarkDefault(digitlnvoltmetrstejnosmrnhozdroje2);
  ShowAndHide({Panel10, TrackBar1, Edit2, TrackBar2}, {Image5, Panel5, Panel6, Panel215});
  s.SourceAnalogOff = 1;
  s.SourceMeterStopped = 1;
  PaintSourceFace();
}

void TForm1::digitlnvoltmetrstdavhozdroje50Hz1Click(QObject *) {
  ProcessState &s = State();
  MarkDefault(digitlnvoltmetrstdavhozdroje50Hz1);
  ShowAndHide({Panel6, Panel5, TrackBar1, Edit2, TrackBar2}, {Image5, Panel10, Panel215});
  s.SourceAnalogOff = 1;
  s.SourceMeterStopped = 1;
  PaintSourceFace();
}

void TForm1::automat1Click(QObject *) {
  ProcessState &s = State();
  // The sweep shows its frequency in the voltage-and-frequency read-outs, so
  // that entry takes the mark.
  MarkDefault(digitlnvoltmetrstdavhozdroje50Hz1);
  ShowAndHide({Panel6, Panel5, TrackBar1, Edit2, TrackBar2, Panel215}, {Image5, Panel10});
  s.SourceAnalogOff = 1;
  s.SourceMeterStopped = 1;
  PaintSourceFace();
  // The read-outs follow the amplitude slider; a running sweep goes on.
  RefreshAmplitudeReadout();
}

void TForm1::zobrazitvoltmetrstejnosmrnhozdroje4Click(QObject *) {
  ProcessState &s = State();
  ShowAndHide({Image5}, {Panel5, Panel6, Panel10, Panel215});
  s.SourceAnalogOff = 0;
  s.SourceMeterStopped = 1;
  PaintSourceFace();
}
