#include "audio/portaudio_out.h"

PortAudioOut::~PortAudioOut() { CloseStream(Stream_); }

bool PortAudioOut::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool PortAudioOut::Fill(PlaybackRing &Ring, int Index) {
  int32_t size = Ring.BufferBytes();
  if (!OnFillBuffer || !OnFillBuffer(Ring.Data(Index), size))
    return false;
  // Counted after the call: the handler reads the count of buffers before
  // this one to know where in the stream its buffer starts.
  ++Filled_;
  Ring.Queue(Index, size);
  return true;
}

bool PortAudioOut::Start() {
  if (Stream_)
    return Fail("Wave Output device is already open");
  const int channels = Stereo ? 2 : 1;
  const int frames = BufferSize / (2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error opening wave output device: unsupported format or buffer settings");
  if (!Session_.Ok())
    return Fail(std::string("Error opening wave output device: ") +
                Pa_GetErrorText(Session_.Error()));

  std::string error;
  PaStream *stream =
      OpenDefaultStream({TStreamDirection::Output, channels, FrameRate}, &Play, this, error);
  if (!stream)
    return Fail("Error opening wave output device: " + error);

  // Filled into a ring of their own: a refused start leaves the running
  // state, the count and the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, frames, channels);
  const int64_t filledBefore = Filled_;
  Filled_ = 0;
  int keptOut = 0;
  for (int i = 0; i < NumBuffers; ++i) {
    if (Fill(*ring, i))
      continue;
    if (i == 0) {
      Filled_ = filledBefore;
      CloseStream(stream);
      return Fail("Error starting wave playback: no data for the first buffer");
    }
    ++keptOut;
  }

  auto signal = std::make_unique<BufferSignal>([this] { RefillFinished(); });
  if (!signal->Ok()) {
    Filled_ = filledBefore;
    CloseStream(stream);
    return Fail("Error starting wave playback: no event channel to the user-interface thread");
  }
  Ring_ = std::move(ring);
  Signal_ = std::move(signal);
  KeptOut_ = keptOut;
  Stream_ = stream;
  Ended_.store(false);
  WatchForStreamEnd(Stream_, &Ended);
  const PaError started = Pa_StartStream(Stream_);
  if (started != paNoError) {
    CloseStream(Stream_);
    return Fail(std::string("Error starting wave playback: ") + Pa_GetErrorText(started));
  }
  Error_.clear();
  return true;
}

int PortAudioOut::Play(const void *, void *Output, unsigned long Frames,
                       const PaStreamCallbackTimeInfo *, PaStreamCallbackFlags Flags, void *Self) {
  auto *self = static_cast<PortAudioOut *>(Self);
  if (Flags & paOutputUnderflow)
    self->HostUnderflows_.fetch_add(1, std::memory_order_relaxed);
  if (self->Ring_->Read(static_cast<int16_t *>(Output), Frames) > 0)
    self->Signal_->Notify();
  return paContinue;
}

void PortAudioOut::Ended(void *Self) {
  auto *self = static_cast<PortAudioOut *>(Self);
  self->Ended_.store(true);
  self->Signal_->Notify();
}

void PortAudioOut::RefillFinished() {
  if (Ended_.exchange(false)) {
    // What is left in the buffers is lost with the device: nothing more is
    // delivered.
    CloseStream(Stream_);
    return;
  }
  // See PortAudioIn::DeliverFilled: no refill inside a refill.
  if (Refilling_)
    return;
  Refilling_ = true;
  // Buffers finish in the order they were queued, so refilling them as they
  // come keeps the ring order 0, 1, 2, 3, 0, ...
  int index;
  while (Stream_ && (index = Ring_->TakeFinished()) >= 0)
    if (!Fill(*Ring_, index) && ++KeptOut_ == NumBuffers)
      CloseStream(Stream_);  // nothing left to play
  Refilling_ = false;
}
