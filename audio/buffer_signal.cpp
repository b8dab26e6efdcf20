/*
 * Notify adds to an eventfd counter, and a Qt socket notifier answers by draining the counter and
 * running the handler.
 */
#include "audio/buffer_signal.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

BufferSignal::BufferSignal(std::function<void()> Handler) : Handler_(std::move(Handler)) {
  Fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (Fd_ < 0)
    return;
  Notifier_ = std::make_unique<QSocketNotifier>(Fd_, QSocketNotifier::Read);
  QObject::connect(Notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
}

BufferSignal::~BufferSignal() {
  // The notifier still watches the descriptor, so it goes before the close.
  Notifier_.reset();
  if (Fd_ >= 0)
    close(Fd_);
}

void BufferSignal::Notify() {
  if (Fd_ < 0)
    return;
  const uint64_t one = 1;
  // A full counter (EAGAIN) still wakes the reader, so the result can be
  // ignored.
  [[maybe_unused]] ssize_t written = write(Fd_, &one, sizeof one);
}

void BufferSignal::Drain() {
  uint64_t count = 0;
  // Reading resets the counter, so several Notify calls may share one handler run; a Notify during
  // the handler triggers another.
  [[maybe_unused]] ssize_t got = read(Fd_, &count, sizeof count);
  if (Handler_)
    Handler_();
}
