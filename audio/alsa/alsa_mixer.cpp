/*
 * Opens an ALSA mixer, turns its elements into destinations, sources and controls, and reads and
 * writes their settings. Device work runs under a time limit; when it overruns, the object lets go
 * of its mixer and refuses writes until an Open succeeds. A control's Handle indexes both Bound_
 * and Gains_, so the two are filled and cleared together. Each write is followed by reading back
 * the gain the element really holds, which AppliedGain then reports without asking the device.
 */
#include "audio/alsa/alsa_mixer.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "audio/alsa/alsa_device_names.h"
#include "audio/bounded_call.h"
#include "audio/quiet_sound_libraries.h"

namespace {

// The control devices there are, in mixer device order.
std::vector<std::string> MixerDevices() {
  std::vector<std::string> devices;
  snd_ctl_t *ctl = nullptr;
  // Opened only to see whether it is there. If it is, it takes ID 0 and the first card gets ID 1;
  // if not, the first card is ID 0.
  if (snd_ctl_open(&ctl, "default", 0) >= 0) {
    snd_ctl_close(ctl);
    devices.push_back("default");
  }
  // snd_card_next takes -1 to mean "before the first card" and gives -1 after the last, which ends
  // the loop.
  int card = -1;
  while (snd_card_next(&card) >= 0 && card >= 0)
    devices.push_back("hw:" + std::to_string(card));
  return devices;
}

// PulseAudio's and PipeWire's ALSA plugins expose the servers' own volumes,
// which are cubic and carry no dB information.
bool IsSoundServer(snd_mixer_t *Mixer, const std::string &Device) {
  snd_hctl_t *hctl = nullptr;
  // The handle still belongs to the mixer, so it is not closed here. A failed query counts as no
  // sound server, which leaves an element without dB on the linear law.
  if (snd_mixer_get_hctl(Mixer, Device.c_str(), &hctl) < 0 || !hctl)
    return false;
  snd_ctl_card_info_t *info = nullptr;
  snd_ctl_card_info_alloca(&info);
  if (snd_ctl_card_info(snd_hctl_ctl(hctl), info) < 0)
    return false;
  std::string names = std::string(snd_ctl_card_info_get_id(info)) + " " +
                      snd_ctl_card_info_get_driver(info) + " " +
                      snd_ctl_card_info_get_mixername(info);
  for (char &c : names)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return names.find("pulse") != std::string::npos || names.find("pipewire") != std::string::npos;
}

// One channel when the element is mono or moves its channels jointly, otherwise two: an element
// with more channels still counts as two, since volumes are kept for front left and right only.
int Channels(snd_mixer_elem_t *Element, bool Capture) {
  if (Capture)
    return snd_mixer_selem_is_capture_mono(Element) ||
                   snd_mixer_selem_has_capture_volume_joined(Element)
               ? 1
               : 2;
  return snd_mixer_selem_is_playback_mono(Element) ||
                 snd_mixer_selem_has_playback_volume_joined(Element)
             ? 1
             : 2;
}

TMixerElement Describe(snd_mixer_elem_t *Element) {
  TMixerElement element;
  element.Name = snd_mixer_selem_get_name(Element);
  element.PlaybackVolume = snd_mixer_selem_has_playback_volume(Element);
  element.CaptureVolume = snd_mixer_selem_has_capture_volume(Element);
  if (element.PlaybackVolume)
    element.PlaybackChannels = Channels(Element, false);
  if (element.CaptureVolume)
    element.CaptureChannels = Channels(Element, true);
  // The two names also catch an input selector that the driver does not mark as a capture
  // enumeration.
  if (snd_mixer_selem_is_enumerated(Element) &&
      (snd_mixer_selem_is_enum_capture(Element) || element.Name == "Capture Source" ||
       element.Name == "Input Source")) {
    element.CaptureSelector = true;
    const int count = snd_mixer_selem_get_enum_items(Element);
    for (int i = 0; i < count; ++i) {
      char name[64] = {};
      // One byte of the zeroed buffer is held back, so a name cut at 63 characters still ends in a
      // null. The result is not checked: an item is added either way, which keeps index i here
      // equal to ALSA's item i.
      snd_mixer_selem_get_enum_item_name(Element, i, sizeof name - 1, name);
      element.Items.push_back(name);
    }
    unsigned int selected = 0;
    if (snd_mixer_selem_get_enum_item(Element, SND_MIXER_SCHN_FRONT_LEFT, &selected) >= 0)
      element.SelectedItem = static_cast<int>(selected);
  }
  return element;
}

constexpr snd_mixer_selem_channel_id_t Left = SND_MIXER_SCHN_FRONT_LEFT;
constexpr snd_mixer_selem_channel_id_t Right = SND_MIXER_SCHN_FRONT_RIGHT;

}  // namespace

