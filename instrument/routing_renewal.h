#pragma once
// Whether the mixer routing of start-up still holds. A sound server or card
// that comes back after a loss starts from its own defaults, so the routing is
// applied again on the return. Both streams report their return, usually one
// right after the other: the routing is applied at the first of them only.

class RoutingRenewal {
public:
  // Routed: whether the routing of start-up was applied (false when the
  // mixer could not be opened, for instance without a sound server).
  explicit RoutingRenewal(bool Routed = false) : Routed_(Routed) {}

  // A stream was lost: the mixer may have gone with it.
  void StreamLost() { Routed_ = false; }
  // On a stream's return: whether the routing is to be applied now.
  bool Due() const { return !Routed_; }
  // The routing was applied. A failed attempt leaves it due, so the other
  // stream's return tries again.
  void Applied() { Routed_ = true; }

private:
  bool Routed_;
};
