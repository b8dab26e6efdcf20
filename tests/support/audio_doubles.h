#pragma once
// Test doubles of the audio components: input buffers fed on demand, output
// buffers recorded, mixer calls recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_devices.h"

// The device choice of a fake stream: the devices offered are a list the
// test sets; a chosen device is there while it is on the list, and the
// stream then runs on it, else on "default".
template <typename Stream>
class FakeDeviceChoice : public Stream {
public:
  std::vector<TSoundDevice> Devices() override { return Offered_; }
  void ChooseDevice(const std::string &Name) override {
    const std::string before = Where();
    this->Chosen_ = Name;
    if (Where() != before)
      this->NotifyDeviceChanged();
  }
  std::string DirectedDevice() const override {
    for (const TSoundDevice &d : Offered_)
      if (!this->Chosen_.empty() && d.Name == this->Chosen_)
        return this->Chosen_;
    return {};
  }
  std::string DeviceInUse() const override {
    const std::string directed = DirectedDevice();
    return directed.empty() ? "default" : directed;
  }
  // A device plugged in or taken away: the stream follows as a real one does.
  void Offer(std::vector<TSoundDevice> Devices) {
    const std::string before = Where();
    Offered_ = std::move(Devices);
    if (Where() != before)
      this->NotifyDeviceChanged();
  }

private:
  std::string Where() const { return DirectedDevice() + "|" + DeviceInUse(); }
  std::vector<TSoundDevice> Offered_;
};

class FakeAudioIn : public FakeDeviceChoice<TAudioIn> {
public:
  bool Start() override;
  bool Active() const override { return Active_; }
  std::string ErrorText() const override { return Error; }

  // Delivers one filled buffer of interleaved 16-bit samples to
  // OnBufferFilled, as the device would; returns the handler's result.
  bool Deliver(const std::vector<int16_t> &Samples);

  // The device goes away under the running stream (OnLost; the input stays
  // open but delivers nothing), and comes back (OnRestored). Restore also
  // reports a device that appears under a stream that started without one.
  void Lose();
  void Restore();
  bool Lost() const { return Lost_; }
  bool Waiting() const override { return Lost_; }
  bool ThroughSoundServer() const override { return OnServer; }
  // The server moves the recording (OnMoved with Device).
  void Move(const std::string &Device) {
    if (OnMoved)
      OnMoved(Device);
  }

  bool OnServer = true;
  bool FailStart = false;
  int StartCalls = 0;
  std::string Error;

private:
  bool Active_ = false;
  bool Lost_ = false;
  int KeptOut_ = 0;
};

class FakeAudioOut : public FakeDeviceChoice<TAudioOut> {
public:
  bool Start() override;
  bool Active() const override { return Active_; }
  std::string ErrorText() const override { return Error; }
  int64_t FilledBuffers() const override { return Filled_; }

  // Plays one buffer: the next in ring order is refilled through
  // OnFillBuffer and recorded.
  void PlayOne();

  // As for the input: a lost output stays open and plays nothing; restored,
  // it goes on with the next buffer (FilledBuffers is not reset).
  void Lose();
  void Restore();
  bool Lost() const { return Lost_; }

  // Starts that fail before succeeding (a count).
  int FailStarts = 0;
  int StartCalls = 0;
  std::string Error;
  std::vector<std::vector<int16_t>> Played;  // every buffer filled, in order

private:
  bool Fill(std::vector<int16_t> &Buffer);
  bool Active_ = false;
  bool Lost_ = false;
  int64_t Filled_ = 0;
};

class FakeMixer : public TAudioMixer {
public:
  // A mixer laid out like a sound card's: speakers (wave-out, line, CD, mic)
  // and a wave-in destination with a multiplexer (telephone, CD, aux, mic, line).
  static std::vector<TDestination> TypicalCard();

  void Open() override;

  std::vector<TDestination> Layout = TypicalCard();
  std::string OpenError;  // thrown by Open when not empty
  // The mixer's server is away (between OnLost and OnReturned).
  bool Away = false;
  bool Waiting() const override { return Away; }
  // Handles whose values the device refuses.
  std::vector<int32_t> Refusing;

  struct Call {
    std::string Control;  // "<line name>/<control name>"
    std::vector<int32_t> Values;
  };
  std::vector<Call> Calls;
  // InputDevice and OutputDevice at each Open, as "input|output".
  std::vector<std::string> OpenedOn;
  // Receives Calls when the mixer is destroyed with its window, so that the
  // program's last calls can be checked after its end.
  std::vector<Call> *CallsAtEnd = nullptr;
  ~FakeMixer() override;

protected:
  bool Apply(const TAudioControl &Control) override;
};

AudioDevices MakeFakeDevices(FakeAudioIn **In = nullptr, FakeAudioOut **Out = nullptr,
                             FakeMixer **Mixer = nullptr);
