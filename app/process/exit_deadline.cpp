#include "app/process/exit_deadline.h"

#include <csignal>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

std::atomic<bool> Armed{false};
std::function<void()> &UnexpectedExitAction() {
  static auto *action = new std::function<void()>();  // outlives every static
  return *action;
}

extern "C" void AtExit() {
  std::function<void()> action = std::move(UnexpectedExitAction());
  if (!action)
    return;
  ArmExitDeadline(ExitLimit, EXIT_FAILURE);
  action();
}

}  // namespace

void ArmExitDeadline(std::chrono::milliseconds Limit, int Status, int Signal) {
  if (Armed.exchange(true))
    return;
  try {
    std::thread([Limit, Status, Signal] {
      std::this_thread::sleep_for(Limit);
      static const char line[] = "tz4panel: sound devices still busy at the end; left behind\n";
      [[maybe_unused]] ssize_t written = write(2, line, sizeof line - 1);
      if (Signal != 0) {
        // The signal's own end (a core for SIGQUIT), for the whole process.
        std::signal(Signal, SIG_DFL);
        kill(getpid(), Signal);
        std::this_thread::sleep_for(Limit);  // a blocked signal: end plainly
      }
      _exit(Status);
    }).detach();
  } catch (const std::system_error &) {
    // Without a thread the end goes as it can.
  }
}

void RunAtUnexpectedExit(std::function<void()> Action) {
  static const bool registered = std::atexit(AtExit) == 0;
  (void)registered;
  UnexpectedExitAction() = std::move(Action);
}
