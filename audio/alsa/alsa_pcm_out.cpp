#include "audio/alsa/alsa_pcm_out.h"

#include "audio/alsa/alsa_periods.h"

AlsaPcmOut::AlsaPcmOut() : AlsaStreamComponent(TStreamKind::Playback) {}

AlsaPcmOut::~AlsaPcmOut() { Life_.Shut(); }

bool AlsaPcmOut::Start() {
  TRingShape shape;
  if (!Life_.Prepare(BufferSize, NumBuffers, FrameRate, Stereo, Quantization, shape))
    return false;
  // No stream exists here, so no thread can see the signal change.
  auto signal = std::make_unique<BufferSignal>([this] { RefillFinished(); });
  if (!signal->Ok())
    return Life_.Fail(Life_.NoEventChannelText());
  Signal_ = std::move(signal);
  const AlsaPeriods periods = PlaybackPeriods(static_cast<size_t>(shape.Frames), FrameRate);
  Format_ = {SND_PCM_STREAM_PLAYBACK, static_cast<unsigned>(shape.Channels),
             static_cast<unsigned>(FrameRate), periods.PeriodFrames, periods.Periods};
  Primed_ = false;
  if (!Life_.OpenFirst())
    return false;

  // Filled into a ring of their own: a refused start leaves the count and
  // the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, shape.Frames, shape.Channels, FrameRate);
  int keptOut = 0;
  if (!PrimeRing(*ring, OnFillBuffer, Filled_, keptOut))
    return Life_.Refuse("Error starting wave playback: no data for the first buffer");
  Ring_ = std::move(ring);
  Refill_.Restart(keptOut);
  PastXruns_ = 0;
  if (const int error = StartThread(*Stream_); error < 0)
    return Life_.Refuse(std::string("Error starting wave playback: ") + snd_strerror(error));
  Primed_ = true;
  return Life_.Launch();
}

void AlsaPcmOut::TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) {
  TPlayedBuffer played;
  while (Ring_ && Ring_->TakeStarted(played))
    Into.push_back(played);
}

void AlsaPcmOut::RefillFinished() {
  // Buffers that finished before a loss are refilled while the stream waits,
  // so that it plays on at once when it is back.
  if (Refill_.Refill(*Ring_, OnFillBuffer, NumBuffers, Filled_, [this] { return Life_.Active(); },
                     [this] { Life_.Close(); }) >= 0)
    Life_.TakeFailure();
}
