#pragma once
// The sound card's mixer as a tree of lines: destinations (speakers, wave-in,
// ...) each with its source lines, every line with its controls, every control
// with one value per channel (or per item, for a multiplexer). Values are
// 0..65535 and stand for the fraction value/65535 of the full signal amplitude.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A value that stands for the full signal amplitude.
constexpr int32_t FullVolume = 65535;

enum class TLineType {
  Other,
  // destinations
  DstSpeakers,
  DstHeadphones,
  DstWaveIn,
  // sources
  SrcWaveOut,
  SrcLine,
  SrcMicrophone,
  SrcCompactDisc,
  SrcAuxiliary,
  SrcTelephone,
};

enum class TControlKind { Volume, Mute, Mux, Bass, Treble, Other };

// One channel value of a volume control, or one item of a multiplexer.
struct TVolume {
  std::string Name;  // item name for a multiplexer ("Line", "Mic", ...)
  int32_t Value = 0;
};

class TAudioControl {
public:
  TControlKind Kind = TControlKind::Volume;
  std::string Name;
  // Volume: channel 0 is left (front-left), channel 1 right. A control with a
  // single uniform value has one entry. Multiplexer: one entry per item.
  std::vector<TVolume> Values;
  int32_t Max = 65535;
  // Cleared once the device refused a value; later settings are then ignored.
  bool Usable = true;
  int32_t Handle = -1;  // the mixer implementation's own reference
  // The device's own values as read at opening, one per entry of Values, when
  // the implementation keeps them: putting a control back then writes exactly
  // what was found, not the nearest step of the 0..65535 scale.
  std::vector<long> DeviceValues;
};

class TSource {
public:
  TLineType Type = TLineType::Other;
  std::string Name;
  std::vector<TAudioControl> Controls;
};

class TDestination {
public:
  TLineType Type = TLineType::Other;
  std::string Name;
  std::vector<TAudioControl> Controls;
  std::vector<TSource> Sources;
};

class TAudioMixer {
public:
  virtual ~TAudioMixer() = default;

  int32_t MixerID = 0;  // mixer device number; 0 is the system's default mixer
  // The recording and the output device whose lines the tree stands for, as
  // the sound path names them (TStreamDevice), given before Open. Empty, or a
  // device that is not there, stands for the default one. A mixer with no
  // notion of devices ignores them.
  std::string InputDevice, OutputDevice;

  // Opens mixer device MixerID and reads every line, control and value into
  // Destinations. Throws std::runtime_error with the user-facing text
  // ("No mixer device present in this system.", "Function mixerOpen failed",
  // "Function mixerGetDevCaps failed. Mixer device ID: 0").
  virtual void Open() = 0;

  std::vector<TDestination> Destinations;

  // Sets one channel's value and sends the control's values for all channels
  // at once. A control with one uniform value takes the left value. A refused
  // value marks the control unusable, silently. Channel 0 = left, 1 = right.
  void SetChannel(TAudioControl &Control, int Channel, int32_t Value);
  void SetLeft(TAudioControl &Control, int32_t Value) { SetChannel(Control, 0, Value); }
  void SetRight(TAudioControl &Control, int32_t Value) { SetChannel(Control, 1, Value); }
  // Gives every channel of the control the same value, sent at once.
  void SetAllChannels(TAudioControl &Control, int32_t Value);

  // Multiplexer: gives item Index the control's maximum and clears the others.
  // Does nothing when Index is not below the item count.
  void SelectItem(TAudioControl &Mux, int Index);

  // The amplitude factor the device applies now on Channel (0 left, 1 right)
  // of a volume control, as the device reports it: 1.0 is full (the value
  // 65535), and above 1.0 where the device amplifies. The level switch's
  // attenuation is divided out of the readings by this, not by the value
  // asked for: a device keeps its own steps. A control with one value for
  // all channels answers the same for channel 0 and 1. None for another kind
  // of control, a channel the control does not have, or a device that is
  // away. Right after a setting returns it answers for that setting (or, when
  // the device refused it, for what the device held before).
  // This default answers from the values the device last took.
  virtual std::optional<double> AppliedGain(const TAudioControl &Control, int Channel) const;

  // The sound server (or card) the mixer belongs to, named the same way by
  // every client of it on this machine whatever the display: a second panel
  // on the same server would fight over the same volumes.
  virtual std::string Owner() const { return "mixer " + std::to_string(MixerID); }

  // A mixer on a sound server can lose its server while the program runs
  // (the server restarts). OnLost then runs on the user-interface thread,
  // settings are dropped while it waits (the tree still shows the last
  // ones), and once the server answers again OnReturned runs, whose owner
  // opens the mixer and routes it anew. OnReturned returns false when that
  // failed; it then runs again at the server's next retry.
  std::function<void()> OnLost;
  std::function<bool()> OnReturned;
  virtual bool Waiting() const { return false; }

  // The desktop's mixer is shared: every control the program changes is
  // remembered as it was found, before its first change, and put back when
  // the program ends. Writes the remembered values back, the last control
  // changed first, each control once, and forgets them. Controls no longer
  // in Destinations are skipped. A mixer whose server is away is reached
  // again first, within the implementation's bound; what could not be put
  // back (or was not confirmed) is told on stderr, one line per control.
  void RestoreRemembered();
  // Controls remembered so far (diagnostics and tests).
  size_t RememberedCount() const { return Remembered_.size(); }

protected:
  // Writes the control's current Values to the device; false when refused.
  virtual bool Apply(const TAudioControl &Control) = 0;
  // Writes a control back as it was found. Apply by default; an
  // implementation that fills DeviceValues writes those instead. True only
  // when the device took the values.
  virtual bool ApplyFound(const TAudioControl &Found) { return Apply(Found); }
  // Before the remembered values go back: makes sure the device can be
  // reached (a server that went away is met again), within a short bound.
  // False when it cannot be reached.
  virtual bool ReachForRestore() { return true; }
  // A control as found, for the user: the device and its values.
  virtual std::string FoundText(const TAudioControl &Found) const;
  // The entry of the control's values that stands for Channel (0 left, 1
  // right); -1 where the control has none. One uniform value stands for both.
  static int ChannelEntry(const TAudioControl &Control, int Channel);

private:
  struct TRemembered {
    TAudioControl Found;          // as read before the first change
    std::vector<TVolume> Applied;  // what the program last sent
  };
  // Called before Control changes: keeps its values unless the program has
  // already changed it and it still holds what the program sent.
  void Remember(const TAudioControl &Control);
  void NoteApplied(const TAudioControl &Control);
  void ApplyAndNote(TAudioControl &Control);
  // The values the device holds: those of the tree, except where the device
  // refused the last ones sent and still holds those it took before.
  const std::vector<TVolume> &HeldValues(const TAudioControl &Control) const;
  std::vector<TRemembered> Remembered_;  // in the order of first changes
};
