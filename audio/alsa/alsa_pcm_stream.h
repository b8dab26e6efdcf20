#pragma once
// One ALSA PCM stream on the "default" device, 16-bit interleaved, moved in
// whole periods by a thread of its own. The thread never blocks for long: it
// waits in poll() on the device and on a stop signal with a timeout, so that
// the stream can be closed at once whatever the device or the sound server
// behind it does. Overruns and underruns are recovered on the thread; any
// other error ends the stream and is reported once.
//
// Opening and closing may wait on a plugin's server (PulseAudio's plugin waits
// for a stopped server's answer without end): both run bounded
// (audio/bounded_call.h), and a stream that does not close in time is left to
// close on its own.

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
  // Capture: Frames frames were just read into Samples; SoundNs is when the
  // first of them was at the input. Playback: fill Samples with Frames
  // frames to be written; SoundNs is when the first of them will sound.
  // Steady clock, from ALSA's delay; 0 when the device cannot tell. Runs on
  // the stream's thread.
  using TPeriod = std::function<void(int16_t *Samples, size_t Frames, int64_t SoundNs)>;
  // The stream ended by itself with ALSA's (negative) error code; runs on the
  // stream's thread, once, as its last act.
  using TEnded = std::function<void(int Error)>;

  // Opens and configures the device (does not start it). Null, with Error
  // set to ALSA's negative error code, when the device refuses or does not
  // answer in time (-ETIMEDOUT).
  static std::unique_ptr<AlsaPcmStream> Open(const AlsaPcmFormat &Format, int &Error);

  // Stops the stream at once, dropping whatever is queued, and closes the
  // device, waiting at most StreamCloseLimit; Stream is null afterwards. The
  // callbacks given to Start are not called once this has begun.
  static void Close(std::unique_ptr<AlsaPcmStream> &Stream);

  // Stops at once, dropping whatever is queued, and closes the device
  // (without a bound: Close is the bounded way).
  ~AlsaPcmStream();
  AlsaPcmStream(const AlsaPcmStream &) = delete;
  AlsaPcmStream &operator=(const AlsaPcmStream &) = delete;

  // Starts the thread (which starts a capture device). 0, or the negative
  // error code of a thread that could not be made; a device that refuses to
  // start ends the stream through Ended.
  int Start(TPeriod Period, TEnded Ended);

  // Overruns or underruns of the device itself, recovered (diagnostics).
  int64_t Xruns() const { return Xruns_.load(std::memory_order_relaxed); }
  // The period the device agreed to.
  snd_pcm_uframes_t PeriodFrames() const { return Format_.PeriodFrames; }

private:
  AlsaPcmStream(snd_pcm_t *Pcm, const AlsaPcmFormat &Format, int StopFd);
  static std::unique_ptr<AlsaPcmStream> OpenNow(const AlsaPcmFormat &Format, int &Error);
  void RequestStop();
  void Run();
  int Recover(int Error);
  int Transfer(int16_t *Samples, snd_pcm_uframes_t Frames);
  int RoomForPeriod();
  int Wait();
  int64_t SoundNs(snd_pcm_sframes_t FramesMoved);

  snd_pcm_t *Pcm_;
  AlsaPcmFormat Format_;
  int StopFd_;
  TPeriod Period_;
  TEnded Ended_;
  std::thread Thread_;
  std::atomic<bool> Stop_{false};
  std::atomic<int64_t> Xruns_{0};
};