// What an opening brings back from the device's call thread. An opening
// abandoned by the caller closes what it opened once it returns.
struct AlsaMixer::TOpened {
  // Held while the results are handed over and while Abandoned is set, as the opening thread and
  // the caller may get here at the same time.
  std::mutex Mutex;
  bool Abandoned = false;
  snd_mixer_t *Mixer = nullptr;
  std::vector<TBound> Bound;
  // Parallel to Bound: entry n holds the gains of the control with handle n.
  std::vector<std::vector<double>> Gains;
  std::vector<TDestination> Destinations;
  // Empty after a successful opening, otherwise the text that Open throws.
  std::string Error;
};

AlsaMixer::~AlsaMixer() { Close(); }

// Drops the bindings first, because their element pointers belong to the mixer and die with it.
// False means that closing overran its limit; Mixer_ is null either way, so a second Close has
// nothing to do.
bool AlsaMixer::Close() {
  Bound_.clear();
  Gains_.clear();
  bool closed = true;
  if (Mixer_) {
    // A local copy for the call thread, which may still be running after the limit, when the
    // members have changed or the object is gone.
    snd_mixer_t *mixer = Mixer_;
    closed = RunBounded([mixer] { snd_mixer_close(mixer); }, DeviceCallLimit);
  }
  Mixer_ = nullptr;
  return closed;
}

void AlsaMixer::Abandon() {
  // Left open: its call thread may still be inside it.
  Mixer_ = nullptr;
  Bound_.clear();
  Gains_.clear();
  if (!AbandonReported_)
    std::fprintf(stderr, "tz4panel: the mixer does not answer; it is left alone until the "
                         "sound device returns\n");
  // Keeps the message to one for a device that stays stuck; an Open that succeeds clears the flag.
  AbandonReported_ = true;
}

// Runs Call under the time limit and passes on its answer. An overrun abandons the mixer and
// counts as a failure, so callers must check Mixer_ again before they store results.
bool AlsaMixer::OnDevice(std::function<bool()> Call) {
  // Shared with the call, which may finish after this function has returned and still needs a
  // valid place to write.
  auto result = std::make_shared<bool>(false);
  if (RunBounded([result, Call = std::move(Call)] { *result = Call(); }, DeviceCallLimit))
    return *result;
  Abandon();
  return false;
}

// Throws std::runtime_error on failure and then leaves Mixer_ null with no destinations, bindings
// or gains. The members are filled only at the end, from a complete result.
void AlsaMixer::Open() {
  SilenceSoundLibraryDiagnostics();
  Destinations.clear();
  // A device that does not even close is not asked to open as well: the
  // window would wait twice.
  if (!Close()) {
    // Close has already let go of the handle; Abandon is called here for its report.
    Abandon();
    throw std::runtime_error("Function mixerOpen failed");
  }
  auto opened = std::make_shared<TOpened>();
  // Copied, so that an opening that returns late reads no member that may have changed or gone
  // meanwhile.
  const int id = MixerID;
  const std::string input = InputDevice;
  const bool answered = RunBounded(
      [opened, id, input] {
        // Filled without the lock, so that a stuck OpenDevice does not also hold up the caller at
        // the mutex below.
        TOpened result;
        OpenDevice(id, input, result);
        std::lock_guard<std::mutex> lock(opened->Mutex);
        if (opened->Abandoned) {
          if (result.Mixer)
            snd_mixer_close(result.Mixer);
          return;
        }
        opened->Mixer = result.Mixer;
        opened->Bound = std::move(result.Bound);
        opened->Gains = std::move(result.Gains);
        opened->Destinations = std::move(result.Destinations);
        opened->Error = std::move(result.Error);
      },
      DeviceOpenLimit);
  std::lock_guard<std::mutex> lock(opened->Mutex);
  if (!answered) {
    opened->Abandoned = true;
    Abandon();
    throw std::runtime_error("Function mixerOpen failed");
  }
  if (!opened->Error.empty())
    throw std::runtime_error(opened->Error);
  // Answered: a device that answers again may be reported again when stuck.
  AbandonReported_ = false;
  Mixer_ = opened->Mixer;
  Bound_ = std::move(opened->Bound);
  Gains_ = std::move(opened->Gains);
  Destinations = std::move(opened->Destinations);
}

