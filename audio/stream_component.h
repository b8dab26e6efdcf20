#pragma once
// A wave component whose stream lives the shared lifecycle: what the owner
// asks about the device and the stream's state is answered by it, so that
// each sound path's component keeps only what talks to its library.
// TDirection is TAudioIn or TAudioOut. Each final component calls
// Life_.Shut() in its destructor, so that its stream stops while the rings
// and the signal its thread uses still stand.

#include <functional>
#include <memory>

#include "audio/buffer_signal.h"
#include "audio/stream_lifecycle.h"

template <class TDirection>
class TStreamComponent : public TDirection, protected TStreamPort {
public:
  std::vector<TSoundDevice> Devices() override { return Life_.Devices(); }
  void ChooseDevice(const std::string &Name) override {
    this->Chosen_ = Name;
    Life_.Choose();
  }
  std::string DirectedDevice() const override { return Life_.DirectedDevice(); }
  std::string DeviceInUse() const override { return Life_.DeviceInUse(); }
  bool Active() const override { return Life_.Active(); }
  bool Waiting() const override { return Life_.Waiting(); }
  std::string ErrorText() const override { return Life_.ErrorText(); }

protected:
  TStreamComponent(TStreamKind Kind, std::shared_ptr<TStreamHost> Host)
      : Life_(Kind, std::move(Host), *this, *this) {}

  // The first steps of a start, before any stream opens: the settings
  // checked (TStreamLifecycle::Prepare), the channel on which the stream's
  // thread has Handler run on the user-interface thread, and the path's
  // own settings. False with the error text set.
  bool BeginStart(TRingShape &Shape, std::function<void()> Handler) {
    if (!Life_.Prepare(Shape))
      return false;
    auto signal = std::make_unique<BufferSignal>(std::move(Handler));
    if (!signal->Ok())
      return Life_.Fail(Life_.NoEventChannelText());
    Signal_ = std::move(signal);
    FrameBytes_ = Shape.FrameBytes();
    this->SetUp(Shape);
    return true;
  }

  TStreamLifecycle Life_;
  std::unique_ptr<BufferSignal> Signal_;
  int FrameBytes_ = 2;
};

// The connection a component was given, or one of its own.
template <class TConnection>
std::shared_ptr<TConnection> GivenOrOwn(std::shared_ptr<TConnection> Connection) {
  return Connection ? std::move(Connection) : std::make_shared<TConnection>();
}
