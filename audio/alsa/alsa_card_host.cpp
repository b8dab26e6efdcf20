/*
 * Ties an ALSA stream to two separate retries: Revival_ runs the stored reopen callback for a lost
 * stream, while a timer only calls the watcher, so that it can look again for the chosen PCM.
 */
#include "audio/alsa/alsa_card_host.h"

#include "audio/alsa/alsa_device_names.h"

AlsaCardHost::AlsaCardHost(TStreamKind Kind, std::function<bool(const std::string &)> Opens)
    : Opens_(std::move(Opens)),
      Revival_(Kind == TStreamKind::Recording ? "capture device" : "playback device",
               {[this] { return Reopen_ && Reopen_(); }, nullptr, nullptr, nullptr}) {
  ChosenReturn_.setInterval(StreamRevival::DefaultIntervalMs);
  QObject::connect(&ChosenReturn_, &QTimer::timeout, [this] {
    if (Changed_)
      Changed_();
  });
}

std::vector<TSoundDevice> AlsaCardHost::Devices(TStreamKind Kind) {
  return AlsaPcmDevices(Kind == TStreamKind::Recording ? SND_PCM_STREAM_CAPTURE
                                                       : SND_PCM_STREAM_PLAYBACK);
}

void AlsaCardHost::UnwatchDevices(const void *) {
  // The callback is emptied along with stopping the timer, so a later LookForChosen(true) ticks
  // without calling a watcher that has gone.
  ChosenReturn_.stop();
  Changed_ = nullptr;
}

void AlsaCardHost::LookForChosen(bool Missing) {
  if (Missing)
    ChosenReturn_.start();
  else
    ChosenReturn_.stop();
}
