#pragma once
// The daemon's graph as far as the streams need it: the sound devices (nodes
// of class Audio/Source and Audio/Sink) and the links between nodes, kept
// from the registry's announcements. Plain data; the connection fills it on
// its event thread and reads it with its lock held.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audio/audio_io.h"
#include "audio/stream_names.h"

class PipeWireGraph {
public:
  // From the registry: a node (MediaClass as announced) or a link.
  void AddNode(uint32_t Id, std::string Name, std::string Description, std::string MediaClass);
  void AddLink(uint32_t Id, uint32_t OutputNode, uint32_t InputNode);
  // Any object went away; true when it was one kept here.
  bool Remove(uint32_t Id);
  void Clear();

  // Sources and the monitors of sinks for recording, named as the pulse
  // service names them ("sink.monitor"), sinks for playback; in the order
  // announced.
  std::vector<TSoundDevice> Devices(TStreamKind Kind) const;
  bool Present(TStreamKind Kind, const std::string &Name) const;
  // The device a stream's node is linked to, as Devices() names it; empty
  // while unlinked.
  std::string LinkedDevice(uint32_t StreamNode, TStreamKind Kind) const;
  std::string Description(TStreamKind Kind, const std::string &Name) const;

private:
  struct Node {
    std::string Name, Description;
    bool Sink = false;
  };
  struct Link {
    uint32_t Output = 0, Input = 0;
  };
  std::map<uint32_t, Node> Nodes_;
  std::vector<uint32_t> Order_;  // nodes as announced
  std::map<uint32_t, Link> Links_;
};

// How a device name from Devices() is asked for on a stream: the node to
// link to, and whether it is a sink whose monitor is recorded.
struct PipeWireTarget {
  std::string Node;
  bool SinkMonitor = false;
};
PipeWireTarget TargetOf(TStreamKind Kind, const std::string &Device);
