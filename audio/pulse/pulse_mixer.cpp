#include "audio/pulse/pulse_mixer.h"

#include <cstdio>
#include <stdexcept>

#include "audio/bounded_call.h"
#include "audio/pulse/pulse_volume.h"

namespace {

using namespace std::chrono_literals;
// How long a question to the server may keep the user-interface thread.
constexpr auto AnswerTimeout = DeviceCallLimit;
// How long the end of the program tries to meet a server that went away,
// to put the mixer back: a restarting server is back within this on a
// desktop; one that is not is told about instead.
constexpr std::chrono::milliseconds RestoreConnectTimeout{150};
// How long putting a control back at the end waits for the server's answer.
constexpr auto RestoreAnswerTimeout = 120ms;
// How long a setting waits once the server has left one unanswered: enough
// for libpulse's event thread to put the request on the wire, which the
// server reads when it goes on (also after the program has ended).
constexpr auto SendTimeout = 20ms;

// What one device query brings back.
struct TDeviceAnswer {
  explicit TDeviceAnswer(PulseConnection *C) : Connection(C) {}
  PulseConnection *Connection;
  bool Done = false;
  bool Found = false;
  pa_cvolume Volume{};
  pa_channel_map Map{};
  std::string DefaultSink, DefaultSource;
};

void ServerInfo(pa_context *, const pa_server_info *Info, void *Answer) {
  auto *answer = static_cast<TDeviceAnswer *>(Answer);
  if (Info) {
    answer->Found = true;
    answer->DefaultSink = Info->default_sink_name ? Info->default_sink_name : "";
    answer->DefaultSource = Info->default_source_name ? Info->default_source_name : "";
  }
  answer->Done = true;
  answer->Connection->Wake();
}

template <typename Info>
void DeviceInfo(pa_context *, const Info *Device, int End, void *Answer) {
  auto *answer = static_cast<TDeviceAnswer *>(Answer);
  if (End) {
    answer->Done = true;
    answer->Connection->Wake();
    return;
  }
  if (Device && !answer->Found) {
    answer->Found = true;
    answer->Volume = Device->volume;
    answer->Map = Device->channel_map;
  }
}

struct TSuccess {
  explicit TSuccess(PulseConnection *C) : Connection(C) {}
  PulseConnection *Connection;
  bool Done = false;
  bool Ok = false;
};

void Succeeded(pa_context *, int Success, void *Result) {
  auto *result = static_cast<TSuccess *>(Result);
  result->Ok = Success != 0;
  result->Done = true;
  result->Connection->Wake();
}

// Waits for an operation's answer (lock held), giving up after the timeout.
template <typename Answer>
bool Await(PulseConnection &Connection, pa_operation *Operation, const Answer &Result,
           std::chrono::milliseconds Timeout = AnswerTimeout) {
  if (!Operation)
    return false;
  Connection.WaitLocked([&Result] { return Result.Done; }, Timeout);
  // A late answer must not reach the caller's ended frame.
  if (!Result.Done)
    pa_operation_cancel(Operation);
  pa_operation_unref(Operation);
  return Result.Done;
}

TAudioControl VolumeControl(const char *Name, const pa_cvolume &Volume, const pa_channel_map &Map,
                            int Handle) {
  TAudioControl control;
  control.Kind = TControlKind::Volume;
  control.Name = Name;
  for (int32_t value : ValuesOf(Volume, Map))
    control.Values.push_back({{}, value});
  for (unsigned channel = 0; channel < Volume.channels; ++channel)
    control.DeviceValues.push_back(static_cast<long>(Volume.values[channel]));
  control.Handle = Handle;
  return control;
}

}  // namespace

PulseMixer::PulseMixer(std::shared_ptr<PulseConnection> Connection)
    : Connection_(Connection ? std::move(Connection) : std::make_shared<PulseConnection>()) {
  Connection_->WatchLoss(this, [this] { ConnectionLost(); });
}

PulseMixer::~PulseMixer() {
  Connection_->UnwatchLoss(this);
  Connection_->CancelAwait(this);
}

void PulseMixer::ConnectionLost() {
  // Whatever the tree says now, the server that comes back has its own
  // values: nothing is set until the mixer is opened on it again.
  const bool wasWaiting = Waiting_;
  AwaitServer();
  if (!wasWaiting && OnLost)
    OnLost();
}

void PulseMixer::AwaitServer() {
  Waiting_ = true;
  Connection_->AwaitReturn(this, [this] { return ServerReturned(); });
}

