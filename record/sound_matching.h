#pragma once
// Which tone a recorded buffer heard. Between the generator filling a buffer
// and the line input hearing it lie the queued buffers and the sound
// system's latency, so the tone set now is not the tone in the buffer
// recorded now. Each played buffer is tagged with the tone it carries when it
// is filled, and later told when it sounds; a recorded buffer, with the time
// its sound was at the input, is given a tone only when it lies wholly inside
// the sounding of buffers that all carry that same tone, with no gap between
// them. Times are steady-clock nanoseconds, as the streams report them.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>

struct ToneTag {
  int32_t FrequencyHz = 0;
  int32_t Amplitude = 0;  // peak sample value
  // The sweep run (counted from 1) and its step (0 the start frequency) that
  // set the tone; 0 and -1 outside a sweep.
  int32_t SweepRun = 0;
  int32_t SweepStep = -1;
  bool operator==(const ToneTag &) const = default;
};

// How far a recorded buffer must keep from a change of tone, a gap or the
// edge of what is known: the streams' timing is good to a few milliseconds,
// and a buffer that comes closer than this may have heard the change.
inline constexpr int64_t ToneGuardNs = 10'000'000;
// Played buffers whose times meet within this count as one sound: the time
// of each comes from the latency at its own moment.
inline constexpr int64_t JoinToleranceNs = 5'000'000;

class SoundMatching {
public:
  // The output filled buffer Number (counted from 0 at each start) with Tag.
  // A number not above the last one means the output started anew.
  void Filled(int64_t Number, const ToneTag &Tag);
  // Buffer Number sounds from StartNs to EndNs. A number never filled (from
  // before a new start) is ignored.
  void Sounded(int64_t Number, int64_t StartNs, int64_t EndNs);
  // The tone of a recorded buffer whose sound was at the input from StartNs
  // to EndNs; none unless one tone sounded through all of it.
  std::optional<ToneTag> ToneHeard(int64_t StartNs, int64_t EndNs) const;

  // Forgets everything played (a lost stream, say).
  void Clear();

private:
  struct Sounding {
    int64_t StartNs, EndNs;
    ToneTag Tag;
  };
  std::map<int64_t, ToneTag> Tags_;  // filled, not yet sounded
  int64_t LastFilled_ = -1;
  std::deque<Sounding> Sounded_;     // in order of their start
};
