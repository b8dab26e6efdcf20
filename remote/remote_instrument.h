#pragma once
// What a remote client may see and do of the instrument: the readings, the
// generator and the sweep. The instrument (today the window, later its core)
// implements it; the SCPI server is one more user of it, next to the window.
//
// Every call comes on the thread that runs the server, and every change is to
// act exactly as if the user had made it: a new frequency moves the slider and
// updates every read-out.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "measure/phasor_reading.h"

// The readings of one recorded buffer, before any read-out's rounding.
struct RemoteReading {
  double Volts = 0.0;    // the voltmeter's reading (VoltageValue / 1000)
  double Amperes = 0.0;  // the ammeter's reading (CurrentValue / 1000)
  // The fundamental's phasors of the same buffer; none where the buffer gave
  // none (no tone to find, say).
  std::optional<PhasorReading> Phasor;
};

// An inclusive range of whole slider positions or hertz.
struct RemoteRange {
  int32_t Min = 0;
  int32_t Max = 0;
  bool Holds(int64_t Value) const { return Value >= Min && Value <= Max; }
};

// The numbers the next start of the sweep uses (the editor row's four boxes).
struct RemoteSweepSettings {
  int32_t StartHz = 0;
  int32_t StopHz = 0;
  int32_t StepHz = 0;
  int32_t DwellSeconds = 0;  // time between steps
};

// One measured step of the running or the last sweep.
struct RemoteSweepPoint {
  int32_t FrequencyHz = 0;
  // None where the step's buffers gave no reading of that channel.
  std::optional<double> Volts;
  std::optional<double> Amperes;
  std::optional<double> Ohms;  // |Z| = U / I; none without a current
};

class RemoteInstrument {
public:
  virtual ~RemoteInstrument() = default;

  // The program's version, e.g. "1.0.0" (the last field of *IDN?).
  virtual std::string Version() const = 0;

  // The readings of the latest complete buffer, without waiting.
  virtual RemoteReading LatestReading() const = 0;
  // Asks for the readings of the next complete buffer: Deliver is called once
  // with them, when that buffer has been measured (a buffer already being
  // recorded when the request comes does not count: it may hold sound from
  // before a change the client just made). Deliver may be called from inside
  // this call or later, on the same thread; it may be dropped unanswered when
  // no buffer ever comes (the server gives up waiting by itself).
  virtual void RequestNextReading(std::function<void(const RemoteReading &)> Deliver) = 0;

  // The generator's frequency in hertz (ToneFrequency), what the output
  // plays. A client may set any whole number within FrequencyRange(): 10 Hz
  // up to the output's limit (generator/output_limit.h).
  virtual int32_t Frequency() const = 0;
  virtual RemoteRange FrequencyRange() const = 0;
  // Plays Hertz (within the range): the frequency slider moves as near as it
  // reaches, as if the user moved it, and every read-out shows Hertz.
  virtual void SetFrequency(int32_t Hertz) = 0;

  // The amplitude slider: its position (0..327) and range.
  virtual int32_t AmplitudePosition() const = 0;
  virtual RemoteRange AmplitudeRange() const = 0;
  // As if the user moved the amplitude slider to Position (within the range).
  virtual void SetAmplitudePosition(int32_t Position) = 0;
  // The output voltage in volts for the slider at Position: the value the
  // generator's digital read-out shows, before its rounding to 20 mV (the
  // user's calibration included).
  virtual double OutputVoltsAt(int32_t Position) const = 0;

  // The sweep: its settings, start, stop, state and the points so far.
  virtual RemoteSweepSettings SweepSettings() const = 0;
  virtual void SetSweepSettings(const RemoteSweepSettings &Settings) = 0;
  // Starts a sweep with the settings as the start button does (out-of-bound
  // values corrected the same way). Returns why not when refused, with
  // nothing changed.
  virtual std::optional<std::string> StartSweep() = 0;
  // Stops a running sweep; the generator keeps the frequency it has.
  virtual void AbortSweep() = 0;
  virtual bool SweepRunning() const = 0;
  // The output's limit in hertz when the sweep started last has steps above
  // it, which the output does not play; none when all its steps play.
  virtual std::optional<int32_t> SweepBeyondOutputLimit() const = 0;
  // The measured points of the running sweep, or of the last one, in order.
  virtual std::vector<RemoteSweepPoint> SweepPoints() const = 0;

  // The generator's start values: 50 Hz, amplitude position 30, sweep
  // stopped.
  virtual void ResetGenerator() = 0;
};
