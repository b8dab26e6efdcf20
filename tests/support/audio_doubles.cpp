/*
 * Stands in for sound hardware by running everything in the caller: a test calls Deliver or
 * PlayOne, and the handler has run when it returns. Both streams keep Active_ for open and Lost_
 * for a device gone meanwhile, and these two calls move samples only when open and not lost. The
 * mixer numbers its controls in Open and Apply finds them by that number, so Open comes first.
 */
#include "tests/support/audio_doubles.h"

#include <algorithm>
#include <stdexcept>

bool FakeAudioIn::Start() {
  ++StartCalls;
  if (FailStart || Active_) {
    Error = Active_ ? "Wave Input device is already open" : "Error starting wave record: no device";
    return false;
  }
  Active_ = true;
  return true;
}

bool FakeAudioIn::Deliver(const std::vector<int16_t> &Samples) {
  // Only a running input delivers; buffers the handler keeps out are gone,
  // and with none left the input closes.
  if (!Active_ || Lost_)
    return false;
  // BufferSize is in bytes, hence half as many 16-bit samples; a short delivery is padded with
  // zeros and a long one is cut.
  std::vector<int16_t> buffer(BufferSize / 2, 0);
  std::copy_n(Samples.begin(), std::min(Samples.size(), buffer.size()), buffer.begin());
  int32_t size = BufferSize;
  // With no handler the buffer counts as handed back; only a refusal adds to KeptOut_, and the
  // input closes when that reaches NumBuffers.
  const bool again = !OnBufferFilled || OnBufferFilled(buffer.data(), size);
  if (!again && ++KeptOut_ == NumBuffers)
    Active_ = false;
  return again;
}

void FakeAudioIn::Lose() {
  if (!Active_ || Lost_)
    return;
  // Set before the handler runs, so that Lost() and Waiting() already answer true inside it.
  Lost_ = true;
  if (OnLost)
    OnLost();
}

void FakeAudioIn::Restore() {
  if (!Active_)
    return;
  Lost_ = false;
  if (OnRestored)
    OnRestored();
}

bool FakeAudioOut::Start() {
  ++StartCalls;
  if (Active_) {
    Error = "Wave Output device is already open";
    return false;
  }
  if (FailStarts > 0) {
    --FailStarts;
    Error = "Error opening wave output device";
    return false;
  }
  const int64_t filledBefore = Filled_;
  const size_t playedBefore = Played.size();
  Filled_ = 0;
  for (int i = 0; i < NumBuffers; ++i) {
    std::vector<int16_t> buffer;
    // Only a refused first buffer fails the start; if a later one is refused the output still
    // opens, with fewer buffers recorded.
    if (!Fill(buffer) && i == 0) {
      // Nothing to play: the output stays as it was.
      Filled_ = filledBefore;
      Played.resize(playedBefore);
      Error = "Nothing to play";
      return false;
    }
  }
  Active_ = true;
  return true;
}

bool FakeAudioOut::Fill(std::vector<int16_t> &Buffer) {
  Buffer.assign(BufferSize / 2, 0);
  int32_t size = BufferSize;
  const bool ok = OnFillBuffer && OnFillBuffer(Buffer.data(), size);
  // Refused buffers are neither counted nor recorded. Played keeps growing over restarts, while
  // Filled_ begins again at 0.
  if (ok) {
    ++Filled_;
    Played.push_back(Buffer);
  }
  return ok;
}

void FakeAudioOut::PlayOne() {
  if (!Active_ || Lost_)
    return;
  std::vector<int16_t> buffer;
  Fill(buffer);
}

void FakeAudioOut::Lose() {
  if (!Active_ || Lost_)
    return;
  Lost_ = true;
  if (OnLost)
    OnLost();
}

void FakeAudioOut::Restore() {
  if (!Active_)
    return;
  Lost_ = false;
  if (OnRestored)
    OnRestored();
}

namespace {
TAudioControl Volume(const std::string &Name, int Channels = 2, int32_t Value = 40000) {
  TAudioControl control;
  control.Kind = TControlKind::Volume;
  control.Name = Name;
  for (int i = 0; i < Channels; ++i)
    control.Values.push_back({"", Value});
  return control;
}
TAudioControl Mute() {
  TAudioControl control;
  control.Kind = TControlKind::Mute;
  control.Name = "Mute";
  control.Values = {{"", 0}};
  return control;
}
TSource Source(TLineType Type, const std::string &Name, bool WithMute = true) {
  TSource source;
  source.Type = Type;
  source.Name = Name;
  if (WithMute)
    source.Controls.push_back(Mute());
  source.Controls.push_back(Volume("Volume"));
  return source;
}
}  // namespace

