#pragma once
// An instrument for the server's tests: settable readings, the sliders as
// plain numbers, and readings for the next buffer delivered when the test
// says so (or at once, from the event loop).

#include <QTimer>

#include "generator/amplitude_readout.h"
#include "remote/remote_instrument.h"

class FakeRemoteInstrument : public RemoteInstrument {
public:
  RemoteReading Latest{0.5, 0.25, std::nullopt};
  RemoteReading Next{0.190512, 0.127034,
                     PhasorReading{1000.0, MeasuredValue{0.19, 0.0002},
                                   MeasuredValue{0.127, 0.0001}, MeasuredValue{-30.0, 0.05}}};
  // Deliver requested readings from the event loop by themselves.
  bool DeliverByItself = true;
  std::vector<std::function<void(const RemoteReading &)>> Requests;

  int32_t FrequencyHz = 50;
  int32_t Position = 30;
  RemoteSweepSettings Sweep{100, 200, 10, 1};
  bool Running = false;
  std::optional<int32_t> Beyond;
  std::vector<RemoteSweepPoint> Points;
  int Resets = 0;

  std::string Version() const override { return "9.8.7"; }
  RemoteReading LatestReading() const override { return Latest; }
  void RequestNextReading(std::function<void(const RemoteReading &)> Deliver) override {
    if (!DeliverByItself) {
      Requests.push_back(std::move(Deliver));
      return;
    }
    const RemoteReading reading = Next;
    QTimer::singleShot(0, [Deliver, reading] { Deliver(reading); });
  }
  void DeliverRequests() {
    auto requests = std::move(Requests);
    Requests.clear();
    for (auto &deliver : requests)
      deliver(Next);
  }
  int32_t Frequency() const override { return FrequencyHz; }
  // An output at 22050 frames a second.
  static constexpr int32_t LimitHz = 9922;
  RemoteRange FrequencyRange() const override { return {10, LimitHz}; }
  void SetFrequency(int32_t Hertz) override { FrequencyHz = Hertz; }
  int32_t AmplitudePosition() const override { return Position; }
  RemoteRange AmplitudeRange() const override { return {0, 327}; }
  void SetAmplitudePosition(int32_t NewPosition) override { Position = NewPosition; }
  // The read-out's value before its rounding, uncalibrated.
  double OutputVoltsAt(int32_t At) const override {
    return OutputVolts(At * 100, 1.0);
  }
  RemoteSweepSettings SweepSettings() const override { return Sweep; }
  void SetSweepSettings(const RemoteSweepSettings &Settings) override { Sweep = Settings; }
  std::optional<std::string> StartSweep() override {
    if (Sweep.StartHz > 1'000'000)
      return "too high";
    Running = true;
    // Its steps only rise: a stop beyond the limit (or a start there) passes it.
    Beyond = std::max(Sweep.StartHz, Sweep.StopHz) > LimitHz ? std::optional(LimitHz) : std::nullopt;
    return std::nullopt;
  }
  void AbortSweep() override { Running = false; }
  bool SweepRunning() const override { return Running; }
  std::optional<int32_t> SweepBeyondOutputLimit() const override { return Beyond; }
  std::vector<RemoteSweepPoint> SweepPoints() const override { return Points; }
  void ResetGenerator() override {
    ++Resets;
    FrequencyHz = 50;
    Position = 30;
    Running = false;
  }
};
