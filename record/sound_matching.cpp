#include "record/sound_matching.h"

#include <algorithm>

namespace {
// Played buffers remembered: well over the few seconds between a buffer
// sounding and the recorded buffer that heard it arriving.
constexpr size_t SoundingsKept = 256;
// Tags of buffers filled but never told as sounding (their time was unknown)
// are dropped once this many later ones wait.
constexpr size_t TagsKept = 64;
}  // namespace

void SoundMatching::Filled(int64_t Number, const ToneTag &Tag) {
  if (Number <= LastFilled_)
    Tags_.clear();  // a new start counts from 0 again
  LastFilled_ = Number;
  Tags_[Number] = Tag;
  while (Tags_.size() > TagsKept)
    Tags_.erase(Tags_.begin());
}

void SoundMatching::Sounded(int64_t Number, int64_t StartNs, int64_t EndNs) {
  const auto tag = Tags_.find(Number);
  if (tag == Tags_.end() || EndNs <= StartNs)
    return;
  const Sounding sounding{StartNs, EndNs, tag->second};
  Tags_.erase(Tags_.begin(), std::next(tag));
  const auto place = std::upper_bound(
      Sounded_.begin(), Sounded_.end(), StartNs,
      [](int64_t Start, const Sounding &Other) { return Start < Other.StartNs; });
  Sounded_.insert(place, sounding);
  while (Sounded_.size() > SoundingsKept)
    Sounded_.pop_front();
}

std::optional<ToneTag> SoundMatching::ToneHeard(int64_t StartNs, int64_t EndNs) const {
  if (EndNs <= StartNs)
    return std::nullopt;
  const int64_t from = StartNs - ToneGuardNs;
  const int64_t to = EndNs + ToneGuardNs;
  // Walk the soundings that reach into [from, to): they must follow each
  // other without a gap, carry one tone, and cover all of it.
  std::optional<ToneTag> tone;
  int64_t coveredTo = 0;
  bool started = false;
  for (const Sounding &s : Sounded_) {
    if (s.EndNs <= from)
      continue;
    if (s.StartNs >= to)
      break;
    if (!started) {
      if (s.StartNs > from)
        return std::nullopt;  // the stretch begins before anything known
      started = true;
      tone = s.Tag;
    } else if (s.StartNs > coveredTo + JoinToleranceNs || !(s.Tag == *tone)) {
      return std::nullopt;
    }
    coveredTo = std::max(coveredTo, s.EndNs);
  }
  if (!started || coveredTo < to)
    return std::nullopt;
  return tone;
}

void SoundMatching::Clear() {
  Tags_.clear();
  LastFilled_ = -1;
  Sounded_.clear();
}

