#include "audio/alsa/alsa_pcm_out.h"

#include "audio/alsa/alsa_device_names.h"
#include "audio/alsa/alsa_periods.h"

AlsaPcmOut::AlsaPcmOut()
    : Revival_("playback device", {[this] {
                                     std::unique_ptr<AlsaPcmStream> stream;
                                     return OpenStream(stream) == 0 &&
                                            StartStream(std::move(stream)) == 0;
                                   },
                                   [this] { if (OnLost) OnLost(); },
                                   [this] {
                                     NotifyDeviceChanged();
                                     if (OnRestored) OnRestored();
                                   },
                                   nullptr}) {
  ChosenReturn_.setInterval(StreamRevival::DefaultIntervalMs);
  // The running stream moves only once the chosen device opens: a probe
  // first, so that the stream on the default device runs on meanwhile.
  QObject::connect(&ChosenReturn_, &QTimer::timeout, [this] {
    if (!Stream_ || OnChosen_)
      return;
    AlsaPcmFormat probe = Format_;
    probe.Device = Chosen_;
    int error = 0;
    if (AlsaPcmStream::Open(probe, error))
      Redirect();
  });
}

AlsaPcmOut::~AlsaPcmOut() { AlsaPcmStream::Close(Stream_); }

bool AlsaPcmOut::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool AlsaPcmOut::Start() {
  if (Open_)
    return Fail("Wave Output device is already open");
  const unsigned channels = Stereo ? 2 : 1;
  const int frames = BufferSize / static_cast<int>(2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error opening wave output device: unsupported format or buffer settings");

  const AlsaPeriods periods = PlaybackPeriods(static_cast<size_t>(frames), FrameRate);
  const AlsaPcmFormat formatBefore = Format_;
  Format_ = {SND_PCM_STREAM_PLAYBACK, channels, static_cast<unsigned>(FrameRate),
             periods.PeriodFrames, periods.Periods};
  std::unique_ptr<AlsaPcmStream> stream;
  if (const int error = OpenStream(stream); error < 0) {
    Format_ = formatBefore;
    return Fail(std::string("Error opening wave output device: ") + snd_strerror(error));
  }

  // Filled into a ring of their own: a refused start leaves the count and
  // the buffers of the last run as they were.
  auto ring = std::make_unique<PlaybackRing>(NumBuffers, frames, channels, FrameRate);
  const int64_t filledBefore = Filled_;
  int keptOut = 0;
  if (!PrimeRing(*ring, OnFillBuffer, Filled_, keptOut)) {
    Format_ = formatBefore;
    return Fail("Error starting wave playback: no data for the first buffer");
  }
  auto signal = std::make_unique<BufferSignal>([this] { RefillFinished(); });
  if (!signal->Ok()) {
    Filled_ = filledBefore;
    Format_ = formatBefore;
    return Fail("Error starting wave playback: no event channel to the user-interface thread");
  }
  Ring_ = std::move(ring);
  Signal_ = std::move(signal);
  KeptOut_ = keptOut;
  PastXruns_ = 0;
  if (const int error = StartStream(std::move(stream)); error < 0)
    return Fail(std::string("Error starting wave playback: ") + snd_strerror(error));
  Open_ = true;
  Error_.clear();
  return true;
}

int AlsaPcmOut::OpenStream(std::unique_ptr<AlsaPcmStream> &Into) {
  // As for the input: the chosen device while it opens, else the default.
  int error = -ENODEV;
  OnChosen_ = false;
  if (!Chosen_.empty() && (error = OpenOn(Chosen_, Into)) == 0)
    OnChosen_ = true;
  else
    error = OpenOn("default", Into);
  if (!Chosen_.empty() && !OnChosen_)
    ChosenReturn_.start();
  else
    ChosenReturn_.stop();
  return error;
}

int AlsaPcmOut::OpenOn(const std::string &Device, std::unique_ptr<AlsaPcmStream> &Into) {
  Format_.Device = Device;
  int error = 0;
  Into = AlsaPcmStream::Open(Format_, error);
  return error;
}

std::vector<TSoundDevice> AlsaPcmOut::Devices() { return AlsaPcmDevices(SND_PCM_STREAM_PLAYBACK); }

void AlsaPcmOut::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  if (Stream_)
    Redirect();
}

void AlsaPcmOut::Redirect() {
  const std::string before = Format_.Device;
  // The ring keeps its place, as after a loss: the tone goes on where it
  // stopped on the other device.
  AlsaPcmStream::Close(Stream_);
  std::unique_ptr<AlsaPcmStream> stream;
  int error = OpenStream(stream);
  if (error == 0)
    error = StartStream(std::move(stream));
  if (error < 0)
    Revival_.StreamLost(snd_strerror(error));
  else if (Format_.Device != before)
    NotifyDeviceChanged();
}

int AlsaPcmOut::StartStream(std::unique_ptr<AlsaPcmStream> Stream) {
  EndError_.store(0);
  const int error = Stream->Start(
      [this](int16_t *Samples, size_t Frames, int64_t SoundNs) {
        if (Ring_->Read(Samples, Frames, SoundNs) > 0)
          Signal_->Notify();
      },
      [this](int Error) {
        EndError_.store(Error);
        Signal_->Notify();
      });
  if (error < 0)
    return error;
  Stream_ = std::move(Stream);
  return 0;
}

void AlsaPcmOut::TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) {
  TPlayedBuffer played;
  while (Ring_ && Ring_->TakeStarted(played))
    Into.push_back(played);
}

void AlsaPcmOut::Close() {
  AlsaPcmStream::Close(Stream_);
  ChosenReturn_.stop();
  Revival_.Cancel();
  Open_ = false;
}

void AlsaPcmOut::StreamEnded() {
  const int error = EndError_.exchange(0);
  PastXruns_ += Stream_->Xruns();
  // The ring keeps its place: a restored stream plays on from the buffer
  // and sample where this one stopped.
  AlsaPcmStream::Close(Stream_);
  Revival_.StreamLost(snd_strerror(error));
}

void AlsaPcmOut::RefillFinished() {
  // See AlsaPcmIn::DeliverFilled: no refill inside a refill.
  if (Refilling_)
    return;
  Refilling_ = true;
  // Buffers finish in the order they were queued, so refilling them as they
  // come keeps the ring order 0, 1, 2, 3, 0, ...
  int index;
  while (Open_ && (index = Ring_->TakeFinished()) >= 0)
    if (!FillAndQueue(*Ring_, index, OnFillBuffer, Filled_) && ++KeptOut_ == NumBuffers)
      Close();  // nothing left to play
  Refilling_ = false;
  if (Open_ && Stream_ && EndError_.load() != 0)
    StreamEnded();
}
