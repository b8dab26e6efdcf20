/*
 * Holds the daemon's sound devices and links by id and answers questions about them by name. The
 * caller feeds it registry events and does the locking. A sink serves both directions: for
 * playback under its own name, for recording under that name with a suffix, which Devices and
 * LinkedDevice add and TargetOf takes off again.
 */
#include "audio/pipewire/pipewire_graph.h"

#include <algorithm>

namespace {
constexpr const char *MonitorSuffix = ".monitor";

bool EndsWith(const std::string &Text, const std::string &End) {
  // The size test must come first: for a shorter Text the unsigned subtraction would wrap and
  // compare would throw.
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}
}  // namespace

void PipeWireGraph::AddNode(uint32_t Id, std::string Name, std::string Description,
                            std::string MediaClass) {
  // Streams, video and virtual helpers are no devices to choose.
  const bool sink = MediaClass == "Audio/Sink";
  if (!sink && MediaClass != "Audio/Source")
    return;
  if (Description.empty())
    Description = Name;
  // A node announced again keeps its place in the list and only has its entry replaced, so Order_
  // holds an id once.
  if (!Nodes_.count(Id))
    Order_.push_back(Id);
  Nodes_[Id] = {std::move(Name), std::move(Description), sink};
}

void PipeWireGraph::AddLink(uint32_t Id, uint32_t OutputNode, uint32_t InputNode) {
  Links_[Id] = {OutputNode, InputNode};
}

bool PipeWireGraph::Remove(uint32_t Id) {
  // Links and nodes share one id space, so both tables are tried. False means the id was in
  // neither, such as a stream node that AddNode passed over, and no change is reported.
  if (Links_.erase(Id))
    return true;
  if (!Nodes_.erase(Id))
    return false;
  std::erase(Order_, Id);
  return true;
}

void PipeWireGraph::Clear() {
  Nodes_.clear();
  Order_.clear();
  Links_.clear();
}

std::vector<TSoundDevice> PipeWireGraph::Devices(TStreamKind Kind) const {
  std::vector<TSoundDevice> devices;
  for (uint32_t id : Order_) {
    // Order_ and Nodes_ gain and lose ids together, so at() finds every id listed here.
    const Node &node = Nodes_.at(id);
    if (Kind == TStreamKind::Playback) {
      if (node.Sink)
        devices.push_back({node.Name, node.Description, false});
    } else if (node.Sink) {
      devices.push_back({node.Name + MonitorSuffix, "Monitor of " + node.Description, true});
    } else {
      devices.push_back({node.Name, node.Description, false});
    }
  }
  return devices;
}

bool PipeWireGraph::Present(TStreamKind Kind, const std::string &Name) const {
  const auto devices = Devices(Kind);
  return std::any_of(devices.begin(), devices.end(),
                     [&Name](const TSoundDevice &D) { return D.Name == Name; });
}

std::string PipeWireGraph::Description(TStreamKind Kind, const std::string &Name) const {
  for (const TSoundDevice &d : Devices(Kind))
    if (d.Name == Name)
      return d.Description;
  return Name;
}

std::string PipeWireGraph::LinkedDevice(uint32_t StreamNode, TStreamKind Kind) const {
  for (const auto &[id, link] : Links_) {
    const bool ours = Kind == TStreamKind::Recording ? link.Input == StreamNode
                                                     : link.Output == StreamNode;
    if (!ours)
      continue;
    const uint32_t peer = Kind == TStreamKind::Recording ? link.Output : link.Input;
    auto node = Nodes_.find(peer);
    // The far end may be no known device; the search then goes on to the stream's other links.
    if (node == Nodes_.end())
      continue;
    const bool monitor = Kind == TStreamKind::Recording && node->second.Sink;
    return node->second.Name + (monitor ? MonitorSuffix : "");
  }
  return {};
}

PipeWireTarget TargetOf(TStreamKind Kind, const std::string &Device) {
  // For recording, "speakers.monitor" becomes "speakers" with the flag true; for playback the same
  // name stays whole with the flag false.
  if (Kind == TStreamKind::Recording && EndsWith(Device, MonitorSuffix))
    return {Device.substr(0, Device.size() - std::string(MonitorSuffix).size()), true};
  return {Device, false};
}
