#pragma once
// Tells the user on stderr that sound was lost under the streams (a click in
// the tone, a gap in a reading), with the counts so far, at most once per
// interval, so that a stream in trouble does not flood the terminal.

#include <cstdint>
#include <optional>
#include <string>

// What the wave components count, as they count it (since their last start).
struct SoundTroubleCounts {
  int64_t RecordingOverruns = 0;  // times the device or server lost recorded sound
  int64_t DroppedFrames = 0;      // recorded frames the program had no buffer for
  int64_t PlaybackUnderruns = 0;  // times playback ran dry and played silence
};

class SoundTroubleReport {
public:
  explicit SoundTroubleReport(int64_t MinimumGapMs = 10000) : Gap_(MinimumGapMs) {}

  // Takes the components' counts at NowMs (a steady clock); returns the line
  // to print now, if any. A count that fell belongs to a new start of its
  // component: what it held before is kept in the totals.
  std::optional<std::string> Offer(const SoundTroubleCounts &Counts, int64_t NowMs);

  // Counted since the program started, also across restarts of the streams.
  const SoundTroubleCounts &Totals() const { return Totals_; }

private:
  int64_t Gap_;
  SoundTroubleCounts Carried_;   // counts of earlier starts
  SoundTroubleCounts Last_;      // the components' counts at the last offer
  SoundTroubleCounts Totals_;
  SoundTroubleCounts Told_;      // totals in the last line printed
  std::optional<int64_t> ToldAt_;
};

std::string SoundTroubleText(const SoundTroubleCounts &Totals);
