#pragma once
// Remote control's view of the instrument: the readings from the process
// state, the generator and the sweep through the instrument's positions,
// sweep entries and sweep commands, so that a remote command acts exactly as
// the user's action and every read-out of a window follows.

#include <QObject>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/sound_time.h"
#include "remote/remote_instrument.h"

class TInstrument;

class InstrumentRemote : public RemoteInstrument {
public:
  explicit InstrumentRemote(TInstrument &Instrument);

  // A recorded buffer has been measured (Span: when it was at the input, if
  // known): its readings go to the requests waiting for it, after the
  // measurement pass has ended.
  void BufferMeasured(const TSoundSpan &Span);

  std::string Version() const override;
  RemoteReading LatestReading() const override;
  void RequestNextReading(std::function<void(const RemoteReading &)> Deliver) override;

  int32_t Frequency() const override;
  RemoteRange FrequencyRange() const override;
  void SetFrequency(int32_t Hertz) override;

  int32_t AmplitudePosition() const override;
  RemoteRange AmplitudeRange() const override;
  void SetAmplitudePosition(int32_t Position) override;
  double OutputVoltsAt(int32_t Position) const override;

  RemoteSweepSettings SweepSettings() const override;
  void SetSweepSettings(const RemoteSweepSettings &Settings) override;
  std::optional<std::string> StartSweep() override;
  void AbortSweep() override;
  bool SweepRunning() const override;
  std::optional<int32_t> SweepBeyondOutputLimit() const override;
  std::vector<RemoteSweepPoint> SweepPoints() const override;

  void ResetGenerator() override;

private:
  struct Request {
    std::function<void(const RemoteReading &)> Deliver;
    int64_t AskedNs = 0;
    // Without the buffer's time: measured buffers still to let pass.
    int BuffersToPass = 0;
  };

  TInstrument &Instrument_;
  std::vector<Request> Requests_;
  // The deliveries are queued on it, so none is left after the adapter.
  QObject Deliveries_;
};
