#include "audio/portaudio_in.h"

PortAudioIn::~PortAudioIn() { CloseStream(Stream_); }

bool PortAudioIn::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool PortAudioIn::Start() {
  if (Stream_)
    return Fail("Wave Input device is already open");
  const int channels = Stereo ? 2 : 1;
  const int frames = BufferSize / (2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error starting wave record: unsupported format or buffer settings");
  if (!Session_.Ok())
    return Fail(std::string("Error starting wave record: ") + Pa_GetErrorText(Session_.Error()));

  // The old ring goes only now: a buffer kept by the handler stays readable
  // until the next start.
  Ring_ = std::make_unique<CaptureRing>(NumBuffers, frames, channels);
  Signal_ = std::make_unique<BufferSignal>([this] { DeliverFilled(); });
  KeptOut_ = 0;
  if (!Signal_->Ok())
    return Fail("Error starting wave record: no event channel to the user-interface thread");

  std::string error;
  Stream_ = OpenDefaultStream({TStreamDirection::Input, channels, FrameRate}, &Record, this, error);
  if (!Stream_)
    return Fail("Error starting wave record: " + error);
  Ended_.store(false);
  WatchForStreamEnd(Stream_, &Ended);
  const PaError started = Pa_StartStream(Stream_);
  if (started != paNoError) {
    CloseStream(Stream_);
    return Fail(std::string("Error starting wave record: ") + Pa_GetErrorText(started));
  }
  Error_.clear();
  return true;
}

int PortAudioIn::Record(const void *Input, void *, unsigned long Frames,
                        const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags Flags, void *Self) {
  auto *self = static_cast<PortAudioIn *>(Self);
  if (Flags & paInputOverflow)
    self->HostOverflows_.fetch_add(1, std::memory_order_relaxed);
  if (self->Ring_->Write(static_cast<const int16_t *>(Input), Frames) > 0)
    self->Signal_->Notify();
  return paContinue;
}

void PortAudioIn::Ended(void *Self) {
  auto *self = static_cast<PortAudioIn *>(Self);
  self->Ended_.store(true);
  self->Signal_->Notify();
}

void PortAudioIn::DeliverFilled() {
  if (Ended_.exchange(false)) {
    // What is left in the buffers is lost with the device: nothing more is
    // delivered.
    CloseStream(Stream_);
    return;
  }
  // A handler that runs a nested event loop must not see a second delivery
  // start inside it; the outer loop picks up whatever arrives meanwhile.
  if (Delivering_)
    return;
  Delivering_ = true;
  int index;
  while (Stream_ && (index = Ring_->TakeFilled()) >= 0) {
    int32_t size = Ring_->BufferBytes();
    const bool again = !OnBufferFilled || OnBufferFilled(Ring_->Data(index), size);
    if (again)
      Ring_->GiveBack(index);
    else if (++KeptOut_ == NumBuffers)
      CloseStream(Stream_);  // nothing left to record into
  }
  Delivering_ = false;
}
