#include "audio/alsa/alsa_pcm_in.h"

#include "audio/alsa/alsa_device_names.h"
#include "audio/alsa/alsa_periods.h"

AlsaPcmIn::AlsaPcmIn()
    : Revival_("capture device", {[this] { return OpenStream() == 0; },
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

AlsaPcmIn::~AlsaPcmIn() { AlsaPcmStream::Close(Stream_); }

bool AlsaPcmIn::Fail(const std::string &Text) {
  Error_ = Text;
  return false;
}

bool AlsaPcmIn::Start() {
  if (Open_)
    return Fail("Wave Input device is already open");
  const unsigned channels = Stereo ? 2 : 1;
  const int frames = BufferSize / static_cast<int>(2 * channels);
  if (Quantization != 16 || frames <= 0 || NumBuffers <= 0 || FrameRate <= 0)
    return Fail("Error starting wave record: unsupported format or buffer settings");

  // The old ring goes only now: a buffer kept by the handler stays readable
  // until the next start.
  Ring_ = std::make_unique<CaptureRing>(NumBuffers, frames, channels, FrameRate);
  Signal_ = std::make_unique<BufferSignal>([this] { DeliverFilled(); });
  KeptOut_ = 0;
  PastXruns_ = 0;
  if (!Signal_->Ok())
    return Fail("Error starting wave record: no event channel to the user-interface thread");

  const AlsaPeriods periods = CapturePeriods(static_cast<size_t>(frames), FrameRate);
  Format_ = {SND_PCM_STREAM_CAPTURE, channels, static_cast<unsigned>(FrameRate),
             periods.PeriodFrames, periods.Periods};
  if (const int error = OpenStream(); error < 0)
    return Fail(std::string("Error starting wave record: ") + snd_strerror(error));
  Open_ = true;
  Error_.clear();
  return true;
}

std::vector<TSoundDevice> AlsaPcmIn::Devices() { return AlsaPcmDevices(SND_PCM_STREAM_CAPTURE); }

void AlsaPcmIn::ChooseDevice(const std::string &Name) {
  Chosen_ = Name;
  if (Stream_)
    Redirect();
}

void AlsaPcmIn::Redirect() {
  const std::string before = Format_.Device;
  AlsaPcmStream::Close(Stream_);
  // Sound from another device starts a fresh buffer.
  Ring_->RestartPartialBuffer();
  if (const int error = OpenStream(); error < 0)
    Revival_.StreamLost(snd_strerror(error));
  else if (Format_.Device != before)
    NotifyDeviceChanged();
}

int AlsaPcmIn::OpenStream() {
  // The chosen device while it opens, else the default one; a missing
  // chosen device is looked for again until it is back.
  int error = -ENODEV;
  OnChosen_ = false;
  if (!Chosen_.empty() && (error = OpenOn(Chosen_)) == 0)
    OnChosen_ = true;
  else
    error = OpenOn("default");
  if (!Chosen_.empty() && !OnChosen_)
    ChosenReturn_.start();
  else
    ChosenReturn_.stop();
  return error;
}

int AlsaPcmIn::OpenOn(const std::string &Device) {
  Format_.Device = Device;
  int error = 0;
  auto stream = AlsaPcmStream::Open(Format_, error);
  if (!stream)
    return error;
  EndError_.store(0);
  error = stream->Start(
      [this](int16_t *Samples, size_t Frames, int64_t SoundNs) {
        if (Ring_->Write(Samples, Frames, SoundNs) > 0)
          Signal_->Notify();
      },
      [this](int Error) {
        EndError_.store(Error);
        Signal_->Notify();
      });
  if (error < 0)
    return error;
  Stream_ = std::move(stream);
  return 0;
}

void AlsaPcmIn::Close() {
  AlsaPcmStream::Close(Stream_);
  ChosenReturn_.stop();
  Revival_.Cancel();
  Open_ = false;
}

void AlsaPcmIn::StreamEnded() {
  const int error = EndError_.exchange(0);
  PastXruns_ += Stream_->Xruns();
  AlsaPcmStream::Close(Stream_);
  // A buffer begun before the loss is not finished with sound from after it.
  Ring_->RestartPartialBuffer();
  Revival_.StreamLost(snd_strerror(error));
}

void AlsaPcmIn::DeliverFilled() {
  // A handler that runs a nested event loop must not see a second delivery
  // start inside it; the outer loop picks up whatever arrives meanwhile.
  if (Delivering_)
    return;
  Delivering_ = true;
  int index;
  while (Open_ && (index = Ring_->TakeFilled()) >= 0) {
    int32_t size = Ring_->BufferBytes();
    DeliveredSpan_ = Ring_->Span(index);
    const bool again = !OnBufferFilled || OnBufferFilled(Ring_->Data(index), size);
    if (again)
      Ring_->GiveBack(index);
    else if (++KeptOut_ == NumBuffers)
      Close();  // nothing left to record into
  }
  Delivering_ = false;
  // What was recorded before the end is delivered first.
  if (Open_ && Stream_ && EndError_.load() != 0)
    StreamEnded();
}
