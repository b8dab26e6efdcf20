/*
 * Sets up the playback stream without starting its thread; RingPrimed does that, and streams
 * opened afterwards start at once.
 */
#include "audio/alsa/alsa_pcm_out.h"

#include "audio/alsa/alsa_periods.h"

AlsaPcmOut::AlsaPcmOut() : TPlaybackComponent(TStreamKind::Playback) {}

AlsaPcmOut::~AlsaPcmOut() { Life_.Shut(); }

void AlsaPcmOut::SetUp(const TRingShape &Shape) {
  const AlsaPeriods periods = PlaybackPeriods(static_cast<size_t>(Shape.Frames), FrameRate);
  Format_ = {SND_PCM_STREAM_PLAYBACK, static_cast<unsigned>(Shape.Channels),
             static_cast<unsigned>(FrameRate), periods.PeriodFrames, periods.Periods};
  // StartsAtOpen reads this, so the next stream opened waits for RingPrimed.
  Primed_ = false;
}

bool AlsaPcmOut::RingPrimed() {
  PastXruns_ = 0;
  if (const int error = StartThread(*Stream_); error < 0)
    return Life_.Refuse(std::string("Error starting wave playback: ") + snd_strerror(error));
  Primed_ = true;
  return true;
}