bool PulseMixer::ServerReturned() {
  if (!Connection_->Ready())
    return false;
  Waiting_ = false;
  // The owner opens the mixer again and routes it; until that worked the
  // mixer keeps waiting, and the next retry tries again.
  if (OnReturned && !OnReturned()) {
    Waiting_ = true;
    return false;
  }
  return true;
}

void PulseMixer::Open() {
  Destinations.clear();
  Bound_.clear();
  if (MixerID != 0)
    throw std::runtime_error("Function mixerGetDevCaps failed. Mixer device ID: " +
                             std::to_string(MixerID));
  if (!Connection_->Connect()) {
    // Met as soon as a server answers, as the streams are.
    AwaitServer();
    throw std::runtime_error("No mixer device present in this system.");
  }
  Unanswered_ = false;
  Waiting_ = false;
  Restoring_ = false;

  PulseConnection::Lock lock(*Connection_);
  pa_context *context = Connection_->Context();
  if (!context)
    throw std::runtime_error("Function mixerOpen failed");
  TDeviceAnswer server(Connection_.get());
  if (!Await(*Connection_, pa_context_get_server_info(context, &ServerInfo, &server), server) ||
      !server.Found)
    throw std::runtime_error("Function mixerOpen failed");

  // The devices chosen for the program's streams, where the server has them;
  // else the server's defaults, which the streams then run on.
  const auto askSink = [&](const std::string &Name, TDeviceAnswer &Answer) {
    return !Name.empty() &&
           Await(*Connection_,
                 pa_context_get_sink_info_by_name(context, Name.c_str(), &DeviceInfo<pa_sink_info>,
                                                  &Answer),
                 Answer) &&
           Answer.Found;
  };
  const auto askSource = [&](const std::string &Name, TDeviceAnswer &Answer) {
    return !Name.empty() &&
           Await(*Connection_,
                 pa_context_get_source_info_by_name(context, Name.c_str(),
                                                    &DeviceInfo<pa_source_info>, &Answer),
                 Answer) &&
           Answer.Found;
  };

  TDeviceAnswer sink(Connection_.get());
  std::string sinkName = OutputDevice;
  if (!askSink(sinkName, sink)) {
    sink = TDeviceAnswer(Connection_.get());
    sinkName = server.DefaultSink;
  }
  if (sink.Found || askSink(sinkName, sink)) {
    TDestination speakers;
    speakers.Type = TLineType::DstSpeakers;
    speakers.Name = "Speakers";
    speakers.Controls.push_back(VolumeControl("Master", sink.Volume, sink.Map,
                                              static_cast<int>(Bound_.size())));
    Bound_.push_back({true, sinkName, sink.Map, sink.Volume});
    Destinations.push_back(std::move(speakers));
    SinkName_ = sinkName;
  }

  TDeviceAnswer source(Connection_.get());
  std::string sourceName = InputDevice;
  if (!askSource(sourceName, source)) {
    source = TDeviceAnswer(Connection_.get());
    sourceName = server.DefaultSource;
  }
  if (source.Found || askSource(sourceName, source)) {
    TDestination recording;
    recording.Type = TLineType::DstWaveIn;
    recording.Name = "Recording";
    TSource line;
    line.Type = TLineType::SrcLine;
    line.Name = "Line";
    line.Controls.push_back(VolumeControl("Capture", source.Volume, source.Map,
                                          static_cast<int>(Bound_.size())));
    Bound_.push_back({false, sourceName, source.Map, source.Volume});
    recording.Sources.push_back(std::move(line));
    Destinations.push_back(std::move(recording));
    SourceName_ = sourceName;
  }
  if (Destinations.empty())
    throw std::runtime_error("No mixer device present in this system.");
}

bool PulseMixer::Apply(const TAudioControl &Control) {
  if (Control.Handle < 0 || Control.Handle >= static_cast<int>(Bound_.size()))
    return false;
  TBound &bound = Bound_[Control.Handle];
  std::vector<int32_t> values;
  for (const TVolume &v : Control.Values)
    values.push_back(v.Value);
  return SetVolume(bound, VolumeFor(values, bound.Map)) != TSetting::Refused;
}

