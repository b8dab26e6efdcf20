#pragma once
// What the ALSA recording and playback components share: their PCM stream
// with its own thread, moving whole periods between the device and the ring,
// and the end of that thread handed to the lifecycle as a loss. TDirection
// is TAudioIn or TAudioOut.

#include <atomic>
#include <memory>

#include "audio/alsa/alsa_card_host.h"
#include "audio/alsa/alsa_pcm_stream.h"
#include "audio/stream_component.h"

template <class TDirection>
class AlsaStreamComponent : public TStreamComponent<TDirection> {
protected:
  explicit AlsaStreamComponent(TStreamKind Kind)
      : AlsaStreamComponent(
            std::make_shared<AlsaCardHost>(Kind, [this](const std::string &Name) { return Opens(Name); }),
            Kind) {}

  // The stream's thread: one period moved between Samples and the ring;
  // true when that completed a buffer for the user-interface thread.
  virtual bool MovePeriod(int16_t *Samples, size_t Frames, int64_t SoundNs) = 0;
  // Whether an opened stream's thread starts at once.
  virtual bool StartsAtOpen() const { return true; }

  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds) override {
    // The default device is ALSA's own "default".
    Format_.Device = Device.empty() ? "default" : Device;
    int error = 0;
    auto stream = AlsaPcmStream::Open(Format_, error);
    if (stream && StartsAtOpen())
      error = StartThread(*stream);
    if (!stream || error < 0) {
      Error = snd_strerror(error);
      return false;
    }
    Stream_ = std::move(stream);
    return true;
  }
  int StartThread(AlsaPcmStream &Stream) {
    EndError_.store(0);
    return Stream.Start(
        [this](int16_t *Samples, size_t Frames, int64_t SoundNs) {
          if (MovePeriod(Samples, Frames, SoundNs))
            this->Signal_->Notify();
        },
        [this](int Error) {
          EndError_.store(Error);
          this->Life_.NoteStreamFailed();
          this->Signal_->Notify();
        });
  }
  void CloseStream() override {
    if (Stream_)
      PastXruns_ += Stream_->Xruns();
    AlsaPcmStream::Close(Stream_);
  }
  bool StreamOpen() const override { return Stream_ != nullptr; }
  bool StreamGone() override { return EndError_.load() != 0; }
  std::string GoneReason() override { return snd_strerror(EndError_.exchange(0)); }
  std::string StreamDevice() override { return Format_.Device; }
  // The running stream moves only once the chosen device opens: a probe
  // first, so that the stream on the default device runs on meanwhile.
  void StreamOpened() override { LookForChosen(); }
  void ChoiceFollowed() override { LookForChosen(); }

  // Overruns or underruns of the device itself since the start, recovered
  // (diagnostics).
  int64_t Xruns() const { return PastXruns_ + (Stream_ ? Stream_->Xruns() : 0); }

  AlsaPcmFormat Format_;
  // Closed by the lifecycle before the ring and the signal, which its
  // thread uses, go.
  std::unique_ptr<AlsaPcmStream> Stream_;
  int64_t PastXruns_ = 0;

private:
  AlsaStreamComponent(std::shared_ptr<AlsaCardHost> Host, TStreamKind Kind)
      : TStreamComponent<TDirection>(Kind, Host), Host_(*Host) {}

  bool Opens(const std::string &Name) {
    if (Stream_ && Format_.Device == Name)
      return true;
    AlsaPcmFormat probe = Format_;
    probe.Device = Name;
    int error = 0;
    return AlsaPcmStream::Open(probe, error) != nullptr;
  }
  void LookForChosen() {
    Host_.LookForChosen(!this->Chosen_.empty() && this->Life_.DirectedDevice().empty());
  }

  AlsaCardHost &Host_;
  // Set by the stream's thread when the stream ended by itself.
  std::atomic<int> EndError_{0};
};
