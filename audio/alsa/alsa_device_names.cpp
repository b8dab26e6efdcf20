/*
 * Turns ALSA's hint list into the devices a user can pick, and finds the control device of a PCM's
 * card by plain text search in its name. Both look for the same "CARD=" mark.
 */
#include "audio/alsa/alsa_device_names.h"

#include <cstdlib>

namespace {

std::string Hint(const void *Entry, const char *Id) {
  // The string is allocated by the library and the caller must free it. Null, for a field the hint
  // lacks, becomes empty text.
  char *value = snd_device_name_get_hint(Entry, Id);
  if (!value)
    return {};
  std::string text(value);
  std::free(value);
  return text;
}

// The hints also list resamplers, mixers and other plugins that only wrap
// another device; people choose among cards and sound servers.
bool Offered(const std::string &Name) {
  return Name.find("CARD=") != std::string::npos || Name == "pulse" || Name == "pipewire";
}

}  // namespace

std::vector<TSoundDevice> AlsaPcmDevices(snd_pcm_stream_t Direction) {
  std::vector<TSoundDevice> devices;
  void **hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints)
    return devices;
  const char *wanted = Direction == SND_PCM_STREAM_CAPTURE ? "Input" : "Output";
  for (void **hint = hints; *hint; ++hint) {
    const std::string name = Hint(*hint, "NAME");
    const std::string direction = Hint(*hint, "IOID");  // empty: both ways
    if (name.empty() || !Offered(name) || (!direction.empty() && direction != wanted))
      continue;
    std::string description = Hint(*hint, "DESC");
    for (char &c : description)
      if (c == '\n')
        c = ' ';
    devices.push_back({name, description.empty() ? name : description, false});
  }
  snd_device_name_free_hint(hints);
  return devices;
}

std::string MixerDeviceOfPcm(const std::string &Pcm) {
  const size_t card = Pcm.find("CARD=");
  if (card == std::string::npos)
    return {};
  const size_t end = Pcm.find(',', card);
  // For "plughw:CARD=PCH,DEV=0" card is 7 and end is 15, so substr(12, 3) gives "PCH".
  const std::string name = Pcm.substr(card + 5, end == std::string::npos ? end : end - card - 5);
  return name.empty() ? std::string() : "hw:CARD=" + name;
}
