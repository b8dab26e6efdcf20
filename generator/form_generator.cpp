// The main window's generator handlers.
#include "app/main_window.h"

// The handlers here do nothing; only this one gives a result, always true, leaving its
// by-reference integer as the caller set it.
bool TForm1::AudioOut1FillBuffer(void *, int32_t &) { return true; }
void TForm1::TrackBar1Change(QObject *) {}
void TForm1::TrackBar2Change(QObject *) {}
void TForm1::RefreshAmplitudeReadout() {}
void TForm1::Timer1Timer(QObject *) {}
void TForm1::Button203Click(QObject *) {}
void TForm1::Button204Click(QObject *) {}