// Runs on the call thread, so it works only on its arguments and reports failure through
// Into.Error instead of throwing to Open.
void AlsaMixer::OpenDevice(int MixerID, const std::string &InputDevice, TOpened &Into) {
  const std::vector<std::string> devices = MixerDevices();
  if (devices.empty()) {
    Into.Error = "No mixer device present in this system.";
    return;
  }
  if (MixerID < 0 || MixerID >= static_cast<int>(devices.size())) {
    Into.Error = "Function mixerGetDevCaps failed. Mixer device ID: " + std::to_string(MixerID);
    return;
  }
  std::string device = devices[MixerID];
  // The card of the input chosen for the program, where that card is there:
  // its line input is the one recorded and switched.
  if (const std::string chosen = MixerDeviceOfPcm(InputDevice); !chosen.empty() && MixerID == 0) {
    // With ID 0 and the input "plughw:CARD=PCH,DEV=0" the mixer opened is that of "hw:CARD=PCH".
    // This trial opening keeps the device from the list when the card does not answer.
    snd_ctl_t *ctl = nullptr;
    if (snd_ctl_open(&ctl, chosen.c_str(), 0) >= 0) {
      snd_ctl_close(ctl);
      device = chosen;
    }
  }
  snd_mixer_t *mixer = nullptr;
  if (snd_mixer_open(&mixer, 0) < 0) {
    Into.Error = "Function mixerOpen failed";
    return;
  }
  // The order matters: the simple-element class must be registered on an attached mixer before the
  // load, which is what creates the elements walked below.
  if (snd_mixer_attach(mixer, device.c_str()) < 0 ||
      snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
    snd_mixer_close(mixer);
    Into.Error = "Function mixerOpen failed";
    return;
  }

  // Only the first element of each name: a card's second "Capture" belongs to
  // its second converter, which the program does not record from.
  std::vector<snd_mixer_elem_t *> handles;
  // Kept in step with handles, so that the element index in a binding leads back to its ALSA
  // handle.
  std::vector<TMixerElement> elements;
  for (snd_mixer_elem_t *e = snd_mixer_first_elem(mixer); e; e = snd_mixer_elem_next(e)) {
    if (!snd_mixer_selem_is_active(e) || snd_mixer_selem_get_index(e) != 0)
      continue;
    handles.push_back(e);
    elements.push_back(Describe(e));
  }

  TMixerLayout layout = BuildMixerLayout(elements);
  const bool server = IsSoundServer(mixer, device);
  // Bound follows the order of the layout's bindings, and a control's Handle is a position in that
  // order.
  for (const TMixerBinding &binding : layout.Bindings)
    Into.Bound.push_back(Bind(handles[binding.Element], binding.Kind, server));
  Into.Destinations = std::move(layout.Destinations);
  // Sized beforehand, because the controls are visited by destination and source and store their
  // gains by handle.
  Into.Gains.resize(Into.Bound.size());
  const auto read = [&Into](TAudioControl &Control) {
    ReadValues(Into.Bound[Control.Handle], Control);
    Into.Gains[Control.Handle] = ReadGains(Into.Bound[Control.Handle], Control.Values.size());
  };
  for (TDestination &destination : Into.Destinations) {
    for (TAudioControl &control : destination.Controls)
      read(control);
    for (TSource &source : destination.Sources)
      for (TAudioControl &control : source.Controls)
        read(control);
  }
  // Set last: each early return above leaves Into.Mixer null, so an opening that reports an Error
  // hands over nothing to close.
  Into.Mixer = mixer;
}

