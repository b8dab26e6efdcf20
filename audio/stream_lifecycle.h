#pragma once
// The life of one wave stream, the same for recording and playback on every
// sound path: started (running, or waiting for a host that is not there
// yet), lost and waiting, back with the same settings, moved to the device
// the user chose or back to the default one while the chosen one is gone.
// The stream's own library is reached through TStreamPort, the place its
// devices live through TStreamHost; this unit only decides what happens when.
// Everything here runs on the user-interface thread except
// NoteStreamFailed.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_io.h"
#include "audio/stream_host.h"

// The buffers a start asks for, as whole 16-bit frames.
struct TRingShape {
  int Channels = 1;
  int Frames = 0;
  int FrameBytes() const { return 2 * Channels; }
};

// What the lifecycle asks of the stream's own sound library.
class TStreamPort {
public:
  // At a start: the path's own settings for a stream of this shape, and its
  // counters set back.
  virtual void SetUp(const TRingShape &Shape) { (void)Shape; }
  // Opens a stream on Device (empty: the default one) within Timeout.
  // False with Error set when the library refuses.
  virtual bool OpenStream(const std::string &Device, std::string &Error,
                          std::chrono::milliseconds Timeout) = 0;
  // Ends the stream at once; nothing is played out.
  virtual void CloseStream() = 0;
  virtual bool StreamOpen() const = 0;
  // True when the open stream has failed or was ended from outside.
  virtual bool StreamGone() = 0;
  // Why, in the library's words, where it tells.
  virtual std::string GoneReason() { return {}; }
  // The device the open stream runs on, as the host names it; empty when
  // not known.
  virtual std::string StreamDevice() = 0;

  // The opened stream starts to move sound.
  virtual void RunStream() {}
  // One stream ends and another will begin: sound from before and after
  // must not meet in one buffer.
  virtual void StreamBreaks() {}
  // A stream opened by a start, a return or a move runs; its device is
  // known.
  virtual void StreamOpened() {}
  // The stream was reopened on another device at the user's choice or
  // because the chosen one came or went.
  virtual void StreamRedirected() {}
  // The device the running stream is linked to changed by itself.
  virtual void DeviceInUseChanged() {}
  // After the stream followed the choice of device (or found it held).
  virtual void ChoiceFollowed() {}

protected:
  ~TStreamPort() = default;
};

class TStreamLifecycle {
public:
  TStreamLifecycle(TStreamKind Kind, std::shared_ptr<TStreamHost> Host, TStreamPort &Port,
                   TWaveStream &Owner);
  ~TStreamLifecycle();
  TStreamLifecycle(const TStreamLifecycle &) = delete;
  TStreamLifecycle &operator=(const TStreamLifecycle &) = delete;

  // Stops all watching and waiting and closes the stream. The owner calls
  // it from its destructor, while the port still stands.
  void Shut();

  // The first step of a start: not open yet, settings that make a ring,
  // and the host answering or waited for. False with the error text set.
  bool Prepare(TRingShape &Shape);
  // Opens the stream where it is wanted (nothing while the host is not
  // there yet). False with the error text set when the host refuses.
  bool OpenFirst();
  // A start refused after OpenFirst: the stream closes, the device it was
  // directed to before stays, and Text becomes the error.
  bool Refuse(const std::string &Text);
  // Ends a start: the opened stream runs, or the component waits for its
  // host. Returns true.
  bool Launch();
  bool Fail(const std::string &Text);

  // From any thread: the library said the stream failed. The component
  // then wakes the user-interface thread, which calls TakeFailure.
  void NoteStreamFailed() { Failed_.store(true); }
  // A failure noted and the stream really gone: it is lost, the user told
  // once, and it is reopened when the host is back. True when so.
  bool TakeFailure();
  // Ends a running or waiting stream for good (the handler kept every
  // buffer): no reopen follows.
  void Close();

  // The owner's choice of device changed.
  void Choose() { FollowChoice(); }
  // Opens the stream afresh where it is wanted now, telling any change of
  // the device in use.
  void Relink();

  bool Active() const { return Port_.StreamOpen() || Waiting_; }
  bool Waiting() const { return Waiting_; }
  const std::string &ErrorText() const { return Error_; }
  const std::string &DirectedDevice() const { return Directed_; }
  const std::string &DeviceInUse() const { return InUse_; }
  std::vector<TSoundDevice> Devices() { return Host_->Devices(Kind_); }

  // What a start says when it finds no channel to the user-interface thread.
  std::string NoEventChannelText() const;

private:
  std::string StartErrorPrefix() const;
  // The stream is gone: told once, then reopened when the host is back.
  void HandleLoss(const std::string &Reason = {});
  void AwaitServer();
  bool Reopen();
  void FollowChoice();
  void Redirect(const std::string &Device);
  // Opens on Device, else (a chosen device that refuses) on the default one.
  bool OpenWithFallback(const std::string &Device, std::string &Error);
  bool Open(const std::string &Device, std::string &Error, std::chrono::milliseconds Timeout);
  // The chosen device while the host has it, else empty (the default).
  std::string WantedDevice();
  bool NoteDeviceInUse();  // true when it changed
  void Restored();

  TStreamKind Kind_;
  std::shared_ptr<TStreamHost> Host_;
  TStreamPort &Port_;
  TWaveStream &Owner_;
  std::atomic<bool> Failed_{false};  // any thread -> user-interface thread
  bool HostAnswers_ = false;          // during a start
  std::string DirectedBefore_;        // during a start
  bool Waiting_ = false;
  std::string Directed_;
  std::string InUse_;
  std::string Error_;
};
