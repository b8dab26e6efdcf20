#pragma once
// A fresh main window on test doubles, with access to its private operations.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "tests/support/audio_doubles.h"

// 8000 interleaved frames with constant left and right samples: one buffer
// of the line input as the fake recording hands it to the window.
inline std::vector<int16_t> Frames(int16_t Left, int16_t Right) {
  std::vector<int16_t> buffer(16000);
  for (size_t m = 0; m < 8000; ++m) {
    buffer[2 * m] = Left;
    buffer[2 * m + 1] = Right;
  }
  return buffer;
}

// Reaches TForm1's private operations from tests.
class TForm1TestAccess {
public:
  explicit TForm1TestAccess(TForm1 &Form) : F(Form) {}
  void MeasureVoltage() { F.MeasureVoltage(); }
  void MeasureCurrent() { F.MeasureCurrent(); }
  void UpdateCurrentMeter() { F.UpdateCurrentMeter(); }
  void UpdateVoltageMeter() { F.UpdateVoltageMeter(); }
  void UpdateSourceMeter() { F.UpdateSourceMeter(); }
  void PaintCurrentFace() { F.PaintCurrentFace(); }
  void PaintVoltageFace() { F.PaintVoltageFace(); }
  void PaintSourceFace() { F.PaintSourceFace(); }
  void DrawCurrentNeedle() { F.DrawCurrentNeedle(); }
  void DrawVoltageNeedle() { F.DrawVoltageNeedle(); }
  void DrawSourceNeedle() { F.DrawSourceNeedle(); }
  void RefreshAmplitudeReadout() { F.RefreshAmplitudeReadout(); }
  void PaintControlStrip() { F.PaintControlStrip(); }
  void DrawCurrentScale1() { F.DrawCurrentScale1(); }
  void DrawCurrentScale2() { F.DrawCurrentScale2(); }
  void DrawCurrentScale3() { F.DrawCurrentScale3(); }
  void DrawCurrentScale4() { F.DrawCurrentScale4(); }
  void DrawCurrentScale5() { F.DrawCurrentScale5(); }
  void DrawCurrentScale6() { F.DrawCurrentScale6(); }
  void DrawCurrentScale7() { F.DrawCurrentScale7(); }
  void DrawVoltageScale1() { F.DrawVoltageScale1(); }
  void DrawVoltageScale2() { F.DrawVoltageScale2(); }
  void DrawVoltageScale3() { F.DrawVoltageScale3(); }
  void DrawVoltageScale4() { F.DrawVoltageScale4(); }
  void DrawVoltageScale5() { F.DrawVoltageScale5(); }
  void DrawSourceScale1() { F.DrawSourceScale1(); }
  void DrawSourceScale2() { F.DrawSourceScale2(); }
  void DrawSourceScale3() { F.DrawSourceScale3(); }
  void DrawSourceScale4() { F.DrawSourceScale4(); }
  void DrawSourceScale5() { F.DrawSourceScale5(); }
  // One pass of the measurement cycle.
  void Pass() { bool done = false; F.MyIdleEvent(nullptr, done); }

private:
  TForm1 &F;
};

struct FormFixture {
  FormFixture();
  explicit FormFixture(const std::function<void(FakeAudioIn &, FakeAudioOut &, FakeMixer &)> &Prepare);
  // With the settings file at SettingsPath, read at start and written by
  // the settings menu.
  FormFixture(const QString &SettingsPath,
              const std::function<void(FakeAudioIn &, FakeAudioOut &, FakeMixer &)> &Prepare);
  ~FormFixture();

  TApplication App;
  // Messages that would have been shown in the error box, in order.
  std::vector<QString> Errors;
  FakeAudioIn *In = nullptr;
  FakeAudioOut *Out = nullptr;
  FakeMixer *Mixer = nullptr;
  std::unique_ptr<TForm1> Form;

  ProcessState &S() { return Form->State(); }
  TForm1TestAccess Access() { return TForm1TestAccess(*Form); }
};
