#include "audio/pipewire/pipewire_stream.h"

#include <spa/param/audio/format-utils.h>
#include <spa/pod/builder.h>

#include <string>

#include "audio/pipewire/pipewire_graph.h"

namespace {

pw_properties *StreamProperties(const TPipeWireStreamSettings &Settings) {
  const bool recording = Settings.Kind == TStreamKind::Recording;
  pw_properties *p = pw_properties_new(
      PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, recording ? "Capture" : "Playback",
      PW_KEY_MEDIA_ROLE, StreamRole, PW_KEY_MEDIA_NAME, StreamName(Settings.Kind),
      PW_KEY_MEDIA_ICON_NAME, SoundClientName, PW_KEY_APP_NAME, SoundClientName,
      PW_KEY_APP_ICON_NAME, SoundClientName, PW_KEY_APP_ID, SoundClientName, PW_KEY_NODE_NAME,
      recording ? "tz4panel.input" : "tz4panel.output", PW_KEY_NODE_DESCRIPTION,
      StreamName(Settings.Kind), nullptr);
  // The longest cycle the reading allows: the graph, and with it the
  // program's data thread, wakes once per cycle.
  pw_properties_setf(p, PW_KEY_NODE_LATENCY, "%d/%d", Settings.QuantumFrames, Settings.FrameRate);
  // The graph at the stream's own rate where the device allows it, so that
  // nothing is resampled on the way.
  pw_properties_setf(p, PW_KEY_NODE_RATE, "1/%d", Settings.FrameRate);
  if (!Settings.Device.empty()) {
    const PipeWireTarget target = TargetOf(Settings.Kind, Settings.Device);
    pw_properties_set(p, PW_KEY_TARGET_OBJECT, target.Node.c_str());
    if (target.SinkMonitor)
      pw_properties_set(p, PW_KEY_STREAM_CAPTURE_SINK, "true");
  }
  return p;
}

}  // namespace

pw_stream *OpenPipeWireStream(PipeWireConnection &Connection, const TPipeWireStreamSettings &Settings,
                              const pw_stream_events &Events, spa_hook &Listener, void *Self,
                              std::string &Error, std::chrono::milliseconds Timeout) {
  pw_core *core = Connection.Core();
  if (!core) {
    Error = "no sound server";
    return nullptr;
  }
  pw_stream *stream = pw_stream_new(core, StreamName(Settings.Kind), StreamProperties(Settings));
  if (!stream) {
    Error = "the sound server made no stream";
    return nullptr;
  }
  spa_zero(Listener);
  pw_stream_add_listener(stream, &Listener, &Events, Self);

  spa_audio_info_raw info{};
  info.format = SPA_AUDIO_FORMAT_S16_LE;
  info.rate = static_cast<uint32_t>(Settings.FrameRate);
  info.channels = static_cast<uint32_t>(Settings.Channels);
  if (Settings.Channels == 1) {
    info.position[0] = SPA_AUDIO_CHANNEL_MONO;
  } else {
    info.position[0] = SPA_AUDIO_CHANNEL_FL;
    info.position[1] = SPA_AUDIO_CHANNEL_FR;
  }
  uint8_t buffer[1024];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod *params[1] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};

  // The process callback runs on the data thread of the context, not on the
  // connection's event thread: one wake-up per graph cycle, not two.
  const auto flags = static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                  PW_STREAM_FLAG_MAP_BUFFERS |
                                                  PW_STREAM_FLAG_RT_PROCESS);
  const spa_direction direction =
      Settings.Kind == TStreamKind::Recording ? SPA_DIRECTION_INPUT : SPA_DIRECTION_OUTPUT;
  if (pw_stream_connect(stream, direction, PW_ID_ANY, flags, params, 1) < 0) {
    Error = "the sound server refused the stream";
    ClosePipeWireStream(stream, Listener);
    return nullptr;
  }
  // The node exists once the stream is paused (waiting for its link) or
  // further on.
  Connection.WaitLocked(
      [stream] {
        const pw_stream_state state = pw_stream_get_state(stream, nullptr);
        return state == PW_STREAM_STATE_PAUSED || state == PW_STREAM_STATE_STREAMING ||
               state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED;
      },
      Timeout);
  const char *error = nullptr;
  const pw_stream_state state = pw_stream_get_state(stream, &error);
  if (state != PW_STREAM_STATE_PAUSED && state != PW_STREAM_STATE_STREAMING) {
    Error = state == PW_STREAM_STATE_CONNECTING ? "the sound server did not open the stream in time"
            : error                             ? error
                                                : "the sound server closed the stream";
    ClosePipeWireStream(stream, Listener);
    return nullptr;
  }
  return stream;
}

pw_stream_events PipeWireStreamEvents(void (*Process)(void *Self),
                                      void (*State)(void *Self, pw_stream_state Old,
                                                    pw_stream_state State, const char *Error)) {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.process = Process;
  events.state_changed = State;
  return events;
}

void ClosePipeWireStream(pw_stream *&Stream, spa_hook &Listener) {
  if (!Stream)
    return;
  // The disconnect takes the process callback off the data thread before it
  // returns; only then may the listener go.
  pw_stream_disconnect(Stream);
  spa_hook_remove(&Listener);
  spa_zero(Listener);
  pw_stream_destroy(Stream);
  Stream = nullptr;
}

bool PipeWireStreamGone(pw_stream *Stream) {
  if (!Stream)
    return true;
  const pw_stream_state state = pw_stream_get_state(Stream, nullptr);
  return state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED;
}
