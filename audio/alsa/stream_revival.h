#pragma once
// What a wave component does when its running stream is lost: it tells its
// owner once, says so in one line on stderr, and then tries to reopen the
// stream at a steady pace from the user-interface thread until that works
// or the component closes. Nothing more is printed while it stays lost.

#include <QTimer>
#include <functional>
#include <string>

class StreamRevival {
public:
  struct THooks {
    std::function<bool()> Reopen;        // true when the stream runs again
    std::function<void()> Lost;          // the owner's OnLost
    std::function<void()> Restored;      // the owner's OnRestored
    std::function<void(const std::string &Line)> Say;  // stderr unless given
  };

  // What names the stream in the message ("capture device").
  StreamRevival(std::string What, THooks Hooks, int IntervalMs = DefaultIntervalMs);

  // The stream ended by itself with the reason given (ALSA's error text).
  void StreamLost(const std::string &Reason);
  // The component closed or started afresh: no more tries.
  void Cancel();
  bool Waiting() const { return Timer_.isActive(); }

  static constexpr int DefaultIntervalMs = 2000;

private:
  void Try();

  std::string What_;
  THooks Hooks_;
  QTimer Timer_;
};
