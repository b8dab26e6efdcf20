/*
 * Asks the server for its sources or sinks and waits for the answer, turning libpulse's callbacks
 * into a plain return value. Ask sends the request and sleeps in WaitLocked while Listed, on the
 * event thread, collects devices and finally wakes it. No connection, a refused request and a
 * timeout all give an empty list.
 */
#include "audio/pulse/pulse_devices.h"

#include <chrono>
#include <type_traits>

namespace {

using namespace std::chrono_literals;
// Bounds how long the calling thread can be held up by one question.
constexpr auto AnswerTimeout = 1000ms;

struct TListAnswer {
  PulseConnection *Connection = nullptr;
  bool Done = false;
  std::vector<TSoundDevice> Devices;
};

// Called once for each device with End zero, then once with End nonzero, for the end of the list
// or an error such as an unknown name. The strings last only for the call, so they are copied.
template <typename Info>
void Listed(pa_context *, const Info *Device, int End, void *Answer) {
  auto *answer = static_cast<TListAnswer *>(Answer);
  if (End) {
    answer->Done = true;
    answer->Connection->Wake();
    return;
  }
  if (!Device)
    return;
  TSoundDevice device;
  device.Name = Device->name ? Device->name : "";
  device.Description = Device->description ? Device->description : device.Name;
  // Only pa_source_info has this field, so the test must be made at compile time for the sink
  // version to build.
  if constexpr (std::is_same_v<Info, pa_source_info>)
    device.Monitor = Device->monitor_of_sink != PA_INVALID_INDEX;
  answer->Devices.push_back(std::move(device));
}

// Lock held. Asks for one device by name, or for all when Name is null.
std::vector<TSoundDevice> Ask(PulseConnection &Connection, TStreamKind Kind, const char *Name) {
  pa_context *context = Connection.Context();
  if (!context || pa_context_get_state(context) != PA_CONTEXT_READY)
    return {};
  TListAnswer answer;
  answer.Connection = &Connection;
  pa_operation *operation = nullptr;
  if (Kind == TStreamKind::Recording)
    operation = Name ? pa_context_get_source_info_by_name(context, Name, &Listed<pa_source_info>, &answer)
                     : pa_context_get_source_info_list(context, &Listed<pa_source_info>, &answer);
  else
    operation = Name ? pa_context_get_sink_info_by_name(context, Name, &Listed<pa_sink_info>, &answer)
                     : pa_context_get_sink_info_list(context, &Listed<pa_sink_info>, &answer);
  if (!operation)
    return {};
  // The lock has been held since the request, so Listed cannot run before this wait releases it.
  Connection.WaitLocked([&answer] { return answer.Done; }, AnswerTimeout);
  // A late answer must not reach this ended frame.
  if (!answer.Done)
    pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return answer.Done ? answer.Devices : std::vector<TSoundDevice>{};
}

}  // namespace

std::vector<TSoundDevice> PulseDevices(PulseConnection &Connection, TStreamKind Kind) {
  PulseConnection::Lock lock(Connection);
  return Ask(Connection, Kind, nullptr);
}

// A device counts as absent also when the server is not connected or does not answer in time.
bool PulseDevicePresent(PulseConnection &Connection, TStreamKind Kind, const std::string &Name) {
  if (Name.empty())
    return false;
  PulseConnection::Lock lock(Connection);
  return !Ask(Connection, Kind, Name.c_str()).empty();
}
