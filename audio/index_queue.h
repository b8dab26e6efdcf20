#pragma once
// A first-in first-out queue of buffer numbers between exactly one producer
// thread and one consumer thread, without locks and without allocating after
// construction, so the audio thread may use either end.

#include <atomic>
#include <cstddef>
#include <vector>

class IndexQueue {
public:
  // Room for Capacity entries.
  explicit IndexQueue(int Capacity) : Slots_(static_cast<size_t>(Capacity) + 1) {}

  // Producer side. False when full (the entry is not queued).
  bool Push(int Index) {
    const size_t tail = Tail_.load(std::memory_order_relaxed);
    const size_t next = Advance(tail);
    if (next == Head_.load(std::memory_order_acquire))
      return false;
    Slots_[tail] = Index;
    Tail_.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side. False when empty.
  bool Pop(int &Index) {
    const size_t head = Head_.load(std::memory_order_relaxed);
    if (head == Tail_.load(std::memory_order_acquire))
      return false;
    Index = Slots_[head];
    Head_.store(Advance(head), std::memory_order_release);
    return true;
  }

private:
  size_t Advance(size_t Position) const { return Position + 1 == Slots_.size() ? 0 : Position + 1; }

  std::vector<int> Slots_;
  std::atomic<size_t> Head_{0};
  std::atomic<size_t> Tail_{0};
};
