/*
 * Checks a table of PCM names against the mixer control name derived from each one's CARD value.
 */
#include <gtest/gtest.h>

#include "audio/alsa/alsa_device_names.h"

TEST(AlsaDeviceNames, APcmOfACardNamesThatCardsControlDevice) {
  // Plugin prefix and DEV are dropped; a missing or empty CARD gives an empty name.
  const std::pair<const char *, const char *> cases[] = {
      {"hw:CARD=PCH,DEV=0", "hw:CARD=PCH"},
      {"plughw:CARD=Device,DEV=1", "hw:CARD=Device"},
      {"sysdefault:CARD=PCH", "hw:CARD=PCH"},
      {"front:CARD=U0x46d0x825,DEV=0", "hw:CARD=U0x46d0x825"},
      {"default", ""},
      {"pulse", ""},
      {"hw:CARD=,DEV=0", ""},
  };
  for (const auto &[pcm, control] : cases)
    EXPECT_EQ(MixerDeviceOfPcm(pcm), control) << pcm;
}
