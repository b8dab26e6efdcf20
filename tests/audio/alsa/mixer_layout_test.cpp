// Mixer element sets of real cards and sound servers, placed into the tree
// and then looked up the way the program's mixer set-up looks them up.
#include <gtest/gtest.h>

#include "instrument/mixer_setup.h"
#include "audio/alsa/mixer_layout.h"

namespace {

// Describes cards as lists of mixer elements, has BuildMixerLayout turn each list into a tree of
// destinations, sources and controls, and checks that tree through the lookups in mixer_setup.h.
// Playback, Capture and Selector each make one kind of element. Find runs the lookups and flattens
// their result into names and numbers, so a line that was not found compares as an empty string.
// One test walks the tree directly instead, to follow each control's handle back to its element.
TMixerElement Playback(const std::string &Name, int Channels = 2) {
  TMixerElement e;
  e.Name = Name;
  e.PlaybackVolume = true;
  e.PlaybackChannels = Channels;
  return e;
}
TMixerElement Capture(const std::string &Name, int Channels = 2) {
  TMixerElement e;
  e.Name = Name;
  e.CaptureVolume = true;
  e.CaptureChannels = Channels;
  return e;
}
// Selected is an index into Items, counted from 0.
TMixerElement Selector(const std::string &Name, std::vector<std::string> Items, int Selected) {
  TMixerElement e;
  e.Name = Name;
  e.CaptureSelector = true;
  e.Items = std::move(Items);
  e.SelectedItem = Selected;
  return e;
}

// What the program's set-up finds: names of the volume controls ("" for
// none), the line's position (the item it selects) and the selector's items.
struct Found {
  std::string Output, Wave, Line, Microphone, CompactDisc, Auxiliary, Telephone;
  int LinePosition = -1;
  std::vector<std::string> Items;
  // One value per channel of the line's volume control; it stays 0 when there is no such control.
  size_t LineChannels = 0;
};

// Takes a pointer so that a missing line can be passed as null. A missing line and a line without
// a volume control both give "".
std::string VolumeName(std::vector<TAudioControl> *Controls) {
  TAudioControl *volume = Controls ? VolumeControl(*Controls) : nullptr;
  return volume ? volume->Name : "";
}

// The names are copied out as strings, so the result holds no pointers into the layout.
Found Find(TMixerLayout &Layout) {
  MixerLines lines = FindMixerLines(Layout.Destinations);
  Found f;
  f.Output = VolumeName(lines.Output ? &lines.Output->Controls : nullptr);
  f.Wave = VolumeName(lines.WaveOut ? &lines.WaveOut->Controls : nullptr);
  f.Line = VolumeName(lines.Line ? &lines.Line->Controls : nullptr);
  f.Microphone = VolumeName(lines.Microphone ? &lines.Microphone->Controls : nullptr);
  f.CompactDisc = VolumeName(lines.CompactDisc ? &lines.CompactDisc->Controls : nullptr);
  f.Auxiliary = VolumeName(lines.Auxiliary ? &lines.Auxiliary->Controls : nullptr);
  f.Telephone = VolumeName(lines.Telephone ? &lines.Telephone->Controls : nullptr);
  f.LinePosition = lines.LinePosition;
  // Without a recording destination or a multiplexer in it, Items stays empty, which is how a test
  // sees that there is no selector.
  if (lines.Recording)
    if (TAudioControl *mux = Multiplexer(lines.Recording->Controls))
      for (const TVolume &item : mux->Values)
        f.Items.push_back(item.Name);
  if (lines.Line)
    if (TAudioControl *volume = VolumeControl(lines.Line->Controls))
      f.LineChannels = volume->Values.size();
  return f;
}

TEST(MixerLayout, SoundServerMixerRecordsTheLineThroughItsCaptureVolume) {
  // PulseAudio's and PipeWire's ALSA mixer: nothing but these two.
  TMixerLayout layout = BuildMixerLayout({Playback("Master", 1), Capture("Capture")});
  const Found f = Find(layout);
  EXPECT_EQ(f.Output, "Master");
  EXPECT_EQ(f.Wave, "");
  EXPECT_EQ(f.Line, "Capture");
  // Two values come from the stereo Capture element; the mono Master would give one.
  EXPECT_EQ(f.LineChannels, 2u);
  EXPECT_TRUE(f.Items.empty());
  EXPECT_EQ(f.Microphone, "");
}

TEST(MixerLayout, CardWithASelectorSelectsTheLineByItsItemNumber) {
  // A codec with one converter volume and an input selector; its "Line"
  // element is only the playback loop-through.
  TMixerLayout layout = BuildMixerLayout(
      {Playback("Master"), Playback("PCM"), Playback("Line"), Capture("Capture"),
       Selector("Input Source", {"Mic", "Front Mic", "Line", "CD"}, 0)});
  const Found f = Find(layout);
  EXPECT_EQ(f.Output, "Master");
  EXPECT_EQ(f.Wave, "PCM");
  EXPECT_EQ(f.Items, (std::vector<std::string>{"Mic", "Front Mic", "Line", "CD"}));
  // "Mic" is item 0 and "Front Mic" item 1, so "Line" is item 2.
  EXPECT_EQ(f.LinePosition, 2);
  // The "Line" element has a playback volume and no capture volume, so the line's level has to be
  // the shared converter volume.
  EXPECT_EQ(f.Line, "Capture");
  // The shared volume goes to the line alone; the microphone and the CD are left without one.
  EXPECT_EQ(f.Microphone, "");
  EXPECT_EQ(f.CompactDisc, "");
}

TEST(MixerLayout, CardWithPerSourceCaptureVolumesGivesEachRecordingSourceItsOwn) {
  TMixerLayout layout = BuildMixerLayout(
      {Playback("Master"), Playback("PCM"), Capture("Capture"), Capture("Line"),
       Capture("Mic", 1), Capture("CD"), Capture("Aux"), Capture("Phone", 1),
       Selector("Capture Source", {"Mic", "CD", "Video", "Aux", "Line", "Mix", "Phone"}, 0)});
  const Found f = Find(layout);
  // "Video" and "Mix" have no capture element here but still take up positions: "Line" is the
  // fifth item, so its number is 4.
  EXPECT_EQ(f.LinePosition, 4);
  EXPECT_EQ(f.Line, "Line");
  EXPECT_EQ(f.Microphone, "Mic");
  EXPECT_EQ(f.CompactDisc, "CD");
  EXPECT_EQ(f.Auxiliary, "Aux");
  EXPECT_EQ(f.Telephone, "Phone");

  // The converter's own level stays with the recording destination, where the
  // set-up leaves it alone.
  MixerLines lines = FindMixerLines(layout.Destinations);
  // An assertion rather than an expectation, because the next line dereferences the pointer.
  ASSERT_NE(lines.Recording, nullptr);
  EXPECT_EQ(VolumeName(&lines.Recording->Controls), "Capture");
  // A mono element has one value for all channels.
  ASSERT_NE(lines.Microphone, nullptr);
  EXPECT_EQ(VolumeControl(lines.Microphone->Controls)->Values.size(), 1u);
}

TEST(MixerLayout, EveryControlIsBoundToItsElementAndDirection) {
  const std::vector<TMixerElement> elements = {
      Playback("Master"), Capture("Capture"), Selector("Capture Source", {"Line", "Mic"}, 1)};
  TMixerLayout layout = BuildMixerLayout(elements);
  std::vector<std::pair<std::string, TBindingKind>> bound;
  for (TDestination &d : layout.Destinations) {
    // Gathers the controls of the destination itself and of its sources, so that both levels of
    // the tree get the same checks.
    std::vector<TAudioControl *> controls;
    for (TAudioControl &c : d.Controls)
      controls.push_back(&c);
    for (TSource &s : d.Sources)
      for (TAudioControl &c : s.Controls)
        controls.push_back(&c);
    for (TAudioControl *c : controls) {
      // Handle is used as an index into Bindings, so its range is asserted before the lookup.
      ASSERT_GE(c->Handle, 0);
      ASSERT_LT(c->Handle, static_cast<int>(layout.Bindings.size()));
      const TMixerBinding &b = layout.Bindings[c->Handle];
      // The binding's Element is in turn an index into the list given to BuildMixerLayout, and
      // must lead back to the element the control was named after.
      EXPECT_EQ(elements[b.Element].Name, c->Name);
      bound.push_back({c->Name, b.Kind});
    }
  }
  // Three elements give three controls: none is left out and none appears twice in the tree.
  EXPECT_EQ(bound.size(), 3u);
  EXPECT_NE(std::find(bound.begin(), bound.end(),
                      std::make_pair(std::string("Master"), TBindingKind::PlaybackVolume)),
            bound.end());
  EXPECT_NE(std::find(bound.begin(), bound.end(),
                      std::make_pair(std::string("Capture"), TBindingKind::CaptureVolume)),
            bound.end());
  // The selector's current item reads as selected.
  MixerLines lines = FindMixerLines(layout.Destinations);
  TAudioControl *mux = Multiplexer(lines.Recording->Controls);
  ASSERT_NE(mux, nullptr);
  // The selector was made with item 1 current, so "Line" reads 0 and "Mic" reads the control's
  // maximum.
  EXPECT_EQ(mux->Values[0].Value, 0);
  EXPECT_EQ(mux->Values[1].Value, mux->Max);
}

// The lookup has to cope with an empty tree as well: its missing lines come out as "".
TEST(MixerLayout, NoElementsGiveNoLines) {
  TMixerLayout layout = BuildMixerLayout({});
  EXPECT_TRUE(layout.Destinations.empty());
  const Found f = Find(layout);
  EXPECT_EQ(f.Line, "");
  EXPECT_EQ(f.Output, "");
}

}  // namespace
