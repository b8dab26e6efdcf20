#pragma once
// Wave input and output as the program uses them: a ring of fixed-size
// buffers, a start operation, and buffer events that always run on the
// user-interface thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_time.h"

// Buffer event: Buffer points to the buffer's bytes; Size is its length in
// bytes (the handler may change it, see each component). The result tells the
// component whether to hand the buffer (back) to the device.
using TBufferEvent = std::function<bool(void *Buffer, int32_t &Size)>;

// What a wave component tells its owner about the device under a running
// stream, on the user-interface thread. A stream that is lost (sound server or
// card gone) keeps its component open: Active() stays true, Start() refuses,
// and the component reopens the stream by itself with the same settings as
// soon as the device is back, then calls OnRestored.
using TStreamEvent = std::function<void()>;

// A device a stream can run on, as the sound path offers it.
struct TSoundDevice {
  std::string Name;         // as the sound path knows it ("alsa_input.pci-...", "hw:CARD=PCH,DEV=0")
  std::string Description;  // for people ("Built-in Audio Analog Stereo")
  bool Monitor = false;     // an input that records what an output plays
};

// The choice of device under a stream, the same for recording and playback.
// By default a stream follows the system's default device. A chosen device
// that is not there (unplugged, its server module unloaded) leaves the stream
// on the default one until it appears again; the stream then moves back.
class TStreamDevice {
public:
  virtual ~TStreamDevice() = default;

  // The devices this sound path offers for the stream, in the path's own
  // order; empty where it offers no choice (or no server answers).
  virtual std::vector<TSoundDevice> Devices() { return {}; }
  // Directs the stream to Name (empty: the default device): a running
  // stream moves at once, a stream started later opens there.
  virtual void ChooseDevice(const std::string &Name) { Chosen_ = Name; }
  const std::string &ChosenDevice() const { return Chosen_; }
  // Where the stream is directed now: the chosen device while it is there,
  // else empty (the default one).
  virtual std::string DirectedDevice() const { return Chosen_; }
  // The device the stream runs on now, as the sound path names it; empty
  // when not known or while the stream does not run.
  virtual std::string DeviceInUse() const { return {}; }

  // DirectedDevice() or DeviceInUse() changed: the chosen device went away
  // or came back, or the stream was moved.
  TStreamEvent OnDeviceChanged;

protected:
  // The shared lifecycle tells the owner of device changes for the stream.
  friend class TStreamLifecycle;
  void NotifyDeviceChanged() {
    if (OnDeviceChanged)
      OnDeviceChanged();
  }
  std::string Chosen_;
};

// What wave input and output have alike: the settings a stream starts with
// and the life of a running stream.
class TWaveStream : public TStreamDevice {
public:
  // Settings, given before Start. Size in bytes, rounded down to whole frames.
  int32_t BufferSize;
  int32_t NumBuffers;
  int32_t FrameRate;
  bool Stereo;
  int32_t Quantization = 16;  // bits per sample; only 16 is supported

  virtual bool Active() const = 0;
  virtual std::string ErrorText() const = 0;

  // The running stream was lost: no sound moves until OnRestored.
  TStreamEvent OnLost;
  // The lost stream runs again, with the settings it was started with.
  TStreamEvent OnRestored;

  // Open without a running stream: lost (between OnLost and OnRestored), or
  // started before its device was there and waiting for it.
  virtual bool Waiting() const { return false; }

protected:
  TWaveStream(int32_t BufferSize, int32_t NumBuffers, int32_t FrameRate, bool Stereo)
      : BufferSize(BufferSize), NumBuffers(NumBuffers), FrameRate(FrameRate), Stereo(Stereo) {}
};

// Wave input (recording) on the system's default input device, or the one
// chosen for it.
class TAudioIn : public TWaveStream {
public:
  TAudioIn() : TWaveStream(32000, 2, 44100, true) {}

  // Called on the UI thread with each filled buffer, in recording order, with
  // Size = BufferSize. True hands the buffer back for recording; False keeps it
  // out, and once no buffer is left with the device the input closes.
  TBufferEvent OnBufferFilled;

  // Opens the device, hands it every buffer and starts recording. False (with
  // ErrorText set) when already open or when the device cannot be opened or
  // started. Never throws.
  // Between OnLost and OnRestored no buffer arrives; afterwards they arrive
  // as before.
  virtual bool Start() = 0;

  // Whether the device is reached through a sound server (what a waiting
  // stream waits for is then the server).
  virtual bool ThroughSoundServer() const { return false; }

  // The sound server moved the running recording to another device than the
  // one it was opened on (the device went away, or the user moved it).
  // Device names the device recorded now, as the desktop shows it; empty when
  // the recording is back on the device it was opened on.
  using TMovedEvent = std::function<void(const std::string &Device)>;
  TMovedEvent OnMoved;
  // During OnBufferFilled: when the delivered buffer's sound was at the
  // input, from the stream's own timing; unknown where it cannot tell.
  virtual TSoundSpan FilledBufferSpan() const { return {}; }

  // Frames dropped because no buffer was free (diagnostics only).
  virtual int64_t Overruns() const { return 0; }
  // Times the device or the sound server lost recorded sound before the
  // program got it (diagnostics only).
  virtual int64_t DeviceOverruns() const { return 0; }
};

// Wave output (playback) on the system's default output device, or the one
// chosen for it.
class TAudioOut : public TWaveStream {
public:
  TAudioOut() : TWaveStream(8192, 4, 22050, false) {}

  bool Paused = false;

  // Asked for the contents of each buffer, on the UI thread, with
  // Size = BufferSize on entry; the handler leaves in Size the bytes filled and
  // returns False when there is nothing to play.
  TBufferEvent OnFillBuffer;

  // Opens the device, fills buffers 0 .. NumBuffers-1 in order through
  // OnFillBuffer on the calling thread, then plays them. False (ErrorText set,
  // nothing changed) when already open, when the device cannot be opened, or
  // when the first fill returns False. Resets FilledBuffers to 0. Never throws.
  // After OnRestored the buffers go on where they stopped: the filled-buffer
  // count is not reset by a restore, only by Start(). While the stream waits
  // (Waiting()), the buffers filled meanwhile wait with it.
  virtual bool Start() = 0;

  // Buffers for which OnFillBuffer returned True since the last start: 0 while
  // the first buffer is being filled, 1 during the second, and so on.
  virtual int64_t FilledBuffers() const = 0;
  // Appends the buffers that began to play since the last call, with the
  // time each sounds (or will: a buffer is told as it goes to the device,
  // before it is heard). Buffers whose time the stream cannot tell are left
  // out. Number is FilledBuffers() as it was while the buffer was filled.
  virtual void TakePlayedBuffers(std::vector<TPlayedBuffer> &Into) { (void)Into; }
  // Times the device had nothing queued and played silence (diagnostics only).
  virtual int64_t Underruns() const { return 0; }
};
