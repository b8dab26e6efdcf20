#pragma once
// A first-in first-out queue between exactly one producer thread and one
// consumer thread, without locks and without allocating after construction,
// so the audio thread may use either end.

#include <atomic>
#include <cstddef>
#include <vector>

template <class T>
class SpscQueue {
public:
  // Room for Capacity entries.
  explicit SpscQueue(int Capacity) : Slots_(static_cast<size_t>(Capacity) + 1) {}

  // Producer side. False when full (the entry is not queued).
  bool Push(const T &Entry) {
    const size_t tail = Tail_.load(std::memory_order_relaxed);
    const size_t next = Advance(tail);
    if (next == Head_.load(std::memory_order_acquire))
      return false;
    Slots_[tail] = Entry;
    Tail_.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side. False when empty.
  bool Pop(T &Entry) {
    const size_t head = Head_.load(std::memory_order_relaxed);
    if (head == Tail_.load(std::memory_order_acquire))
      return false;
    Entry = Slots_[head];
    Head_.store(Advance(head), std::memory_order_release);
    return true;
  }

private:
  size_t Advance(size_t Position) const { return Position + 1 == Slots_.size() ? 0 : Position + 1; }

  std::vector<T> Slots_;
  std::atomic<size_t> Head_{0};
  std::atomic<size_t> Tail_{0};
};
