#pragma once
// Keeps a screen reader from being flooded by a reading that changes with
// every input buffer: a changed text is let through at most once per gap, and
// a change held back goes out once the gap has passed, so the reading a
// listener was told last is the one shown.

#include <cstdint>
#include <optional>
#include <string>

class AnnouncementThrottle {
public:
  explicit AnnouncementThrottle(int64_t MinimumGapMs) : Gap_(MinimumGapMs) {}

  // Takes Text as what the listener knows now (a fresh start), without
  // announcing it. The gap since the last announcement still holds.
  void Reset(const std::string &Text);

  // Takes the text shown at NowMs (a steady clock); true when the change is
  // to be announced now.
  bool Offer(const std::string &Text, int64_t NowMs);

  // While a change is held back: the time from which Offer lets it through.
  std::optional<int64_t> HeldUntil() const;

private:
  int64_t Gap_;
  bool Held_ = false;
  std::string Announced_;
  std::optional<int64_t> AnnouncedAt_;  // none until a change went out
};