// Chooses how an element's raw steps map to volumes: by decibels where it has a usable dB range,
// otherwise cubic for a sound server and linear for a card.
AlsaMixer::TBound AlsaMixer::Bind(snd_mixer_elem_t *Element, TBindingKind Kind,
                                  bool SoundServer) {
  TBound bound;
  bound.Element = Element;
  bound.Kind = Kind;
  if (Kind == TBindingKind::Selector)
    return bound;
  const bool capture = Kind == TBindingKind::CaptureVolume;
  long minDb = 0, maxDb = 0;
  if (capture) {
    snd_mixer_selem_get_capture_volume_range(Element, &bound.RawMin, &bound.RawMax);
    // A failed query collapses the range to 0..0, which the comparison below takes as having no dB
    // scale.
    if (snd_mixer_selem_get_capture_dB_range(Element, &minDb, &maxDb) < 0)
      minDb = maxDb = 0;
  } else {
    snd_mixer_selem_get_playback_volume_range(Element, &bound.RawMin, &bound.RawMax);
    if (snd_mixer_selem_get_playback_dB_range(Element, &minDb, &maxDb) < 0)
      minDb = maxDb = 0;
  }
  // ALSA gives hundredths of a dB: a range of -6400 to 0 selects the decibel law with 0 as its
  // top, while equal ends fall through to the other laws.
  if (maxDb > minDb) {
    bound.Law = TVolumeLaw::Decibel;
    bound.MaxCentiDb = maxDb;
  } else {
    bound.Law = SoundServer ? TVolumeLaw::Cubic : TVolumeLaw::Linear;
  }
  return bound;
}

// A handle outside Bound_ gets the linear law; that holds for every control once Close or Abandon
// has emptied the list.
TVolumeLaw AlsaMixer::LawOf(const TAudioControl &Control) const {
  if (Control.Handle < 0 || Control.Handle >= static_cast<int>(Bound_.size()))
    return TVolumeLaw::Linear;
  return Bound_[Control.Handle].Law;
}

// Fills Values on the program's scale and DeviceValues with the raw steps. DeviceValues ends up
// with one entry per channel or none at all, and WriteFound relies on this to tell whether it can
// restore exactly.
void AlsaMixer::ReadValues(const TBound &bound, TAudioControl &Control) {
  if (bound.Kind == TBindingKind::Selector)
    return;  // the layout already holds the selected item
  const bool capture = bound.Kind == TBindingKind::CaptureVolume;
  Control.DeviceValues.clear();
  for (size_t i = 0; i < Control.Values.size(); ++i) {
    const snd_mixer_selem_channel_id_t channel = i == 0 ? Left : Right;
    long raw = 0;
    const int got = capture ? snd_mixer_selem_get_capture_volume(bound.Element, channel, &raw)
                            : snd_mixer_selem_get_playback_volume(bound.Element, channel, &raw);
    if (got < 0) {
      Control.DeviceValues.clear();  // nothing exact to put back
      break;
    }
    Control.DeviceValues.push_back(raw);
    if (bound.Law != TVolumeLaw::Decibel) {
      Control.Values[i].Value = VolumeForRaw(bound.Law, raw, bound.RawMin, bound.RawMax);
      continue;
    }
    // The lowest step counts as mute, whatever dB the element gives for it: with RawMin 0, raw 0
    // keeps MuteCentiDb and only raw 1 and above are asked for.
    long centiDb = MuteCentiDb;
    if (raw > bound.RawMin) {
      if (capture)
        snd_mixer_selem_ask_capture_vol_dB(bound.Element, raw, &centiDb);
      else
        snd_mixer_selem_ask_playback_vol_dB(bound.Element, raw, &centiDb);
    }
    Control.Values[i].Value = VolumeForCentiDb(centiDb, bound.MaxCentiDb);
  }
}

