#include "audio/audio_mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool SameControl(const TAudioControl &A, const TAudioControl &B) {
  return A.Handle == B.Handle && A.Kind == B.Kind && A.Name == B.Name &&
         A.Values.size() == B.Values.size();
}

// Whether a control read from the device holds the values the program sent.
// A volume keeps the device's own steps, so one read back after a fresh
// opening can be a little off: up to 2 on a sound server's cubic scale, half
// a step on a card's dB scale. About 1 dB of slack covers both. A selection
// is exact.
bool HoldsSent(const TAudioControl &Read, const std::vector<TVolume> &Sent) {
  if (Read.Values.size() != Sent.size())
    return false;
  const bool exact = Read.Kind == TControlKind::Mux;
  for (size_t i = 0; i < Sent.size(); ++i) {
    const int32_t slack = exact ? 0 : std::max<int32_t>(2, Sent[i].Value / 8);
    if (std::abs(Read.Values[i].Value - Sent[i].Value) > slack)
      return false;
  }
  return true;
}

TAudioControl *FindIn(std::vector<TAudioControl> &Controls, const TAudioControl &Wanted) {
  for (TAudioControl &control : Controls)
    if (SameControl(control, Wanted))
      return &control;
  return nullptr;
}

TAudioControl *FindIn(std::vector<TDestination> &Destinations, const TAudioControl &Wanted) {
  for (TDestination &destination : Destinations) {
    if (TAudioControl *control = FindIn(destination.Controls, Wanted))
      return control;
    for (TSource &source : destination.Sources)
      if (TAudioControl *control = FindIn(source.Controls, Wanted))
        return control;
  }
  return nullptr;
}

}  // namespace

void TAudioMixer::SetChannel(TAudioControl &Control, int Channel, int32_t Value) {
  // While the server is away there is nothing to set; the routing is made
  // anew when it returns.
  if (!Control.Usable || Control.Values.empty() || Waiting())
    return;
  // A control with one value for all channels follows the left channel only.
  if (Control.Values.size() == 1) {
    if (Channel != 0)
      return;
  } else if (Channel >= static_cast<int>(Control.Values.size())) {
    return;
  }
  Remember(Control);
  Control.Values[Channel].Value = Value;
  ApplyAndNote(Control);
}

void TAudioMixer::ApplyAndNote(TAudioControl &Control) {
  // A value the device refused is not what it holds: the next opening
  // compares what it reads with what the device really took.
  if (Apply(Control))
    NoteApplied(Control);
  else
    Control.Usable = false;
}

void TAudioMixer::SetAllChannels(TAudioControl &Control, int32_t Value) {
  if (!Control.Usable || Control.Values.empty() || Waiting())
    return;
  Remember(Control);
  for (TVolume &channel : Control.Values)
    channel.Value = Value;
  ApplyAndNote(Control);
}

void TAudioMixer::SelectItem(TAudioControl &Mux, int Index) {
  if (!Mux.Usable || Index < 0 || Index >= static_cast<int>(Mux.Values.size()) || Waiting())
    return;
  Remember(Mux);
  for (int i = 0; i < static_cast<int>(Mux.Values.size()); ++i)
    Mux.Values[i].Value = (i == Index) ? Mux.Max : 0;
  ApplyAndNote(Mux);
}

int TAudioMixer::ChannelEntry(const TAudioControl &Control, int Channel) {
  if (Channel < 0 || Channel > 1 || Control.Values.empty())
    return -1;
  if (Control.Values.size() == 1)
    return 0;
  return Channel < static_cast<int>(Control.Values.size()) ? Channel : -1;
}

std::optional<double> TAudioMixer::AppliedGain(const TAudioControl &Control, int Channel) const {
  if (Control.Kind != TControlKind::Volume || Waiting())
    return std::nullopt;
  const std::vector<TVolume> &held = HeldValues(Control);
  const int entry = held.size() == Control.Values.size() ? ChannelEntry(Control, Channel) : -1;
  if (entry < 0)
    return std::nullopt;
  return static_cast<double>(held[entry].Value) / FullVolume;
}

const std::vector<TVolume> &TAudioMixer::HeldValues(const TAudioControl &Control) const {
  // A usable control holds every value it was given: each one the device
  // refused would have made it unusable.
  if (Control.Usable)
    return Control.Values;
  // The refusal came after the control was remembered as found.
  for (const TRemembered &r : Remembered_)
    if (SameControl(r.Found, Control))
      return r.Applied.empty() ? r.Found.Values : r.Applied;
  return Control.Values;
}

void TAudioMixer::Remember(const TAudioControl &Control) {
  const auto known = std::find_if(Remembered_.begin(), Remembered_.end(),
                                  [&](const TRemembered &r) { return SameControl(r.Found, Control); });
  if (known != Remembered_.end()) {
    // Still what the program sent (the same device, or a sound server that
    // came back with the values it had): the value first found stays the one
    // to put back.
    if (HoldsSent(Control, known->Applied))
      return;
    // A mixer opened afresh on a sound server that came back with values of
    // its own: those are what the desktop has now.
    Remembered_.erase(known);
  }
  Remembered_.push_back({Control, {}});
}

void TAudioMixer::NoteApplied(const TAudioControl &Control) {
  for (TRemembered &r : Remembered_)
    if (SameControl(r.Found, Control))
      r.Applied = Control.Values;
}

void TAudioMixer::RestoreRemembered() {
  const bool reached = Remembered_.empty() || ReachForRestore();
  for (auto r = Remembered_.rbegin(); r != Remembered_.rend(); ++r) {
    TAudioControl *control = FindIn(Destinations, r->Found);
    if (!control)
      continue;  // not on the mixer opened last
    // The user is told what is left as the program set it, so that it can
    // be put back by hand.
    if (!reached || !ApplyFound(r->Found))
      std::fprintf(stderr, "tz4panel: the mixer may not be back as found: %s\n",
                   FoundText(r->Found).c_str());
    control->Values = r->Found.Values;
    control->DeviceValues = r->Found.DeviceValues;
  }
  Remembered_.clear();
}

std::string TAudioMixer::FoundText(const TAudioControl &Found) const {
  std::string text = Found.Name;
  const char *separator = " ";
  for (const TVolume &value : Found.Values) {
    text += separator + std::to_string(value.Value * 100 / FullVolume) + " %";
    separator = ", ";
  }
  return text;
}
