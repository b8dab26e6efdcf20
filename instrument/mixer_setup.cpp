#include "instrument/mixer_setup.h"

namespace {

bool IsDestinationOfOutput(TLineType Type) {
  return Type == TLineType::DstSpeakers || Type == TLineType::DstHeadphones;
}

// Sets left then right (or right then left) of a line's volume, if it has one.
void SetBoth(TAudioMixer &Mixer, TAudioControl *Volume, int32_t First, int32_t Second,
             bool LeftFirst = true) {
  if (!Volume)
    return;
  if (LeftFirst) {
    Mixer.SetLeft(*Volume, First);
    Mixer.SetRight(*Volume, Second);
  } else {
    Mixer.SetRight(*Volume, First);
    Mixer.SetLeft(*Volume, Second);
  }
}

template <typename Line>
TAudioControl *VolumeOf(Line *L) {
  return L ? VolumeControl(L->Controls) : nullptr;
}

}  // namespace

TAudioControl *VolumeControl(std::vector<TAudioControl> &Controls) {
  for (TAudioControl &control : Controls)
    if (control.Kind != TControlKind::Mute && control.Kind != TControlKind::Mux &&
        control.Kind != TControlKind::Bass && control.Kind != TControlKind::Treble)
      return &control;
  return nullptr;
}

TAudioControl *Multiplexer(std::vector<TAudioControl> &Controls) {
  for (TAudioControl &control : Controls)
    if (control.Kind == TControlKind::Mux)
      return &control;
  return nullptr;
}

MixerLines FindMixerLines(std::vector<TDestination> &Destinations) {
  MixerLines lines;
  bool recordingReached = false;
  // Sources of a recording type count once the recording destination has
  // been reached, or once a source of that type was already met before (so a
  // mixer that lists wave-in first still finds its sources). Of several the
  // first is taken; of line inputs the last.
  bool seenLine = false, seenMic = false, seenCd = false, seenAux = false, seenPhone = false;
  const auto takeFirst = [&](TSource *&Slot, bool &Seen, TSource &Source) {
    if ((recordingReached || Seen) && !Slot)
      Slot = &Source;
    Seen = true;
  };

  for (TDestination &destination : Destinations) {
    if (destination.Type == TLineType::DstWaveIn && !lines.Recording) {
      lines.Recording = &destination;
      recordingReached = true;
    }
    if (IsDestinationOfOutput(destination.Type) && !lines.Output)
      lines.Output = &destination;
    for (size_t i = 0; i < destination.Sources.size(); ++i) {
      TSource &source = destination.Sources[i];
      switch (source.Type) {
      case TLineType::SrcWaveOut:
        if (!lines.WaveOut)
          lines.WaveOut = &source;
        break;
      case TLineType::SrcLine:
        if (recordingReached || seenLine) {
          lines.Line = &source;
          lines.LinePosition = static_cast<int>(i);
        }
        seenLine = true;
        break;
      case TLineType::SrcMicrophone: takeFirst(lines.Microphone, seenMic, source); break;
      case TLineType::SrcCompactDisc: takeFirst(lines.CompactDisc, seenCd, source); break;
      case TLineType::SrcAuxiliary: takeFirst(lines.Auxiliary, seenAux, source); break;
      case TLineType::SrcTelephone: takeFirst(lines.Telephone, seenPhone, source); break;
      default: break;
      }
    }
  }
  return lines;
}

TAudioControl *RouteLineInput(TAudioMixer &Mixer, MixerLines &Lines) {
  // 1: the line input is the recording multiplexer's only selection.
  if (Lines.Recording && Lines.Line)
    if (TAudioControl *mux = Multiplexer(Lines.Recording->Controls))
      Mixer.SelectItem(*mux, Lines.LinePosition);
  // 2, 3: the generator's path at full volume.
  SetBoth(Mixer, VolumeOf(Lines.WaveOut), 65535, 65535);
  SetBoth(Mixer, VolumeOf(Lines.Output), 65535, 65535);
  // 4 to 7: the other recording sources silenced.
  SetBoth(Mixer, VolumeOf(Lines.Telephone), 0, 0);
  SetBoth(Mixer, VolumeOf(Lines.CompactDisc), 0, 0);
  SetBoth(Mixer, VolumeOf(Lines.Auxiliary), 0, 0);
  SetBoth(Mixer, VolumeOf(Lines.Microphone), 0, 0);
  // 8: the line input at full level, right (current) first.
  TAudioControl *lineVolume = VolumeOf(Lines.Line);
  SetBoth(Mixer, lineVolume, 65535, 65535, /*LeftFirst=*/false);
  return lineVolume;
}
