// The main window's meter operations: glue between the process-wide state,
// the images and the painting and ranging units of this folder.
#include "app/window/main_window.h"
#include "meters/face_painter.h"
#include "meters/meter_ranges.h"
#include "meters/needle_painter.h"
#include "meters/scale_painter.h"

// ------------------------------------------------------------ ranges

void TForm1::UpdateCurrentMeter() {
  ProcessState &s = State();
  // StepMeter gets the shown scale and the needle position from the shared state and answers with
  // what has to be painted. step.Range indexes both CurrentRanges and CurrentScales, so the two
  // tables must list their ranges in the same order.
  const MeterStep step =
      StepMeter(CurrentRanges, s.CurrentValue, s.CurrentScaleShown, s.CurrentNeedleX, s.CurrentAnalogOff);
  // The scale comes before the needle because both go to the canvas of Image1: painted the other
  // way round, a new scale could cover the needle just drawn.
  if (step.PaintScale)
    PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[step.Range]);
  // Written on every pass, also in digital mode, where the unit stays visible.
  Panel11->SetCaption(QString::fromLatin1(CurrentRanges[step.Range].Unit));
  // DrawCurrentNeedle takes no arguments; it reads the old and the new position from the state, so
  // both must be right before this call.
  if (step.MoveNeedle)
    DrawCurrentNeedle();
  // Copied only after the drawing: done earlier, MoveNeedle would get two equal positions and
  // could not tell where the needle had stood.
  s.CurrentNeedleOldX = s.CurrentNeedleX;
}

// Runs the same steps as the current meter, on Image3 and with its own state fields, but writes no
// unit caption.
void TForm1::UpdateVoltageMeter() {
  ProcessState &s = State();
  const MeterStep step =
      StepMeter(VoltageRanges, s.VoltageValue, s.VoltageScaleShown, s.VoltageNeedleX, s.VoltageAnalogOff);
  if (step.PaintScale)
    PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[step.Range]);
  if (step.MoveNeedle)
    DrawVoltageNeedle();
  s.VoltageNeedleOldX = s.VoltageNeedleX;
}

void TForm1::UpdateSourceMeter() {
  ProcessState &s = State();
  // While the meter is stopped its value, shown scale and needle positions all keep what the last
  // pass left in them.
  if (s.SourceMeterStopped == 1)
    return;
  // Nothing is measured here: the value is worked out from the amplitude and the source's
  // calibration multiplier, so a change of either shows on the next pass.
  s.SourceValue = SourceVoltage(s.Amplitude, s.SourceMultiplier);
  const MeterStep step =
      StepMeter(VoltageRanges, s.SourceValue, s.SourceScaleShown, s.SourceNeedleX, s.SourceAnalogOff);
  // The range is chosen from VoltageRanges but painted from SourceScales, so SourceScales needs an
  // entry for each voltage range, in the same order.
  if (step.PaintScale)
    PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[step.Range]);
  if (step.MoveNeedle)
    DrawSourceNeedle();
  s.SourceNeedleOldX = s.SourceNeedleX;
}

// ------------------------------------------------------------ faces

// Each face painter first brings the whole window up to date at once, so that
// the new face is drawn over a settled window. repaint() is the immediate one.
void TForm1::PaintCurrentFace() {
  repaint();
  PaintMeterFace(Image1->Canvas(), MeterHue::Yellow);
}

void TForm1::PaintVoltageFace() {
  repaint();
  PaintMeterFace(Image3->Canvas(), MeterHue::Cyan);
}

// Unlike the other two faces this one covers two canvases: the face itself on Image2 and the rim
// strip on Image4.
void TForm1::PaintSourceFace() {
  repaint();
  PaintMeterFace(Image2->Canvas(), MeterHue::Grey);
  PaintRimStrip(Image4->Canvas());
}

void TForm1::PaintControlStrip() { PaintSliderStrip(Image5->Canvas()); }

// ------------------------------------------------------------ needles

void TForm1::DrawCurrentNeedle() {
  // Draws from the old position to the new one but does not move the old one on; that is left to
  // UpdateCurrentMeter.
  ProcessState &s = State();
  MoveNeedle(Image1->Canvas(), MeterHue::Yellow, DarkEdge::Long, s.CurrentNeedleOldX, s.CurrentNeedleX);
}

void TForm1::DrawVoltageNeedle() {
  ProcessState &s = State();
  MoveNeedle(Image3->Canvas(), MeterHue::Cyan, DarkEdge::Short, s.VoltageNeedleOldX, s.VoltageNeedleX);
}

void TForm1::DrawSourceNeedle() {
  ProcessState &s = State();
  // Tested here as well as in UpdateSourceMeter, because FormCreate calls this method directly.
  if (s.SourceMeterStopped == 1)
    return;
  MoveNeedle(Image2->Canvas(), MeterHue::Grey, DarkEdge::Long, s.SourceNeedleOldX, s.SourceNeedleX);
}

// ------------------------------------------------------------ scales

void TForm1::DrawCurrentScale1() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[0]); }
// The names count from one and the tables from zero: DrawCurrentScale2 paints CurrentScales[1].
// These methods only paint and leave CurrentScaleShown as it is, so the state does not learn from
// them which scale is on the face.
void TForm1::DrawCurrentScale2() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[1]); }
void TForm1::DrawCurrentScale3() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[2]); }
void TForm1::DrawCurrentScale4() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[3]); }
void TForm1::DrawCurrentScale5() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[4]); }
void TForm1::DrawCurrentScale6() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[5]); }
void TForm1::DrawCurrentScale7() { PaintScale(Image1->Canvas(), MeterHue::Yellow, CurrentScales[6]); }
void TForm1::DrawVoltageScale1() { PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[0]); }
void TForm1::DrawVoltageScale2() { PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[1]); }
void TForm1::DrawVoltageScale3() { PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[2]); }
void TForm1::DrawVoltageScale4() { PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[3]); }
void TForm1::DrawVoltageScale5() { PaintScale(Image3->Canvas(), MeterHue::Cyan, VoltageScales[4]); }
// FormCreate calls this between PaintSourceFace and DrawSourceNeedle, so the first needle lies
// over the scale and the scale over the face.
void TForm1::DrawSourceScale1() { PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[0]); }
void TForm1::DrawSourceScale2() { PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[1]); }
void TForm1::DrawSourceScale3() { PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[2]); }
void TForm1::DrawSourceScale4() { PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[3]); }
void TForm1::DrawSourceScale5() { PaintScale(Image2->Canvas(), MeterHue::Grey, SourceScales[4]); }