bool AlsaMixer::WriteVolume(const TBound &Bound, snd_mixer_selem_channel_id_t Channel,
                            int32_t Value) {
  const bool capture = Bound.Kind == TBindingKind::CaptureVolume;
  // Under the decibel law a Value of 0 sends this lowest step unchanged, the same step that
  // ReadValues takes as mute.
  long raw = Bound.RawMin;
  if (Bound.Law != TVolumeLaw::Decibel) {
    raw = RawForVolume(Bound.Law, Value, Bound.RawMin, Bound.RawMax);
  } else if (Value > 0) {
    const long centiDb = CentiDbForVolume(Value, Bound.MaxCentiDb);
    // Nearest step of the element's scale.
    const int asked = capture
                          ? snd_mixer_selem_ask_capture_dB_vol(Bound.Element, centiDb, 0, &raw)
                          : snd_mixer_selem_ask_playback_dB_vol(Bound.Element, centiDb, 0, &raw);
    if (asked < 0)
      return false;
  }
  return WriteRaw(Bound, Channel, raw);
}

bool AlsaMixer::WriteRaw(const TBound &Bound, snd_mixer_selem_channel_id_t Channel,
                         long Raw) {
  const bool capture = Bound.Kind == TBindingKind::CaptureVolume;
  // The unknown channel is used within this class to mean all channels at once; it is not passed
  // on to ALSA.
  const bool all = Channel == SND_MIXER_SCHN_UNKNOWN;
  int result;
  if (capture)
    result = all ? snd_mixer_selem_set_capture_volume_all(Bound.Element, Raw)
                 : snd_mixer_selem_set_capture_volume(Bound.Element, Channel, Raw);
  else
    result = all ? snd_mixer_selem_set_playback_volume_all(Bound.Element, Raw)
                 : snd_mixer_selem_set_playback_volume(Bound.Element, Channel, Raw);
  return result >= 0;
}

bool AlsaMixer::Apply(const TAudioControl &Control) {
  // The values are copied into the call, which may outlast the time limit and with it the caller's
  // control.
  return WriteAndReadBack(Control, [values = Control.Values](const TBound &Bound) {
    return WriteValues(Bound, values);
  });
}

bool AlsaMixer::ApplyFound(const TAudioControl &Found) {
  return WriteAndReadBack(Found, [Found](const TBound &Bound) { return WriteFound(Bound, Found); });
}

// True only when the device answered in time and took the write. Without an open mixer, or with a
// handle out of range, it returns false and leaves the device alone.
bool AlsaMixer::WriteAndReadBack(const TAudioControl &Control,
                                 std::function<bool(const TBound &)> Write) {
  if (!Mixer_ || Control.Handle < 0 || Control.Handle >= static_cast<int>(Bound_.size()))
    return false;
  // A copy, since Abandon clears Bound_ while an overrunning call may still be using its binding.
  const TBound bound = Bound_[Control.Handle];
  const size_t channels = Control.Values.size();
  // Read back also after a refusal: a pair of channels may be half written,
  // and what the element holds is what the readings are divided by.
  auto gains = std::make_shared<std::vector<double>>();
  const bool written = OnDevice([bound, channels, gains, Write = std::move(Write)] {
    const bool ok = Write(bound);
    *gains = ReadGains(bound, channels);
    return ok;
  });
  // A device left behind (Abandon) has no gains to tell any more.
  if (Mixer_)
    Gains_[Control.Handle] = *gains;
  return written;
}

