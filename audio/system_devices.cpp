// Placeholder until the PortAudio and ALSA components land.
#include <stdexcept>

#include "audio/audio_devices.h"

namespace {
class NoAudioIn : public TAudioIn {
public:
  bool Start() override { return false; }
  bool Active() const override { return false; }
  std::string ErrorText() const override { return "no device"; }
};
class NoAudioOut : public TAudioOut {
public:
  bool Start() override { return false; }
  bool Active() const override { return false; }
  std::string ErrorText() const override { return "no device"; }
  int64_t FilledBuffers() const override { return 0; }
};
class NoMixer : public TAudioMixer {
public:
  void Open() override { throw std::runtime_error("No mixer device present in this system."); }
protected:
  bool Apply(const TAudioControl &) override { return false; }
};
}  // namespace

AudioDevices MakeSystemAudioDevices() {
  return {std::make_unique<NoAudioIn>(), std::make_unique<NoAudioOut>(), std::make_unique<NoMixer>()};
}
