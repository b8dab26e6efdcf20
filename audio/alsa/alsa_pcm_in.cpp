/*
 * Sizes the capture stream so that its periods divide the buffer evenly where a fitting divisor
 * exists, and restarts the overrun count at each set-up.
 */
#include "audio/alsa/alsa_pcm_in.h"

#include "audio/alsa/alsa_periods.h"

AlsaPcmIn::AlsaPcmIn() : TCaptureComponent(TStreamKind::Recording) {}

AlsaPcmIn::~AlsaPcmIn() { Life_.Shut(); }

void AlsaPcmIn::SetUp(const TRingShape &Shape) {
  PastXruns_ = 0;
  const AlsaPeriods periods = CapturePeriods(static_cast<size_t>(Shape.Frames), FrameRate);
  Format_ = {SND_PCM_STREAM_CAPTURE, static_cast<unsigned>(Shape.Channels),
             static_cast<unsigned>(FrameRate), periods.PeriodFrames, periods.Periods};
}
