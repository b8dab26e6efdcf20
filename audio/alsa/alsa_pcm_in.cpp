#include "audio/alsa/alsa_pcm_in.h"

#include "audio/alsa/alsa_periods.h"

AlsaPcmIn::AlsaPcmIn() : AlsaStreamComponent(TStreamKind::Recording) {}

AlsaPcmIn::~AlsaPcmIn() { Life_.Shut(); }

bool AlsaPcmIn::Start() {
  TRingShape shape;
  if (!Life_.Prepare(BufferSize, NumBuffers, FrameRate, Stereo, Quantization, shape))
    return false;
  // The old ring goes only now: a buffer kept by the handler stays readable
  // until the next start.
  Ring_ = std::make_unique<CaptureRing>(NumBuffers, shape.Frames, shape.Channels, FrameRate);
  Signal_ = std::make_unique<BufferSignal>([this] { DeliverFilled(); });
  Delivery_.Restart();
  PastXruns_ = 0;
  if (!Signal_->Ok())
    return Life_.Fail(Life_.NoEventChannelText());

  const AlsaPeriods periods = CapturePeriods(static_cast<size_t>(shape.Frames), FrameRate);
  Format_ = {SND_PCM_STREAM_CAPTURE, static_cast<unsigned>(shape.Channels),
             static_cast<unsigned>(FrameRate), periods.PeriodFrames, periods.Periods};
  return Life_.OpenFirst() && Life_.Launch();
}

void AlsaPcmIn::DeliverFilled() {
  // What was recorded before the end is delivered first.
  if (Delivery_.Deliver(*Ring_, OnBufferFilled, NumBuffers, [this] { return Life_.Active(); },
                        [this] { Life_.Close(); }))
    Life_.TakeFailure();
}
