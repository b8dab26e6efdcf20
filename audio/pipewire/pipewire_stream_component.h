#pragma once
// What the native PipeWire recording and playback components share: their
// stream on the shared connection, the link the session manager gives it,
// and its failures handed to the lifecycle. A stream left without a link
// (the session manager restarted and does not link streams it found
// running) is opened afresh after a while. TDirection is TAudioIn or
// TAudioOut.

#include <QTimer>
#include <atomic>
#include <memory>

#include "audio/pipewire/pipewire_connection.h"
#include "audio/pipewire/pipewire_stream.h"
#include "audio/stream_component.h"

template <class TDirection>
class PipeWireStreamComponent : public TStreamComponent<TDirection> {
protected:
  static constexpr std::chrono::milliseconds UnlinkedLimit{3000};
  static constexpr std::chrono::milliseconds LinkWait{300};

  PipeWireStreamComponent(TStreamKind Kind, std::shared_ptr<PipeWireConnection> Connection)
      : TStreamComponent<TDirection>(Kind, Connection), Connection_(Connection.get()),
        Events_(PipeWireStreamEvents(&CycleCame, &StateChanged)) {
    Settings_.Kind = Kind;
    Unlinked_.setSingleShot(true);
    Unlinked_.setInterval(UnlinkedLimit);
    QObject::connect(&Unlinked_, &QTimer::timeout, [this] {
      if (this->Life_.DeviceInUse().empty())
        this->Life_.Relink();
    });
  }

  // The context's data thread, once per graph cycle of a live stream:
  // sound moved between Stream's buffers and the ring.
  virtual void Process(pw_stream *Stream) = 0;

  void SetUp(const TRingShape &Shape) override {
    Settings_.Channels = Shape.Channels;
    Settings_.FrameRate = this->FrameRate;
    // Two cycles of 2048 frames at 44100 Hz are 93 ms; one cycle keeps the
    // last frame of a recorded buffer within about 46 ms of reaching the
    // program, which leaves the reading on screen within the bound. Nothing
    // on screen waits for the output: its cycle may be as long as the
    // input's in frames, which at the tone's lower rate is the longer time.
    Settings_.QuantumFrames = 2048;
  }
  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds Timeout) override {
    Settings_.Device = Device;
    {
      PipeWireConnection::Lock lock(*Connection_);
      Stream_ = OpenPipeWireStream(*Connection_, Settings_, Events_, Listener_,
                                   static_cast<PipeWireStreamComponent *>(this), Error, Timeout);
      Node_ = Stream_ ? pw_stream_get_node_id(Stream_) : SPA_ID_INVALID;
      // The session manager links a new node within milliseconds: the
      // device in use is known when the open returns, as on the pulse path.
      // Without a session manager the stream opens all the same, unlinked.
      if (Stream_)
        Connection_->WaitForLinkLocked(Node_, Settings_.Kind, LinkWait);
      // A recording runs at once; playback once its ring is filled.
      if (Settings_.Kind == TStreamKind::Recording)
        Live_.store(Stream_);
    }
    if (Stream_)
      Unlinked_.start();
    return Stream_ != nullptr;
  }
  void CloseStream() override {
    Unlinked_.stop();
    PipeWireConnection::Lock lock(*Connection_);
    Live_.store(nullptr);
    ClosePipeWireStream(Stream_, Listener_);
    Node_ = SPA_ID_INVALID;
  }
  bool StreamOpen() const override { return Stream_ != nullptr; }
  bool StreamGone() override {
    PipeWireConnection::Lock lock(*Connection_);
    return PipeWireStreamGone(Stream_);
  }
  std::string StreamDevice() override { return Connection_->LinkedDevice(Node_, Settings_.Kind); }
  void ChoiceFollowed() override {
    if (!Stream_)
      return;
    if (this->Life_.DeviceInUse().empty()) {
      if (!Unlinked_.isActive())
        Unlinked_.start();
    } else {
      Unlinked_.stop();
    }
  }

  PipeWireConnection *const Connection_;
  TPipeWireStreamSettings Settings_;
  pw_stream *Stream_ = nullptr;  // user-interface thread, lock held to change
  // What the data thread moves sound with.
  std::atomic<pw_stream *> Live_{nullptr};

private:
  static void CycleCame(void *Self) {
    auto *self = static_cast<PipeWireStreamComponent *>(Self);
    if (pw_stream *stream = self->Live_.load())
      self->Process(stream);
  }
  static void StateChanged(void *Self, pw_stream_state, pw_stream_state State, const char *) {
    auto *self = static_cast<PipeWireStreamComponent *>(Self);
    self->Connection_->Wake();
    if (State == PW_STREAM_STATE_ERROR || State == PW_STREAM_STATE_UNCONNECTED) {
      self->Life_.NoteStreamFailed();
      self->Signal_->Notify();
    }
  }

  const pw_stream_events Events_;
  spa_hook Listener_{};
  uint32_t Node_ = SPA_ID_INVALID;
  QTimer Unlinked_;
};
