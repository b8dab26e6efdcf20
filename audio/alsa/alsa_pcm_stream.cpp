#include "audio/alsa/alsa_pcm_stream.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

#include "audio/bounded_call.h"
#include "audio/quiet_sound_libraries.h"
#include "audio/sound_time.h"

namespace {

// The longest the thread sleeps without looking at the stop flag. The stop
// signal wakes it at once; this only bounds a wait on a device that neither
// delivers nor fails.
constexpr int WaitTimeoutMs = 200;
// The pause after a wake-up from a device that then says it is not ready.
constexpr int NotReadyPauseMs = 10;

// Wake-ups within one second at which the device said it was ready: a few
// dozen normally, one per period. A plugin whose server went away can say so
// for ever without moving anything: the stream ends instead of spinning.
constexpr int MaxEmptyWakeupsPerSecond = 500;

int Configure(snd_pcm_t *Pcm, AlsaPcmFormat &Format) {
  snd_pcm_hw_params_t *hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  int error;
  if ((error = snd_pcm_hw_params_any(Pcm, hw)) < 0 ||
      (error = snd_pcm_hw_params_set_access(Pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
      (error = snd_pcm_hw_params_set_format(Pcm, hw, SND_PCM_FORMAT_S16_LE)) < 0 ||
      (error = snd_pcm_hw_params_set_channels(Pcm, hw, Format.Channels)) < 0 ||
      (error = snd_pcm_hw_params_set_rate(Pcm, hw, Format.FrameRate, 0)) < 0)
    return error;
  snd_pcm_uframes_t period = Format.PeriodFrames;
  snd_pcm_uframes_t buffer = Format.PeriodFrames * Format.Periods;
  int direction = 0;
  if ((error = snd_pcm_hw_params_set_period_size_near(Pcm, hw, &period, &direction)) < 0 ||
      (error = snd_pcm_hw_params_set_buffer_size_near(Pcm, hw, &buffer)) < 0 ||
      (error = snd_pcm_hw_params(Pcm, hw)) < 0)
    return error;
  snd_pcm_hw_params_get_period_size(hw, &period, &direction);
  snd_pcm_hw_params_get_buffer_size(hw, &buffer);
  Format.PeriodFrames = period;

  snd_pcm_sw_params_t *sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  // Playback starts once the buffer is full, so that a start or a recovered
  // underrun begins with the whole buffer queued; capture is started by hand.
  const bool playback = Format.Direction == SND_PCM_STREAM_PLAYBACK;
  if ((error = snd_pcm_sw_params_current(Pcm, sw)) < 0 ||
      (error = snd_pcm_sw_params_set_avail_min(Pcm, sw, period)) < 0 ||
      (error = snd_pcm_sw_params_set_start_threshold(Pcm, sw, playback ? buffer : buffer * 2)) < 0 ||
      (error = snd_pcm_sw_params(Pcm, sw)) < 0)
    return error;
  return snd_pcm_prepare(Pcm);
}

}  // namespace

std::unique_ptr<AlsaPcmStream> AlsaPcmStream::Open(const AlsaPcmFormat &Format, int &Error) {
  SilenceSoundLibraryDiagnostics();
  // What the opening brings back; an opening given up on closes its stream
  // itself once it returns.
  struct Opening {
    std::mutex Mutex;
    bool Abandoned = false;
    std::unique_ptr<AlsaPcmStream> Stream;
    int Error = 0;
  };
  auto opening = std::make_shared<Opening>();
  const bool answered = RunBounded(
      [opening, Format] {
        int error = 0;
        std::unique_ptr<AlsaPcmStream> stream = OpenNow(Format, error);
        std::lock_guard<std::mutex> lock(opening->Mutex);
        if (opening->Abandoned)
          return;  // stream closes here, on this thread
        opening->Stream = std::move(stream);
        opening->Error = error;
      },
      DeviceOpenLimit);
  std::lock_guard<std::mutex> lock(opening->Mutex);
  if (!answered) {
    opening->Abandoned = true;
    Error = -ETIMEDOUT;
    // Done just after the time was up: closed the bounded way like any other.
    Close(opening->Stream);
    return nullptr;
  }
  Error = opening->Error;
  return std::move(opening->Stream);
}

std::unique_ptr<AlsaPcmStream> AlsaPcmStream::OpenNow(const AlsaPcmFormat &Format, int &Error) {
  snd_pcm_t *pcm = nullptr;
  // Non-blocking: a card held by another program is refused at once instead
  // of being waited for, and every transfer below returns at once.
  Error = snd_pcm_open(&pcm, Format.Device.c_str(), Format.Direction, SND_PCM_NONBLOCK);
  if (Error < 0)
    return nullptr;
  AlsaPcmFormat format = Format;
  Error = Configure(pcm, format);
  const int stopFd = Error < 0 ? -1 : eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (Error >= 0 && stopFd < 0)
    Error = -errno;
  if (Error < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  Error = 0;
  return std::unique_ptr<AlsaPcmStream>(new AlsaPcmStream(pcm, format, stopFd));
}

AlsaPcmStream::AlsaPcmStream(snd_pcm_t *Pcm, const AlsaPcmFormat &Format, int StopFd)
    : Pcm_(Pcm), Format_(Format), StopFd_(StopFd) {}

void AlsaPcmStream::RequestStop() {
  Stop_.store(true);
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t written = write(StopFd_, &one, sizeof one);
}

void AlsaPcmStream::Close(std::unique_ptr<AlsaPcmStream> &Stream) {
  if (!Stream)
    return;
  // From here on the thread calls nobody back, even if it is stuck in the
  // device now and returns only after its owner is gone.
  Stream->RequestStop();
  std::shared_ptr<AlsaPcmStream> closing(Stream.release());
  const snd_pcm_stream_t direction = closing->Format_.Direction;
  if (!RunBounded([closing]() mutable { closing.reset(); }, StreamCloseLimit))
    std::fprintf(stderr, "tz4panel: the %s device did not close in time; it is left behind\n",
                 direction == SND_PCM_STREAM_PLAYBACK ? "playback" : "capture");
}

AlsaPcmStream::~AlsaPcmStream() {
  RequestStop();
  if (Thread_.joinable())
    Thread_.join();
  snd_pcm_drop(Pcm_);
  snd_pcm_close(Pcm_);
  close(StopFd_);
}

int AlsaPcmStream::Start(TPeriod Period, TEnded Ended) {
  Period_ = std::move(Period);
  Ended_ = std::move(Ended);
  try {
    Thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error &error) {
    return -error.code().value();
  }
  return 0;
}

int AlsaPcmStream::Wait() {
  const int count = snd_pcm_poll_descriptors_count(Pcm_);
  if (count <= 0)
    return count < 0 ? count : -EIO;
  std::vector<pollfd> fds(static_cast<size_t>(count) + 1);
  const int filled = snd_pcm_poll_descriptors(Pcm_, fds.data(), static_cast<unsigned>(count));
  if (filled < 0)
    return filled;
  fds[filled] = {StopFd_, POLLIN, 0};
  const int ready = poll(fds.data(), static_cast<nfds_t>(filled) + 1, WaitTimeoutMs);
  if (ready < 0)
    return errno == EINTR ? 0 : -errno;
  if (ready == 0 || fds[filled].revents)
    return 0;
  unsigned short revents = 0;
  const int error = snd_pcm_poll_descriptors_revents(Pcm_, fds.data(), static_cast<unsigned>(filled), &revents);
  if (error < 0)
    return error;
  if (revents)
    return 1;
  // The pulse plugin leaves its descriptor readable for as long as it has
  // nothing to give (two seconds at the start of a stream on an idle sink):
  // a short pause keeps that from becoming a busy loop.
  fds[0] = {StopFd_, POLLIN, 0};
  poll(fds.data(), 1, NotReadyPauseMs);
  return 0;
}

// Overruns and underruns (and interrupted calls) are recovered: 0. Any
// other error is returned.
int AlsaPcmStream::Recover(int Error) {
  if (Error != -EPIPE && Error != -ESTRPIPE && Error != -EINTR)
    return Error;
  if (Error != -EINTR)
    Xruns_.fetch_add(1, std::memory_order_relaxed);
  if (const int error = snd_pcm_recover(Pcm_, Error, 1); error < 0)
    return error;
  // A recovered capture stream waits to be started; a resumed one runs.
  if (Format_.Direction == SND_PCM_STREAM_CAPTURE && snd_pcm_state(Pcm_) == SND_PCM_STATE_PREPARED)
    if (const int error = snd_pcm_start(Pcm_); error < 0)
      return error;
  return 0;
}

// Moves up to Frames frames: the count moved (0 when the device has nothing
// to give or no room), or ALSA's negative error code.
int AlsaPcmStream::Transfer(int16_t *Samples, snd_pcm_uframes_t Frames) {
  const snd_pcm_sframes_t moved = Format_.Direction == SND_PCM_STREAM_PLAYBACK
                                      ? snd_pcm_writei(Pcm_, Samples, Frames)
                                      : snd_pcm_readi(Pcm_, Samples, Frames);
  if (moved >= 0)
    return static_cast<int>(moved);
  return moved == -EAGAIN ? 0 : Recover(static_cast<int>(moved));
}

// Playback: 1 when the device has room for a whole period, else 0, or ALSA's
// negative error code.
int AlsaPcmStream::RoomForPeriod() {
  const snd_pcm_sframes_t room = snd_pcm_avail_update(Pcm_);
  if (room < 0)
    return Recover(static_cast<int>(room));
  return static_cast<snd_pcm_uframes_t>(room) >= Format_.PeriodFrames ? 1 : 0;
}

// From the device's delay, taken on this thread right after a transfer (or
// right before one): the delay counts the frames between the program's
// position in the stream and the sound at the converter. Capture: when the
// first of the FramesMoved frames just read was at the input. Playback: when
// the next frame written will sound.
int64_t AlsaPcmStream::SoundNs(snd_pcm_sframes_t FramesMoved) {
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(Pcm_, &delay) < 0)
    return 0;
  const int64_t now = SteadyNowNs();
  const auto rate = static_cast<int32_t>(Format_.FrameRate);
  if (Format_.Direction == SND_PCM_STREAM_PLAYBACK)
    return now + FramesToNs(delay, rate);
  return now - FramesToNs(delay + FramesMoved, rate);
}

void AlsaPcmStream::Run() {
  const bool playback = Format_.Direction == SND_PCM_STREAM_PLAYBACK;
  // Named for top and /proc, where its wake-ups are measured.
  pthread_setname_np(pthread_self(), playback ? "tz4-playback" : "tz4-capture");
  const snd_pcm_uframes_t period = Format_.PeriodFrames;
  std::vector<int16_t> samples(period * Format_.Channels);
  // Playback takes a period from its source only once the device has room
  // for all of it: taken earlier, it would wait here a period long on top of
  // the device's buffer, and every change of the sound would come that much
  // later.
  bool inHand = false;
  snd_pcm_uframes_t written = 0;  // frames of the period in hand written
  int empty = 0;
  auto emptySince = std::chrono::steady_clock::now();
  // Started here, not by the caller: starting may wait on a plugin's server.
  int error = playback ? 0 : snd_pcm_start(Pcm_);
  while (error == 0 && !Stop_.load(std::memory_order_relaxed)) {
    int moved = 0;
    if (playback && !inHand && (moved = RoomForPeriod()) > 0) {
      if (Stop_.load())
        break;
      Period_(samples.data(), period, SoundNs(0));
      inHand = true;
      written = 0;
    }
    if (moved >= 0 && (!playback || inHand))
      moved = Transfer(samples.data() + written * Format_.Channels, period - written);
    if (moved < 0) {
      error = moved;
      break;
    }
    if (moved > 0) {
      // A transfer that waited on a stuck plugin may return after Close gave
      // the stream up: its owner may be gone.
      if (Stop_.load())
        break;
      if (!playback)
        Period_(samples.data(), static_cast<size_t>(moved), SoundNs(moved));
      else if ((written += moved) == period)
        inHand = false;
      continue;
    }
    const int waited = Wait();
    if (waited < 0) {
      error = waited;
      break;
    }
    if (waited == 0)
      continue;
    const auto now = std::chrono::steady_clock::now();
    if (now - emptySince >= std::chrono::seconds(1)) {
      emptySince = now;
      empty = 0;
    }
    if (++empty > MaxEmptyWakeupsPerSecond) {
      error = -EIO;
      break;
    }
  }
  if (error < 0 && !Stop_.load())
    Ended_(error);
}
