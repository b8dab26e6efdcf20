/*
 * Converts between the program's mixer values and the server's volumes, and maps a left/right pair
 * onto a device's channels. ControlChannels decides whether a device carries one value or two;
 * ChannelVolume and ValuesOf both read a volume by that decision. VolumeFor goes the other way and
 * gives each channel of the map a volume. Nothing here keeps state.
 */
#include "audio/pulse/pulse_volume.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_mixer.h"

namespace {

enum class TSide { Left, Right, Middle };

TSide SideOf(pa_channel_position_t Position) {
  switch (Position) {
  case PA_CHANNEL_POSITION_FRONT_LEFT:
  case PA_CHANNEL_POSITION_REAR_LEFT:
  case PA_CHANNEL_POSITION_SIDE_LEFT:
  case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
  case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
  case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
    return TSide::Left;
  case PA_CHANNEL_POSITION_FRONT_RIGHT:
  case PA_CHANNEL_POSITION_REAR_RIGHT:
  case PA_CHANNEL_POSITION_SIDE_RIGHT:
  case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
  case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
  case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
    return TSide::Right;
  // Mono, centre and subwoofer positions land here, so a mono device has neither side and gets a
  // single value.
  default:
    return TSide::Middle;
  }
}

bool HasSide(const pa_channel_map &Map, TSide Side) {
  for (unsigned i = 0; i < Map.channels; ++i)
    if (SideOf(Map.map[i]) == Side)
      return true;
  return false;
}

}  // namespace

pa_volume_t ServerVolume(int32_t Value) {
  const int32_t value = std::clamp<int32_t>(Value, 0, FullVolume);
  return pa_sw_volume_from_linear(static_cast<double>(value) / FullVolume);
}

int32_t ProgramValue(pa_volume_t Volume) {
  // Capping before the conversion keeps the fraction at 1.0 or below, so the result cannot exceed
  // FullVolume.
  const double linear = pa_sw_volume_to_linear(std::min<pa_volume_t>(Volume, PA_VOLUME_NORM));
  return static_cast<int32_t>(std::lround(linear * FullVolume));
}

int ControlChannels(const pa_channel_map &Map) {
  return HasSide(Map, TSide::Left) && HasSide(Map, TSide::Right) ? 2 : 1;
}

std::optional<pa_volume_t> ChannelVolume(const pa_cvolume &Volume, const pa_channel_map &Map,
                                         int Channel) {
  if (Channel < 0 || Channel > 1 || Volume.channels == 0)
    return std::nullopt;
  if (ControlChannels(Map) == 1)
    return pa_cvolume_max(&Volume);
  const TSide wanted = Channel == 0 ? TSide::Left : TSide::Right;
  // The map and the volume each carry their own channel count; the loop stays within both.
  for (unsigned i = 0; i < Map.channels && i < Volume.channels; ++i)
    if (SideOf(Map.map[i]) == wanted)
      return Volume.values[i];
  return std::nullopt;
}

double ServerGain(pa_volume_t Volume) { return pa_sw_volume_to_linear(Volume); }

std::vector<int32_t> ValuesOf(const pa_cvolume &Volume, const pa_channel_map &Map) {
  if (ControlChannels(Map) == 1)
    return {ProgramValue(pa_cvolume_max(&Volume))};
  std::vector<int32_t> values;
  for (int channel = 0; channel < 2; ++channel) {
    const std::optional<pa_volume_t> volume = ChannelVolume(Volume, Map, channel);
    // -1 marks a side without a volume, distinct from 0, which is silence. Passed back through
    // VolumeFor it is clamped to 0.
    values.push_back(volume ? ProgramValue(*volume) : -1);
  }
  return values;
}

pa_cvolume VolumeFor(const std::vector<int32_t> &Values, const pa_channel_map &Map) {
  pa_cvolume volume;
  pa_cvolume_init(&volume);
  volume.channels = Map.channels;
  const int32_t left = Values.empty() ? 0 : Values[0];
  // A single value serves both sides and an empty list mutes the device. With {10000, 40000}, left
  // channels get 10000, right and middle ones 40000.
  const int32_t right = Values.size() > 1 ? Values[1] : left;
  for (unsigned i = 0; i < Map.channels; ++i) {
    const TSide side = SideOf(Map.map[i]);
    const int32_t value = side == TSide::Left    ? left
                          : side == TSide::Right ? right
                                                 : std::max(left, right);
    volume.values[i] = ServerVolume(value);
  }
  return volume;
}
