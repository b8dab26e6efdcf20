#pragma once
// What the voltmeter and the ammeter show: the digital read-outs, the range
// whose scale is on the face, the unit label and the pointer position - as
// read from the running window, and as the measurement and range units work
// it out from a captured buffer.

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "app/window/main_window.h"

struct MeterView {
  std::string VoltageText;  // Panel2
  std::string CurrentText;  // Panel3
  std::string CurrentUnit;  // Panel11
  int VoltageRange = 0;     // 1-based; 0 when no single range is marked shown
  int CurrentRange = 0;
  int32_t VoltageNeedleX = 0;
  int32_t CurrentNeedleX = 0;
  bool operator==(const MeterView &) const = default;
};
std::ostream &operator<<(std::ostream &Out, const MeterView &View);

MeterView ShownMeters(const TForm1 &Window);

// The view that the captured samples give with the calibration factors.
MeterView ExpectedMeters(const std::array<int32_t, 44100> &InputSamples, double VoltageGain,
                         double CurrentGain);

// What silence shows: zero read-outs, first ranges, pointers at the scales' 0.
MeterView SilentMeters();
