// The main window's meter operations.
#include "app/main_window.h"

// The bodies from here to the end of the file are empty: a call returns at once, paints nothing
// and leaves range flags and needle positions as they were.
void TForm1::UpdateCurrentMeter() {}
void TForm1::UpdateVoltageMeter() {}
void TForm1::UpdateSourceMeter() {}
void TForm1::PaintCurrentFace() {}
void TForm1::PaintVoltageFace() {}
void TForm1::PaintSourceFace() {}
void TForm1::PaintControlStrip() {}
void TForm1::DrawCurrentNeedle() {}
void TForm1::DrawVoltageNeedle() {}
void TForm1::DrawSourceNeedle() {}
void TForm1::DrawCurrentScale1() {}
void TForm1::DrawCurrentScale2() {}
void TForm1::DrawCurrentScale3() {}
void TForm1::DrawCurrentScale4() {}
void TForm1::DrawCurrentScale5() {}
void TForm1::DrawCurrentScale6() {}
void TForm1::DrawCurrentScale7() {}
void TForm1::DrawVoltageScale1() {}
void TForm1::DrawVoltageScale2() {}
void TForm1::DrawVoltageScale3() {}
void TForm1::DrawVoltageScale4() {}
void TForm1::DrawVoltageScale5() {}
void TForm1::DrawSourceScale1() {}
void TForm1::DrawSourceScale2() {}
void TForm1::DrawSourceScale3() {}
void TForm1::DrawSourceScale4() {}
void TForm1::DrawSourceScale5() {}
