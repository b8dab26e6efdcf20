#include "audio/bounded_call.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Completion {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
};

}  // namespace

bool RunBounded(std::function<void()> Call, std::chrono::milliseconds Limit) {
  auto completion = std::make_shared<Completion>();
  try {
    // Call moves into the thread: whatever its captures hold is released
    // there, where a release that waits on a server holds nobody up.
    std::thread([completion, Call = std::move(Call)]() mutable {
      Call();
      Call = nullptr;
      std::lock_guard<std::mutex> lock(completion->Mutex);
      completion->Finished = true;
      completion->Done.notify_all();
    }).detach();
  } catch (const std::system_error &) {
    return false;
  }
  std::unique_lock<std::mutex> lock(completion->Mutex);
  return completion->Done.wait_for(lock, Limit, [&] { return completion->Finished; });
}
