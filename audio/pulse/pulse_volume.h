#pragma once
// The program's mixer values (value/65535 = fraction of full amplitude) as the
// server's volumes, through libpulse's own linear conversion, and how a
// left/right pair spreads over a device's channels.

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <cstdint>
#include <optional>
#include <vector>

pa_volume_t ServerVolume(int32_t Value);
// Volumes above the server's 100 % read as full scale.
int32_t ProgramValue(pa_volume_t Volume);

// 2 when the device has left and right channels the program can set apart,
// else 1 (one value for all channels).
int ControlChannels(const pa_channel_map &Map);
// The device's volume that stands for the program's Channel (0 left, 1
// right): the first channel on that side, or the loudest channel where the
// device has one value for all (then for channel 0 and 1 alike). None where
// the volume has no such channel.
std::optional<pa_volume_t> ChannelVolume(const pa_cvolume &Volume, const pa_channel_map &Map,
                                         int Channel);
// The amplitude factor the server applies with Volume, by its own
// conversion: 1.0 at the server's 100 %, above it where the server amplifies.
double ServerGain(pa_volume_t Volume);
// Values as ControlChannels counts them, read from the device's volumes.
std::vector<int32_t> ValuesOf(const pa_cvolume &Volume, const pa_channel_map &Map);
// Device volumes for the program's values: left values on the left side,
// right values on the right side, the louder one on middle channels.
pa_cvolume VolumeFor(const std::vector<int32_t> &Values, const pa_channel_map &Map);
