/*
 * Decides for each offered text whether it is told now, held back or dropped, by comparing it with
 * the text told last. Only the fact of holding is kept, not the held text, so the caller has to
 * offer the current text again at the time HeldUntil gives.
 */
#include "app/accessibility/announcement_throttle.h"

#include "app/accessibility/reading_change.h"

void AnnouncementThrottle::Reset(const std::string &Text, int64_t NowMs) {
  Announced_ = Text;
  AnnouncedAt_ = NowMs;
  Held_ = false;
}

bool AnnouncementThrottle::Offer(const std::string &Text, int64_t NowMs) {
  // A change that went back before it was announced is no change.
  Held_ = false;
  if (!IsMeaningfulChange(Announced_, Text))
    return false;
  // With a gap of 2000 and the last text told at 5000, an offer at 6000 is held and HeldUntil
  // gives 7000. Announced_ stays as it was, so later offers are still compared with what was
  // really told.
  if (AnnouncedAt_ && NowMs - *AnnouncedAt_ < Gap_) {
    Held_ = true;
    return false;
  }
  Announced_ = Text;
  AnnouncedAt_ = NowMs;
  return true;
}

std::optional<int64_t> AnnouncementThrottle::HeldUntil() const {
  if (!Held_ || !AnnouncedAt_)
    return std::nullopt;
  return *AnnouncedAt_ + Gap_;
}
