#pragma once
// What the pulse recording and playback components share: their stream on
// the shared connection, opened and closed with the connection's lock held,
// and its failures handed to the lifecycle. TDirection is TAudioIn or
// TAudioOut.

#include <memory>

#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_stream.h"
#include "audio/reconnect_trace.h"
#include "audio/stream_component.h"

template <class TDirection>
class PulseStreamComponent : public TStreamComponent<TDirection> {
protected:
  PulseStreamComponent(TStreamKind Kind, std::shared_ptr<PulseConnection> Connection)
      : TStreamComponent<TDirection>(Kind, Connection), Connection_(Connection.get()) {
    Settings_.Kind = Kind;
  }

  // The component from the Self of a libpulse callback.
  template <class TComponent>
  static TComponent *Of(void *Self) {
    return static_cast<TComponent *>(static_cast<PulseStreamComponent *>(Self));
  }

  // With the lock held: opens on Device with the component's callbacks for
  // sound, trouble and moves.
  bool OpenWith(const std::string &Device, pa_stream_request_cb_t Data,
                pa_stream_notify_cb_t Trouble, pa_stream_notify_cb_t Moved, std::string &Error,
                std::chrono::milliseconds Timeout) {
    Settings_.Device = Device;
    Stream_ = OpenPulseStream(*Connection_, Settings_,
                              {Data, &StateChanged, Trouble, Moved,
                               static_cast<PulseStreamComponent *>(this)},
                              Error, Timeout);
    return Stream_ != nullptr;
  }
  void CloseStream() override {
    PulseConnection::Lock lock(*Connection_);
    ClosePulseStream(Stream_);
  }
  bool StreamOpen() const override { return Stream_ != nullptr; }
  bool StreamGone() override {
    PulseConnection::Lock lock(*Connection_);
    return PulseStreamGone(Stream_);
  }
  std::string StreamDevice() override {
    PulseConnection::Lock lock(*Connection_);
    return PulseStreamDevice(Stream_);
  }

  PulseConnection *const Connection_;
  TPulseStreamSettings Settings_;
  pa_stream *Stream_ = nullptr;

private:
  static void StateChanged(pa_stream *Stream, void *Self) {
    auto *self = static_cast<PulseStreamComponent *>(Self);
    TRACE_RECONNECT("%s stream %p state %s",
                    self->Settings_.Kind == TStreamKind::Recording ? "in" : "out",
                    static_cast<void *>(Stream), PulseStreamStateName(pa_stream_get_state(Stream)));
    self->Connection_->Wake();
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(Stream))) {
      self->Life_.NoteStreamFailed();
      self->Signal_->Notify();
    }
  }
};
