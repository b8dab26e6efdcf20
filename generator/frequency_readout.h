#pragma once
// The frequency read-outs: the large panel and the slider's caption box.

#include <cstdint>
#include <string>

struct FrequencyReadout {
  std::string PanelText;      // "50 Hz"
  std::string SliderCaption;  // "frekvence [50Hz]"
};

inline FrequencyReadout FrequencyReadoutFor(int32_t Hertz) {
  const std::string number = std::to_string(Hertz);
  return {number + " Hz", "frekvence [" + number + "Hz]"};
}
