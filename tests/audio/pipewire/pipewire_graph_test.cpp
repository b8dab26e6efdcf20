// The registry's view the native streams choose devices from and tell their
// link by: devices named as the pulse service names them, monitors of sinks
// among the inputs, and the link of a stream's node read back as a device.
#include <gtest/gtest.h>

#include "audio/pipewire/pipewire_graph.h"

namespace {

PipeWireGraph DeskGraph() {
  PipeWireGraph graph;
  graph.AddNode(40, "alsa_output.pci", "Built-in Analog Stereo", "Audio/Sink");
  graph.AddNode(41, "alsa_input.pci", "Built-in Line In", "Audio/Source");
  graph.AddNode(42, "tz4panel.input", "měřicí vstup", "Stream/Input/Audio");
  graph.AddNode(43, "tz4panel.output", "generátor", "Stream/Output/Audio");
  graph.AddNode(44, "usb_sink", "", "Audio/Sink");
  return graph;
}

TEST(PipeWireGraph, OffersSourcesAndMonitorsForRecordingAndSinksForPlayback) {
  const PipeWireGraph graph = DeskGraph();
  struct Case {
    TStreamKind Kind;
    std::vector<std::string> Names, Descriptions;
    std::vector<bool> Monitors;
  };
  for (const Case &c :
       {Case{TStreamKind::Recording,
             {"alsa_output.pci.monitor", "alsa_input.pci", "usb_sink.monitor"},
             {"Monitor of Built-in Analog Stereo", "Built-in Line In", "Monitor of usb_sink"},
             {true, false, true}},
        Case{TStreamKind::Playback,
             {"alsa_output.pci", "usb_sink"},
             {"Built-in Analog Stereo", "usb_sink"},
             {false, false}}}) {
    const auto devices = graph.Devices(c.Kind);
    ASSERT_EQ(devices.size(), c.Names.size());
    for (size_t k = 0; k < devices.size(); ++k) {
      EXPECT_EQ(devices[k].Name, c.Names[k]);
      EXPECT_EQ(devices[k].Description, c.Descriptions[k]);
      EXPECT_EQ(devices[k].Monitor, c.Monitors[k]);
      EXPECT_TRUE(graph.Present(c.Kind, c.Names[k]));
    }
  }
  EXPECT_FALSE(graph.Present(TStreamKind::Playback, "alsa_input.pci"));
  EXPECT_FALSE(graph.Present(TStreamKind::Recording, "tz4panel.output"));
}

TEST(PipeWireGraph, TellsWhereEachStreamIsLinkedUntilTheLinkGoes) {
  PipeWireGraph graph = DeskGraph();
  EXPECT_EQ(graph.LinkedDevice(42, TStreamKind::Recording), "");
  graph.AddLink(50, 40, 42);  // a sink's monitor into the recording
  graph.AddLink(51, 43, 44);  // the tone into the USB sink
  graph.AddLink(52, 40, 99);  // someone else's link
  EXPECT_EQ(graph.LinkedDevice(42, TStreamKind::Recording), "alsa_output.pci.monitor");
  EXPECT_EQ(graph.LinkedDevice(43, TStreamKind::Playback), "usb_sink");
  EXPECT_TRUE(graph.Remove(50));
  EXPECT_EQ(graph.LinkedDevice(42, TStreamKind::Recording), "");
  graph.AddLink(53, 41, 42);
  EXPECT_EQ(graph.LinkedDevice(42, TStreamKind::Recording), "alsa_input.pci");
  // The device itself going takes its link's meaning with it.
  EXPECT_TRUE(graph.Remove(44));
  EXPECT_EQ(graph.LinkedDevice(43, TStreamKind::Playback), "");
  EXPECT_FALSE(graph.Remove(7));
}

TEST(PipeWireGraph, AMonitorIsAskedForAsItsSinkCaptured) {
  struct Case {
    TStreamKind Kind;
    std::string Device, Node;
    bool SinkMonitor;
  };
  for (const Case &c : {Case{TStreamKind::Recording, "alsa_output.pci.monitor", "alsa_output.pci", true},
                        Case{TStreamKind::Recording, "alsa_input.pci", "alsa_input.pci", false},
                        Case{TStreamKind::Playback, "usb_sink", "usb_sink", false}}) {
    const PipeWireTarget target = TargetOf(c.Kind, c.Device);
    EXPECT_EQ(target.Node, c.Node) << c.Device;
    EXPECT_EQ(target.SinkMonitor, c.SinkMonitor) << c.Device;
  }
}

}  // namespace
