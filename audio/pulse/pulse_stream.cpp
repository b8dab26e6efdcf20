#include "audio/pulse/pulse_stream.h"

#include "audio/sound_time.h"

pa_stream *OpenPulseStream(PulseConnection &Connection, const TPulseStreamSettings &Settings,
                           const TPulseStreamCallbacks &Callbacks, std::string &Error,
                           std::chrono::milliseconds Timeout) {
  pa_context *context = Connection.Context();
  if (!context || pa_context_get_state(context) != PA_CONTEXT_READY) {
    Error = "no sound server";
    return nullptr;
  }
  const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<uint32_t>(Settings.FrameRate),
                              static_cast<uint8_t>(Settings.Channels)};
  if (!pa_sample_spec_valid(&format)) {
    Error = "unsupported format";
    return nullptr;
  }
  pa_channel_map map;
  pa_channel_map_init_auto(&map, format.channels, PA_CHANNEL_MAP_DEFAULT);
  pa_proplist *properties = StreamProperties(Settings.Kind);
  pa_stream *stream =
      pa_stream_new_with_proplist(context, StreamName(Settings.Kind), &format, &map, properties);
  pa_proplist_free(properties);
  if (!stream) {
    Error = pa_strerror(pa_context_errno(context));
    return nullptr;
  }
  pa_stream_set_state_callback(stream, Callbacks.State, Callbacks.Self);
  pa_stream_set_moved_callback(stream, Callbacks.Moved, Callbacks.Self);
  const char *device = Settings.Device.empty() ? nullptr : Settings.Device.c_str();
  // No PA_STREAM_DONT_MOVE: the user may move either stream to another
  // device in the desktop's sound settings.
  // The timing flags keep the server's latency information current (one
  // request every second or so once settled), from which the streams tell
  // when each buffer was at the input or at the speaker.
  const auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  int connected;
  if (Settings.Kind == TStreamKind::Recording) {
    pa_stream_set_read_callback(stream, Callbacks.Data, Callbacks.Self);
    pa_stream_set_overflow_callback(stream, Callbacks.Trouble, Callbacks.Self);
    connected = pa_stream_connect_record(stream, device, &Settings.Attributes, flags);
  } else {
    pa_stream_set_write_callback(stream, Callbacks.Data, Callbacks.Self);
    pa_stream_set_underflow_callback(stream, Callbacks.Trouble, Callbacks.Self);
    connected =
        pa_stream_connect_playback(stream, device, &Settings.Attributes, flags, nullptr, nullptr);
  }
  if (connected < 0) {
    Error = pa_strerror(pa_context_errno(context));
    ClosePulseStream(stream);
    return nullptr;
  }
  Connection.WaitLocked(
      [stream] {
        const pa_stream_state_t state = pa_stream_get_state(stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
      },
      Timeout);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state != PA_STREAM_READY) {
    Error = PA_STREAM_IS_GOOD(state) ? "the sound server did not open the stream in time"
                                     : pa_strerror(pa_context_errno(context));
    ClosePulseStream(stream);
    return nullptr;
  }
  return stream;
}

void ClosePulseStream(pa_stream *&Stream) {
  if (!Stream)
    return;
  pa_stream_set_state_callback(Stream, nullptr, nullptr);
  pa_stream_set_read_callback(Stream, nullptr, nullptr);
  pa_stream_set_write_callback(Stream, nullptr, nullptr);
  pa_stream_set_overflow_callback(Stream, nullptr, nullptr);
  pa_stream_set_underflow_callback(Stream, nullptr, nullptr);
  pa_stream_set_moved_callback(Stream, nullptr, nullptr);
  // Disconnecting drops whatever the server still holds: the tone stops now.
  if (pa_stream_get_state(Stream) == PA_STREAM_READY ||
      pa_stream_get_state(Stream) == PA_STREAM_CREATING)
    pa_stream_disconnect(Stream);
  pa_stream_unref(Stream);
  Stream = nullptr;
}

std::string PulseStreamDevice(pa_stream *Stream) {
  if (!Stream || pa_stream_get_state(Stream) != PA_STREAM_READY)
    return {};
  const char *name = pa_stream_get_device_name(Stream);
  return name ? name : "";
}

bool PulseStreamGone(pa_stream *Stream) {
  return !Stream || !PA_STREAM_IS_GOOD(pa_stream_get_state(Stream));
}

int64_t NextByteSoundNs(pa_stream *Stream, TStreamKind Kind) {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(Stream, &latency, &negative) < 0)
    return 0;
  // Recorded sound was at the input a latency ago, played sound sounds a
  // latency ahead; negative on a monitor, which records before the sink
  // plays.
  auto ns = static_cast<int64_t>(latency) * 1000;
  if (negative)
    ns = -ns;
  return SteadyNowNs() + (Kind == TStreamKind::Recording ? -ns : ns);
}