bool PulseMixer::ApplyFound(const TAudioControl &Found) {
  if (Found.Handle < 0 || Found.Handle >= static_cast<int>(Bound_.size()))
    return false;
  TBound &bound = Bound_[Found.Handle];
  std::vector<int32_t> values;
  for (const TVolume &v : Found.Values)
    values.push_back(v.Value);
  // Another device under the same handle (the server came back with other
  // channels): the program's own values are all that still fit.
  if (Found.DeviceValues.size() != bound.Map.channels)
    return SetVolume(bound, VolumeFor(values, bound.Map)) == TSetting::Taken;
  pa_cvolume volume;
  pa_cvolume_init(&volume);
  volume.channels = bound.Map.channels;
  for (unsigned channel = 0; channel < volume.channels; ++channel)
    volume.values[channel] = static_cast<pa_volume_t>(Found.DeviceValues[channel]);
  if (!pa_cvolume_valid(&volume))
    volume = VolumeFor(values, bound.Map);
  // Only an answer says that the values are back: one merely sent to a
  // server that does not answer is told about.
  return SetVolume(bound, volume) == TSetting::Taken;
}

bool PulseMixer::ReachForRestore() {
  // The end of the program has a bound of its own: a server that does not
  // answer gets less time here than while the program runs, so that every
  // control is at least sent, and the user told, within it.
  Restoring_ = true;
  if (Connection_->Ready() || Connection_->Connect(RestoreConnectTimeout)) {
    Waiting_ = false;
    return true;
  }
  std::fprintf(stderr, "tz4panel: the sound server cannot be reached to put the mixer back: %s\n",
               Connection_->ErrorText().c_str());
  return false;
}

std::string PulseMixer::FoundText(const TAudioControl &Found) const {
  if (Found.Handle < 0 || Found.Handle >= static_cast<int>(Bound_.size()))
    return TAudioMixer::FoundText(Found);
  const TBound &bound = Bound_[Found.Handle];
  std::string text = (bound.Sink ? "output " : "input ") + bound.Device;
  // As the desktop's sound settings show it: per channel, in the server's
  // own percent.
  const char *separator = " at ";
  for (long value : Found.DeviceValues) {
    char percent[PA_VOLUME_SNPRINT_MAX];
    pa_volume_snprint(percent, sizeof percent, static_cast<pa_volume_t>(value));
    std::string shown = percent;
    shown.erase(0, shown.find_first_not_of(' '));  // libpulse pads to a column
    text += separator + shown;
    separator = ", ";
  }
  return text;
}

std::optional<double> PulseMixer::AppliedGain(const TAudioControl &Control, int Channel) const {
  if (Control.Kind != TControlKind::Volume || Waiting_ || Control.Handle < 0 ||
      Control.Handle >= static_cast<int>(Bound_.size()))
    return std::nullopt;
  const TBound &bound = Bound_[Control.Handle];
  const std::optional<pa_volume_t> volume = ChannelVolume(bound.Held, bound.Map, Channel);
  if (!volume || !PA_VOLUME_IS_VALID(*volume))
    return std::nullopt;
  return ServerGain(*volume);
}

PulseMixer::TSetting PulseMixer::SetVolume(TBound &Bound, const pa_cvolume &Volume) {
  const TSetting setting = SendVolume(Bound, Volume);
  if (setting != TSetting::Refused)
    Bound.Held = Volume;
  return setting;
}

PulseMixer::TSetting PulseMixer::SendVolume(const TBound &Bound, const pa_cvolume &Volume) {
  PulseConnection::Lock lock(*Connection_);
  pa_context *context = Connection_->Context();
  if (!context || pa_context_get_state(context) != PA_CONTEXT_READY)
    return TSetting::Refused;
  TSuccess result(Connection_.get());
  pa_operation *operation =
      Bound.Sink ? pa_context_set_sink_volume_by_name(context, Bound.Device.c_str(), &Volume,
                                                      &Succeeded, &result)
                 : pa_context_set_source_volume_by_name(context, Bound.Device.c_str(), &Volume,
                                                        &Succeeded, &result);
  const auto timeout = Unanswered_ ? SendTimeout : Restoring_ ? RestoreAnswerTimeout : AnswerTimeout;
  if (operation && !Await(*Connection_, operation, result, timeout)) {
    // A server that does not answer (stopped, or hung) is not waited for
    // again until the mixer is opened anew.
    if (Unanswered_)
      return TSetting::Sent;
    Unanswered_ = true;
    std::fprintf(stderr, "tz4panel: the sound server does not answer; mixer settings are sent "
                         "without waiting\n");
    return TSetting::Sent;
  }
  if (result.Done)
    Unanswered_ = false;  // the server answers again
  return result.Done && result.Ok ? TSetting::Taken : TSetting::Refused;
}
