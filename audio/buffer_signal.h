#pragma once
// Wakes the user-interface thread from the audio thread. The audio thread
// only adds to an eventfd counter (no lock, no allocation, never blocks); a
// socket notifier on the thread that created the signal sees it in the event
// loop and runs the handler there, between other events, like any queued
// event.

#include <QSocketNotifier>
#include <functional>
#include <memory>

class BufferSignal {
public:
  // Must be created on the thread whose event loop is to run Handler.
  explicit BufferSignal(std::function<void()> Handler);
  ~BufferSignal();
  BufferSignal(const BufferSignal &) = delete;
  BufferSignal &operator=(const BufferSignal &) = delete;

  // False when the eventfd could not be created (the handler never runs).
  bool Ok() const { return Fd_ >= 0; }

  // Any thread, safe on the audio thread.
  void Notify();

private:
  void Drain();

  int Fd_ = -1;
  std::function<void()> Handler_;
  std::unique_ptr<QSocketNotifier> Notifier_;
};
