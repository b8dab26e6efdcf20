/*
 * Gathers the meters' state in two independent ways so that tests can compare them. ShownMeters
 * reads captions, scale flags and pointer positions from the window, while ExpectedMeters runs
 * captured samples through measurement, calibration, range choice and read-out text. Both number
 * ranges from 1, which lets the two views be compared field by field.
 */
#include "tests/e2e/meter_view.h"

#include <vector>

#include "measure/channel_measurement.h"
#include "measure/channel_value.h"
#include "measure/readout_text.h"
#include "meters/meter_ranges.h"

namespace {
// Turns flags into a 1-based range: {0, 0, 1, 0} gives 3. No flag set, or more than one, gives 0,
// which no expected view contains.
template <size_t N>
int ShownRange(const std::array<int32_t, N> &Flags) {
  int range = 0;
  for (size_t r = 0; r < N; ++r)
    if (Flags[r] != 0) {
      if (range != 0)
        return 0;
      range = static_cast<int>(r) + 1;
    }
  return range;
}

// 8000 frames of two channels at two bytes a sample.
constexpr int32_t CaptureBufferBytes = 32000;
}  // namespace

std::ostream &operator<<(std::ostream &Out, const MeterView &View) {
  return Out << "{\"" << View.VoltageText << "\" range " << View.VoltageRange << " x "
             << View.VoltageNeedleX << "; \"" << View.CurrentText << "\" \"" << View.CurrentUnit
             << "\" range " << View.CurrentRange << " x " << View.CurrentNeedleX << "}";
}

MeterView ShownMeters(const TForm1 &Window) {
  const ProcessState &s = Window.State();
  return {Window.Panel2->Caption().toStdString(),
          Window.Panel3->Caption().toStdString(),
          Window.Panel11->Caption().toStdString(),
          ShownRange(s.VoltageScaleShown),
          ShownRange(s.CurrentScaleShown),
          s.VoltageNeedleX,
          s.CurrentNeedleX};
}

MeterView ExpectedMeters(const std::array<int32_t, 44100> &InputSamples, double VoltageGain,
                         double CurrentGain) {
  // Fresh working arrays: the program's keep only their zero last entry from
  // one pass to the next.
  std::vector<int32_t> work(16001, 0);
  const ChannelPass voltage = MeasureChannel(VoltageChannel, CaptureBufferBytes, InputSamples, work);
  // Cleared so that nothing left by the voltage pass can enter the current pass.
  std::fill(work.begin(), work.end(), 0);
  const ChannelPass current = MeasureChannel(CurrentChannel, CaptureBufferBytes, InputSamples, work);

  const double volts = VoltageValueOf(voltage.SumOfSquares, voltage.Count, VoltageGain);
  const double amps = CurrentValueOf(current.SumOfSquares, current.Count, CurrentGain);
  // PickRange's result indexes the range table from 0, hence the + 1 in the view below; unit and
  // pointer position come from that same entry.
  const int voltageRange = PickRange(VoltageRanges, volts);
  const int currentRange = PickRange(CurrentRanges, amps);
  return {VoltageReadout(volts),
          CurrentReadout(amps),
          CurrentRanges[currentRange].Unit,
          voltageRange + 1,
          currentRange + 1,
          NeedleX(VoltageRanges[voltageRange], volts),
          NeedleX(CurrentRanges[currentRange], amps)};
}

MeterView SilentMeters() { return {"0.00 V", "0.0 mA", "mA", 1, 1, 50, 50}; }
