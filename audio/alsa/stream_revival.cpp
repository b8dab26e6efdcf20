/*
 * The repeating timer doubles as the lost state: StreamLost starts it, and Cancel or a successful
 * Try stops it.
 */
#include "audio/alsa/stream_revival.h"

#include <cstdio>

StreamRevival::StreamRevival(std::string What, THooks Hooks, int IntervalMs)
    : What_(std::move(What)), Hooks_(std::move(Hooks)) {
  Timer_.setInterval(IntervalMs);
  QObject::connect(&Timer_, &QTimer::timeout, [this] { Try(); });
  if (!Hooks_.Say)
    Hooks_.Say = [](const std::string &Line) { std::fprintf(stderr, "%s\n", Line.c_str()); };
}

void StreamRevival::StreamLost(const std::string &Reason) {
  if (Timer_.isActive())
    return;
  // Rounds to the nearest second: 2000 ms gives 2, 499 ms gives 0.
  const int seconds = (Timer_.interval() + 500) / 1000;
  Hooks_.Say("tz4panel: " + What_ + " lost (" + Reason + "); trying again every " +
             std::to_string(seconds) + " s");
  Timer_.start();
  if (Hooks_.Lost)
    Hooks_.Lost();
}

void StreamRevival::Cancel() { Timer_.stop(); }

void StreamRevival::Try() {
  if (!Hooks_.Reopen())
    return;
  // Stopped before Restored runs, so a loss reported from inside it is not ignored.
  Timer_.stop();
  if (Hooks_.Restored)
    Hooks_.Restored();
}
