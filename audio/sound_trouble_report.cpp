/*
 * Turns counts that begin again at zero with each stream start into running totals, and decides
 * when a line about them is due. Offer passes each count through Follow, then compares the totals
 * with those last told.
 */
#include "audio/sound_trouble_report.h"

namespace {

// Adds Now to Total, carrying Last over when the component started anew.
int64_t Follow(int64_t Now, int64_t &Last, int64_t &Carried) {
  // With counts 5, then 2 after a restart, Carried becomes 5 and the total 7.
  if (Now < Last)
    Carried += Last;
  Last = Now;
  return Carried + Now;
}

bool Same(const SoundTroubleCounts &A, const SoundTroubleCounts &B) {
  return A.RecordingOverruns == B.RecordingOverruns && A.DroppedFrames == B.DroppedFrames &&
         A.PlaybackUnderruns == B.PlaybackUnderruns;
}

}  // namespace

std::optional<std::string> SoundTroubleReport::Offer(const SoundTroubleCounts &Counts,
                                                     int64_t NowMs) {
  Totals_.RecordingOverruns =
      Follow(Counts.RecordingOverruns, Last_.RecordingOverruns, Carried_.RecordingOverruns);
  Totals_.DroppedFrames = Follow(Counts.DroppedFrames, Last_.DroppedFrames, Carried_.DroppedFrames);
  Totals_.PlaybackUnderruns =
      Follow(Counts.PlaybackUnderruns, Last_.PlaybackUnderruns, Carried_.PlaybackUnderruns);
  // Told_ begins at zero, so nothing is said before a first loss, which needs no wait. A change
  // within the gap leaves Told_ alone, so a later offer still reports it.
  if (Same(Totals_, Told_) || (ToldAt_ && NowMs - *ToldAt_ < Gap_))
    return std::nullopt;
  Told_ = Totals_;
  ToldAt_ = NowMs;
  return SoundTroubleText(Totals_);
}

std::string SoundTroubleText(const SoundTroubleCounts &Totals) {
  return "tz4panel: sound lost so far: recording " + std::to_string(Totals.RecordingOverruns) +
         " overruns (" + std::to_string(Totals.DroppedFrames) +
         " frames without a free buffer), playback " + std::to_string(Totals.PlaybackUnderruns) +
         " underruns\n";
}
