#pragma once
// Wave output through the desktop's sound server: libpulse's event thread
// copies the playback ring into the server's buffer as the server asks for
// sound; the ring's buffers are refilled on the user-interface thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "audio/audio_io.h"
#include "audio/buffer_signal.h"
#include "audio/playback_ring.h"
#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_stream.h"

class PulseOut final : public TAudioOut {
public:
  // Without a connection the component makes one of its own.
  explicit PulseOut(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseOut() override;
  PulseOut(const PulseOut &) = delete;
  PulseOut &operator=(const PulseOut &) = delete;

  bool Start() override;
  std::vector<TSoundDevice> Devices() override;
  void ChooseDevice(const std::string &Name) override;
  std::string DirectedDevice() const override { return Settings_.Device; }
  std::string DeviceInUse() const override { return InUse_; }
  bool Active() const override { return Stream_ != nullptr || Waiting_; }
  std::string ErrorText() const override { return Error_; }
  int64_t FilledBuffers() const override { return Filled_; }
  void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) override;
  // Times the server ran out of sound and played silence. The ring never
  // puts silence in the stream (see Feed), so these are the only gaps.
  int64_t Underruns() const override { return ServerUnderflows(); }
  int64_t ServerUnderflows() const { return ServerUnderflows_.load(); }

  // Open without a stream, waiting for the server: from OnLost, or from a
  // start while no server answered yet, to OnRestored. The buffers filled
  // meanwhile wait for the server.
  bool Waiting() const override { return Waiting_; }

private:
  static void Write(pa_stream *Stream, size_t Bytes, void *Self);
  static void StateChanged(pa_stream *Stream, void *Self);
  static void Underflowed(pa_stream *Stream, void *Self);
  void Feed(pa_stream *Stream, size_t Bytes);  // lock held
  void FeedWhatTheServerAsks();                 // lock held
  void Release();                               // lock held
  bool Fail(const std::string &Text);
  // As PulseIn::OpenStream.
  pa_stream *OpenStream(std::string &Error,
                        std::chrono::milliseconds Timeout = std::chrono::milliseconds(1500));
  void Play(pa_stream *Stream);
  void CloseStream();
  void RefillFinished();
  void HandleLoss();
  void AwaitServer();
  bool Reopen();
  // The chosen device while the server has it, else empty (the default).
  std::string WantedDevice();
  // After a device came or went or the stream was moved: the stream goes
  // where it is wanted, and the owner hears of any change.
  void FollowChoice();
  void Redirect(const std::string &Device);
  bool NoteDeviceInUse();  // true when it changed
  static void Moved(pa_stream *Stream, void *Self);

  std::shared_ptr<PulseConnection> Connection_;
  TPulseStreamSettings Settings_;
  pa_stream *Stream_ = nullptr;
  // Set with the lock held once the ring is filled: before that the server's
  // requests wait, so a stream being opened never plays an empty ring.
  bool Feeding_ = false;
  std::unique_ptr<PlaybackRing> Ring_;
  std::unique_ptr<BufferSignal> Signal_;
  std::atomic<bool> Failed_{false};  // event thread -> user-interface thread
  std::atomic<int64_t> ServerUnderflows_{0};

  // A buffer copied to the server is handed back for refilling only once the
  // server has about played it, that is once a server queue's worth (Queue_)
  // has been written after its end. So the tone runs the ring's length ahead
  // of the speaker, not the ring's length plus the server's queue, and a
  // change of the tone is heard as soon as with a card that plays the ring.
  // Lock held:
  uint64_t Written_ = 0;            // bytes written since the start
  uint64_t Queue_ = 0;              // the server's target queue in bytes
  std::deque<uint64_t> CopiedEnds_;  // Written_ at the end of each copied buffer
  // Event thread -> user-interface thread:
  std::atomic<int64_t> Released_{0};
  int64_t Taken_ = 0;  // user-interface thread
  bool Waiting_ = false;
  std::string Error_;
  std::string InUse_;
  int FrameBytes_ = 2;
  int64_t Filled_ = 0;
  int KeptOut_ = 0;  // buffers whose refill returned False
  bool Refilling_ = false;
};
