/*
 * Turns a flat list of mixer elements into speaker and recording destinations with their sources
 * and controls. One builder makes one layout, speakers first, then recording. Elements are found
 * by name, ignoring case, and by the ability they report. Each control made keeps in Handle the
 * index of its binding, which leads back to the element and to the side of it that is meant.
 * Volumes get default values here, as no device is touched.
 */
#include "audio/alsa/mixer_layout.h"

#include <algorithm>
#include <cctype>

namespace {

// The sizes are compared first because std::equal reads as many characters from B as A has. The
// cast keeps negative char values out of tolower, where they are undefined.
bool SameName(const std::string &A, const std::string &B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

struct TRecordingSourceName {
  TLineType Type;
  const char *Element;  // the ALSA element carrying its capture volume
  std::vector<const char *> ItemNames;
};

// In the order a selector-less card lists them.
const std::vector<TRecordingSourceName> RecordingSources = {
    {TLineType::SrcLine, "Line", {"Line", "Line In", "Line-In"}},
    {TLineType::SrcMicrophone, "Mic", {"Mic", "Microphone"}},
    {TLineType::SrcCompactDisc, "CD", {"CD"}},
    {TLineType::SrcAuxiliary, "Aux", {"Aux"}},
    {TLineType::SrcTelephone, "Phone", {"Phone"}},
};

// Returns the table's own entry, not a copy: AddRecording compares these addresses to see which
// kinds are placed.
const TRecordingSourceName *SourceOfItem(const std::string &Item) {
  for (const TRecordingSourceName &source : RecordingSources)
    for (const char *name : source.ItemNames)
      if (SameName(Item, name))
        return &source;
  return nullptr;
}

class LayoutBuilder {
public:
  explicit LayoutBuilder(const std::vector<TMixerElement> &Elements) : Elements_(Elements) {}

  TMixerLayout Build() {
    AddSpeakers();
    AddRecording();
    // The layout is moved out, so a builder serves for one Build.
    return std::move(Layout_);
  }

private:
  // Has picks the flag that must be set, so an element with the right name but without that
  // ability is passed over. The first match wins; -1 means none.
  int Find(const std::string &Name, bool TMixerElement::*Has) const {
    for (size_t i = 0; i < Elements_.size(); ++i)
      if (Elements_[i].*Has && SameName(Elements_[i].Name, Name))
        return static_cast<int>(i);
    return -1;
  }

  TAudioControl Volume(int Element, TBindingKind Kind) {
    const TMixerElement &element = Elements_[Element];
    TAudioControl control;
    control.Kind = TControlKind::Volume;
    control.Name = element.Name;
    const int channels =
        Kind == TBindingKind::PlaybackVolume ? element.PlaybackChannels : element.CaptureChannels;
    // One channel gives one value; any other count, such as 6, gives two.
    control.Values.assign(channels == 1 ? 1 : 2, TVolume{});
    control.Handle = Bind(Element, Kind);
    return control;
  }

  TAudioControl Multiplexer(int Element) {
    const TMixerElement &element = Elements_[Element];
    TAudioControl control;
    control.Kind = TControlKind::Mux;
    control.Name = element.Name;
    control.Max = 1;
    // A SelectedItem outside the list leaves every item at 0.
    for (size_t i = 0; i < element.Items.size(); ++i)
      control.Values.push_back(
          {element.Items[i], static_cast<int>(i) == element.SelectedItem ? control.Max : 0});
    control.Handle = Bind(Element, TBindingKind::Selector);
    return control;
  }

  // Handles are positions in Bindings, the first being 0, so entries must only be appended.
  int32_t Bind(int Element, TBindingKind Kind) {
    Layout_.Bindings.push_back({Element, Kind});
    return static_cast<int32_t>(Layout_.Bindings.size() - 1);
  }

  void AddSpeakers() {
    const int master = Find("Master", &TMixerElement::PlaybackVolume);
    const int pcm = Find("PCM", &TMixerElement::PlaybackVolume);
    if (master < 0 && pcm < 0)
      return;
    TDestination speakers;
    speakers.Type = TLineType::DstSpeakers;
    speakers.Name = "Speakers";
    if (master >= 0)
      speakers.Controls.push_back(Volume(master, TBindingKind::PlaybackVolume));
    if (pcm >= 0) {
      TSource wave;
      wave.Type = TLineType::SrcWaveOut;
      wave.Name = "Wave";
      wave.Controls.push_back(Volume(pcm, TBindingKind::PlaybackVolume));
      speakers.Sources.push_back(std::move(wave));
    }
    Layout_.Destinations.push_back(std::move(speakers));
  }

  // The element whose capture volume a recording source of this kind has.
  int CaptureVolumeOf(const TRecordingSourceName &Source, const std::string &Item) const {
    // The item's own spelling is tried first, then the table's element name: "Microphone" falls
    // back to "Mic". A line source may finally take the generic capture volume, so GenericCapture_
    // must be set before this runs.
    int element = Find(Item, &TMixerElement::CaptureVolume);
    if (element < 0)
      element = Find(Source.Element, &TMixerElement::CaptureVolume);
    if (element < 0 && Source.Type == TLineType::SrcLine)
      element = GenericCapture_;
    return element;
  }

  TSource RecordingSource(TLineType Type, const std::string &Name, int Element) {
    TSource source;
    source.Type = Type;
    source.Name = Name;
    if (Element >= 0) {
      source.Controls.push_back(Volume(Element, TBindingKind::CaptureVolume));
      // Marked so that the element is not offered again as an unlisted source or as the
      // destination's own level.
      Used_.push_back(Element);
    }
    return source;
  }

  bool IsUsed(int Element) const {
    return std::find(Used_.begin(), Used_.end(), Element) != Used_.end();
  }

  void AddRecording() {
    GenericCapture_ = Find("Capture", &TMixerElement::CaptureVolume);
    int selector = -1;
    for (size_t i = 0; i < Elements_.size() && selector < 0; ++i)
      if (Elements_[i].CaptureSelector && !Elements_[i].Items.empty())
        selector = static_cast<int>(i);

    TDestination recording;
    recording.Type = TLineType::DstWaveIn;
    recording.Name = "Recording";
    std::vector<const TRecordingSourceName *> placed;
    if (selector >= 0) {
      // Item k and source k must be the same line: the program selects the
      // recording line by its position among the sources.
      for (const std::string &item : Elements_[selector].Items) {
        const TRecordingSourceName *kind = SourceOfItem(item);
        if (kind)
          placed.push_back(kind);
        // An unknown item still gets a source, without a volume, to hold its position.
        recording.Sources.push_back(
            RecordingSource(kind ? kind->Type : TLineType::Other, item,
                            kind ? CaptureVolumeOf(*kind, item) : -1));
      }
    }
    // Kinds the selector did not list follow its items, which leaves the item positions intact.
    // With no selector and capture volumes on "Capture" and "Mic", Line is bound to Capture and
    // Mic to Mic; Capture then counts as used and gets no control on the destination.
    for (const TRecordingSourceName &source : RecordingSources) {
      if (std::find(placed.begin(), placed.end(), &source) != placed.end())
        continue;
      const int element = CaptureVolumeOf(source, source.Element);
      if (element >= 0 && !IsUsed(element))
        recording.Sources.push_back(RecordingSource(source.Type, source.Element, element));
    }
    if (selector >= 0)
      recording.Controls.push_back(Multiplexer(selector));
    // The converter's own level, when the line has a volume of its own.
    if (GenericCapture_ >= 0 && !IsUsed(GenericCapture_))
      recording.Controls.push_back(Volume(GenericCapture_, TBindingKind::CaptureVolume));
    if (selector >= 0 || !recording.Sources.empty() || !recording.Controls.empty())
      Layout_.Destinations.push_back(std::move(recording));
  }

  const std::vector<TMixerElement> &Elements_;
  TMixerLayout Layout_;
  int GenericCapture_ = -1;
  std::vector<int> Used_;
};

}  // namespace

TMixerLayout BuildMixerLayout(const std::vector<TMixerElement> &Elements) {
  return LayoutBuilder(Elements).Build();
}
