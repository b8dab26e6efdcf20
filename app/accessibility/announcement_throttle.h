#pragma once
// Keeps a screen reader from being flooded by a reading that changes with
// every input buffer: a text that differs meaningfully from the one told last
// (reading_change.h) is let through at most once per gap, and a change held
// back goes out once the gap has passed, so what a listener was told last is
// never far from what is shown.

#include <cstdint>
#include <optional>
#include <string>

class AnnouncementThrottle {
public:
  explicit AnnouncementThrottle(int64_t MinimumGapMs) : Gap_(MinimumGapMs) {}

  // Takes Text as what the listener was told at NowMs by other means (the
  // screen reader read it on focus): the gap runs from then.
  void Reset(const std::string &Text, int64_t NowMs);

  // Takes the text shown at NowMs (a steady clock); true when it is to be
  // announced now. A flicker of the last digit is no change.
  bool Offer(const std::string &Text, int64_t NowMs);

  // While a change is held back: the time from which Offer lets it through.
  std::optional<int64_t> HeldUntil() const;

private:
  int64_t Gap_;
  bool Held_ = false;
  std::string Announced_;
  std::optional<int64_t> AnnouncedAt_;  // none until a change went out
};
