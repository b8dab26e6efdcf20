// The main window's measurement handlers.
#include "app/main_window.h"

bool TForm1::AudioIn1BufferFilled(void *, int32_t &) { return true; }
void TForm1::MeasureVoltage() {}
void TForm1::MeasureCurrent() {}
