#pragma once
// The mixer on ALSA's simple-mixer API. Mixer device 0 is the control device
// "default" (the sound server's mixer on a desktop, the first card on a bare
// system); devices 1, 2, ... are the cards hw:0, hw:1, ...
//
// A plugin behind the control device may wait for its server without end
// (PipeWire's when the server was killed, PulseAudio's when it is stopped).
// Every call into the device therefore runs bounded (audio/bounded_call.h): a
// call that does not return in time leaves the device behind for good, the
// program says so once, and the mixer does nothing until it is opened again
// (when a sound device comes back).

#include <alsa/asoundlib.h>

#include <functional>
#include <optional>
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/alsa/mixer_layout.h"
#include "audio/alsa/volume_scale.h"

class AlsaMixer final : public TAudioMixer {
public:
  AlsaMixer() = default;
  ~AlsaMixer() override;
  AlsaMixer(const AlsaMixer &) = delete;
  AlsaMixer &operator=(const AlsaMixer &) = delete;

  void Open() override;

  // How the values of a control are mapped (diagnostics and tests).
  TVolumeLaw LawOf(const TAudioControl &Control) const;

  // From the element as read at opening, or read back right after the last
  // setting (the step the element took): its dB relative to the top of its
  // range where it reports dB, else its raw value through its law. Right
  // after SetAllChannels returns it answers for what the element took.
  std::optional<double> AppliedGain(const TAudioControl &Control, int Channel) const override;

protected:
  bool Apply(const TAudioControl &Control) override;
  bool ApplyFound(const TAudioControl &Found) override;

private:
  struct TBound {
    snd_mixer_elem_t *Element = nullptr;
    TBindingKind Kind = TBindingKind::PlaybackVolume;
    TVolumeLaw Law = TVolumeLaw::Linear;
    long RawMin = 0, RawMax = 0;
    long MaxCentiDb = 0;
  };

  struct TOpened;

  // False when the device did not close in time (it is then left behind).
  bool Close();
  // Runs Call on the device, bounded; a call that does not return in time
  // leaves the device behind. Returns Call's result, false when abandoned.
  bool OnDevice(std::function<bool()> Call);
  void Abandon();

  // These run on the device's call thread and use only what they are given.
  static void OpenDevice(int MixerID, const std::string &InputDevice, TOpened &Into);
  static TBound Bind(snd_mixer_elem_t *Element, TBindingKind Kind, bool SoundServer);
  static void ReadValues(const TBound &Bound, TAudioControl &Control);
  static bool WriteValues(const TBound &Bound, const std::vector<TVolume> &Values);
  static bool WriteFound(const TBound &Bound, const TAudioControl &Found);
  static bool WriteVolume(const TBound &Bound, snd_mixer_selem_channel_id_t Channel,
                          int32_t Value);
  static bool WriteRaw(const TBound &Bound, snd_mixer_selem_channel_id_t Channel, long Raw);
  // The gain of each of Channels channels as the element holds it; empty
  // when the element does not tell, or is not a volume.
  static std::vector<double> ReadGains(const TBound &Bound, size_t Channels);
  // Runs Write on the device, then reads the element's gains back into
  // Gains_. Returns Write's result.
  bool WriteAndReadBack(const TAudioControl &Control,
                        std::function<bool(const TBound &)> Write);

  snd_mixer_t *Mixer_ = nullptr;
  std::vector<TBound> Bound_;  // by control Handle
  std::vector<std::vector<double>> Gains_;  // by control Handle, per channel
  bool AbandonReported_ = false;
};
