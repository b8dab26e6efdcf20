#pragma once
// The mixer on ALSA's simple-mixer API. Mixer device 0 is the control device
// "default" (the sound server's mixer on a desktop, the first card on a bare
// system); devices 1, 2, ... are the cards hw:0, hw:1, ...

#include <alsa/asoundlib.h>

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

protected:
  bool Apply(const TAudioControl &Control) override;

private:
  struct TBound {
    snd_mixer_elem_t *Element = nullptr;
    TBindingKind Kind = TBindingKind::PlaybackVolume;
    TVolumeLaw Law = TVolumeLaw::Linear;
    long RawMin = 0, RawMax = 0;
    long MaxCentiDb = 0;
  };

  void Close();
  TBound Bind(snd_mixer_elem_t *Element, TBindingKind Kind, bool SoundServer) const;
  void ReadValues(TAudioControl &Control) const;
  bool WriteVolume(const TBound &Bound, snd_mixer_selem_channel_id_t Channel, int32_t Value) const;

  snd_mixer_t *Mixer_ = nullptr;
  std::vector<TBound> Bound_;  // by control Handle
};