// Gives one gain per channel, or an empty list as soon as one channel cannot be read, so that no
// partial list is stored. A selector has no gain.
std::vector<double> AlsaMixer::ReadGains(const TBound &Bound, size_t Channels) {
  if (Bound.Kind == TBindingKind::Selector)
    return {};
  const bool capture = Bound.Kind == TBindingKind::CaptureVolume;
  std::vector<double> gains;
  for (size_t i = 0; i < Channels; ++i) {
    const snd_mixer_selem_channel_id_t channel = i == 0 ? Left : Right;
    long reading = 0;
    if (Bound.Law == TVolumeLaw::Decibel) {
      // The dB of the step the element holds, through the element's own
      // table: a coarse card lands on a step, not on the value asked for.
      const int got = capture ? snd_mixer_selem_get_capture_dB(Bound.Element, channel, &reading)
                              : snd_mixer_selem_get_playback_dB(Bound.Element, channel, &reading);
      if (got < 0)
        return {};
      gains.push_back(GainOfCentiDb(reading, Bound.MaxCentiDb));
      continue;
    }
    const int got = capture ? snd_mixer_selem_get_capture_volume(Bound.Element, channel, &reading)
                            : snd_mixer_selem_get_playback_volume(Bound.Element, channel, &reading);
    if (got < 0)
      return {};
    gains.push_back(GainOfRaw(Bound.Law, reading, Bound.RawMin, Bound.RawMax));
  }
  return gains;
}

// No value means that the gain is unknown, which a caller must not confuse with a gain of 0 or 1.
std::optional<double> AlsaMixer::AppliedGain(const TAudioControl &Control, int Channel) const {
  if (Control.Kind != TControlKind::Volume || Control.Handle < 0 ||
      Control.Handle >= static_cast<int>(Gains_.size()))
    return std::nullopt;
  const std::vector<double> &gains = Gains_[Control.Handle];
  // An empty list from a failed reading differs in size from Values and is caught here, before it
  // could be indexed.
  const int entry = gains.size() == Control.Values.size() ? ChannelEntry(Control, Channel) : -1;
  if (entry < 0)
    return std::nullopt;
  return gains[entry];
}

bool AlsaMixer::WriteValues(const TBound &bound, const std::vector<TVolume> &Values) {
  if (bound.Kind == TBindingKind::Selector) {
    // A selector's Values hold one entry per item, and the first that is not zero wins: {0, 1, 0}
    // selects item 1.
    for (size_t i = 0; i < Values.size(); ++i) {
      if (Values[i].Value == 0)
        continue;
      // Every channel of the selector follows the item chosen.
      bool ok = snd_mixer_selem_set_enum_item(bound.Element, Left, i) >= 0;
      unsigned int current = 0;
      for (int channel = Right; ok && channel <= SND_MIXER_SCHN_LAST; ++channel) {
        const auto id = static_cast<snd_mixer_selem_channel_id_t>(channel);
        // A channel the element does not have ends the loop with ok still true, so running out of
        // channels is no failure.
        if (snd_mixer_selem_get_enum_item(bound.Element, id, &current) < 0)
          break;
        ok = snd_mixer_selem_set_enum_item(bound.Element, id, i) >= 0;
      }
      return ok;
    }
    return true;  // nothing selected: nothing to send
  }
  // A single value goes to all channels of the element, so joined or mono controls need no loop
  // here.
  if (Values.size() == 1)
    return WriteVolume(bound, SND_MIXER_SCHN_UNKNOWN, Values[0].Value);
  // A refusal on the left skips the right channel, so a pair may end up half written; the reading
  // back that follows picks up what is really set.
  return WriteVolume(bound, Left, Values[0].Value) && WriteVolume(bound, Right, Values[1].Value);
}

bool AlsaMixer::WriteFound(const TBound &bound, const TAudioControl &Found) {
  // Without a complete set of raw values, as after a failed reading, the scaled Values are the
  // best there is to put back.
  if (bound.Kind == TBindingKind::Selector || Found.DeviceValues.size() != Found.Values.size())
    return WriteValues(bound, Found.Values);
  // The raw values read at opening: a round trip through the 0..65535 scale
  // would move a low setting by a step or more.
  if (Found.DeviceValues.size() == 1)
    return WriteRaw(bound, SND_MIXER_SCHN_UNKNOWN, Found.DeviceValues[0]);
  return WriteRaw(bound, Left, Found.DeviceValues[0]) && WriteRaw(bound, Right, Found.DeviceValues[1]);
}