std::vector<TDestination> FakeMixer::TypicalCard() {
  TDestination speakers;
  speakers.Type = TLineType::DstSpeakers;
  speakers.Name = "Speakers";
  speakers.Controls = {Volume("Volume"), Mute()};
  speakers.Sources = {Source(TLineType::SrcWaveOut, "Wave"),
                      Source(TLineType::SrcLine, "Line In"),
                      Source(TLineType::SrcCompactDisc, "CD"),
                      Source(TLineType::SrcMicrophone, "Mic")};

  TDestination recording;
  recording.Type = TLineType::DstWaveIn;
  recording.Name = "Recording";
  TAudioControl mux;
  mux.Kind = TControlKind::Mux;
  mux.Name = "Mux";
  mux.Max = 1;
  // One entry per recording source, in the same order and under the same names; the 1 marks CD as
  // selected.
  mux.Values = {{"Phone", 0}, {"CD", 1}, {"Aux", 0}, {"Mic", 0}, {"Line", 0}};
  recording.Controls = {Mute(), mux};
  recording.Sources = {Source(TLineType::SrcTelephone, "Phone", false),
                       Source(TLineType::SrcCompactDisc, "CD", false),
                       Source(TLineType::SrcAuxiliary, "Aux", false),
                       Source(TLineType::SrcMicrophone, "Mic", false),
                       Source(TLineType::SrcLine, "Line", false)};
  return {speakers, recording};
}

void FakeMixer::Open() {
  // Noted before the throw, so failed openings are listed too.
  OpenedOn.push_back(InputDevice + "|" + OutputDevice);
  if (!OpenError.empty())
    throw std::runtime_error(OpenError);
  // A fresh tree in fresh memory, as a real reopening builds: a pointer kept
  // into the old one dangles (and the sanitized run says so).
  Destinations = std::vector<TDestination>(Layout);
  int32_t handle = 0;
  const auto number = [&](std::vector<TAudioControl> &Controls) {
    for (TAudioControl &control : Controls)
      control.Handle = handle++;
  };
  for (TDestination &destination : Destinations) {
    // A destination's own controls are numbered before those of its sources: in TypicalCard the
    // speakers' Volume and Mute get 0 and 1, Wave's Mute and Volume 2 and 3, and the recording Mux
    // 11.
    number(destination.Controls);
    for (TSource &source : destination.Sources)
      number(source.Controls);
  }
}

FakeMixer::~FakeMixer() {
  // Calls dies with the mixer, so it is copied out; the vector pointed to must outlive the mixer.
  if (CallsAtEnd)
    *CallsAtEnd = Calls;
}

bool FakeMixer::Apply(const TAudioControl &Control) {
  // Stays "?" when no control has the handle. In TypicalCard handle 0 gives "Speakers/Volume" and
  // handle 3 "Speakers:Wave/Volume".
  std::string name = "?";
  for (TDestination &destination : Destinations) {
    for (TAudioControl &control : destination.Controls)
      if (control.Handle == Control.Handle)
        name = destination.Name + "/" + control.Name;
    for (TSource &source : destination.Sources)
      for (TAudioControl &control : source.Controls)
        if (control.Handle == Control.Handle)
          name = destination.Name + ":" + source.Name + "/" + control.Name;
  }
  std::vector<int32_t> values;
  for (const TVolume &v : Control.Values)
    values.push_back(v.Value);
  Calls.push_back({name, values});
  return std::find(Refusing.begin(), Refusing.end(), Control.Handle) == Refusing.end();
}

AudioDevices MakeFakeDevices(FakeAudioIn **In, FakeAudioOut **Out, FakeMixer **Mixer) {
  auto in = std::make_unique<FakeAudioIn>();
  auto out = std::make_unique<FakeAudioOut>();
  auto mixer = std::make_unique<FakeMixer>();
  // Taken before the moves, which empty the unique_ptrs but leave the objects in place; the
  // pointers hold until the new owner destroys them.
  if (In) *In = in.get();
  if (Out) *Out = out.get();
  if (Mixer) *Mixer = mixer.get();
  return {std::move(in), std::move(out), std::move(mixer)};
}
