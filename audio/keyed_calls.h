#pragma once
// Calls kept under a key (the address of whoever handed them in), run in the
// order handed in. A call may drop or replace others, its own included, while
// they run: each is looked up again when its turn comes.

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

class TKeyedCalls {
public:
  using TCall = std::function<bool()>;

  // A second call under the same key replaces the first.
  void Set(const void *Key, TCall Call) {
    Drop(Key);
    Calls_.push_back({Key, std::move(Call)});
  }
  void Drop(const void *Key) {
    std::erase_if(Calls_, [Key](const TEntry &E) { return E.Key == Key; });
  }
  bool Empty() const { return Calls_.empty(); }
  size_t Size() const { return Calls_.size(); }

  // Runs each call still kept when its turn comes; Then hears its key and
  // result.
  void RunEach(const std::function<void(const void *Key, bool Result)> &Then = {}) {
    std::vector<const void *> keys;
    for (const TEntry &e : Calls_)
      keys.push_back(e.Key);
    for (const void *key : keys) {
      auto it = std::find_if(Calls_.begin(), Calls_.end(),
                             [key](const TEntry &E) { return E.Key == key; });
      if (it == Calls_.end())
        continue;
      TCall call = it->Call;  // the call may drop its own entry
      const bool result = call();
      if (Then)
        Then(key, result);
    }
  }

private:
  struct TEntry {
    const void *Key;
    TCall Call;
  };
  std::vector<TEntry> Calls_;
};

// A call that has no result to give, kept among TKeyedCalls.
inline TKeyedCalls::TCall KeptCall(std::function<void()> Call) {
  return [Call = std::move(Call)] {
    Call();
    return true;
  };
}
