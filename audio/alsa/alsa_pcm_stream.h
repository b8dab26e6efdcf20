#pragma once
// One ALSA PCM stream on the "default" device, 16-bit interleaved, moved in
// whole periods by a thread of its own. The thread never blocks for long: it
// waits in poll() on the device and on a stop signal with a timeout, so that
// the stream can be closed at once whatever the device or the sound server
// behind it does. Overruns and underruns are recovered on the thread; any
// other error ends the stream and is reported once.

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct AlsaPcmFormat {
  snd_pcm_stream_t Direction = SND_PCM_STREAM_CAPTURE;
  unsigned Channels = 2;
  unsigned FrameRate = 44100;
  snd_pcm_uframes_t PeriodFrames = 2000;  // what one wake-up of the thread moves
  unsigned Periods = 4;                   // the device buffer, in periods
  std::string Device = "default";         // ALSA's name of the PCM
};

class AlsaPcmStream {
public:
  // Capture: Frames frames were just read into Samples. Playback: fill
  // Samples with Frames frames to be written. Runs on the stream's thread.
  using TPeriod = std::function<void(int16_t *Samples, size_t Frames)>;
  // The stream ended by itself with ALSA's (negative) error code; runs on the
  // stream's thread, once, as its last act.
  using TEnded = std::function<void(int Error)>;

  // Opens and configures the device (does not start it). Null, with Error
  // set to ALSA's negative error code, when the device refuses.
  static std::unique_ptr<AlsaPcmStream> Open(const AlsaPcmFormat &Format, int &Error);

  // Stops at once, dropping whatever is queued, and closes the device.
  ~AlsaPcmStream();
  AlsaPcmStream(const AlsaPcmStream &) = delete;
  AlsaPcmStream &operator=(const AlsaPcmStream &) = delete;

  // Starts the thread. 0, or ALSA's negative error code.
  int Start(TPeriod Period, TEnded Ended);

  // Overruns or underruns of the device itself, recovered (diagnostics).
  int64_t Xruns() const { return Xruns_.load(std::memory_order_relaxed); }
  // The period the device agreed to.
  snd_pcm_uframes_t PeriodFrames() const { return Format_.PeriodFrames; }

private:
  AlsaPcmStream(snd_pcm_t *Pcm, const AlsaPcmFormat &Format, int StopFd);
  void Run();
  int Recover(int Error);
  int Transfer(int16_t *Samples, snd_pcm_uframes_t Frames);
  int RoomForPeriod();
  int Wait();

  snd_pcm_t *Pcm_;
  AlsaPcmFormat Format_;
  int StopFd_;
  TPeriod Period_;
  TEnded Ended_;
  std::thread Thread_;
  std::atomic<bool> Stop_{false};
  std::atomic<int64_t> Xruns_{0};
};
