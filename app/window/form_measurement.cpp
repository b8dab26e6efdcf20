// The window's part of the measurement pass: the core measures, the digital
// read-outs show what it found.
#include "app/window/main_window.h"
#include "measure/readout_text.h"

bool TForm1::AudioIn1BufferFilled(void *Buffer, int32_t &Size) {
  return Core_->InputBufferFilled(Buffer, Size);
}

void TForm1::MeasureVoltage() {
  Core_->MeasureVoltage();
  // Written on every pass, also while the read-out is hidden, so it is
  // current the moment the menu shows it.
  Panel2->SetCaption(QString::fromStdString(VoltageReadout(State().VoltageValue)));
}

void TForm1::MeasureCurrent() {
  Core_->MeasureCurrent();
  Panel3->SetCaption(QString::fromStdString(CurrentReadout(State().CurrentValue)));
}
