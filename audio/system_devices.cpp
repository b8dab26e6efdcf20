// The real components, chosen here and nowhere else:
//   a PipeWire daemon answers  -> native PipeWire streams (unless its graph
//                                 has no sound device and a pulse server
//                                 answers: see sound_path_choice.h);
//   else a pulse server answers -> the streams through libpulse;
//   else a card is there        -> ALSA's default devices;
//   else the program most likely started before the desktop's sound server:
//   the libpulse streams wait for it. They meet either server, PulseAudio or
//   PipeWire's pulse service, whichever comes.
// The mixer stays on libpulse (PipeWire's pulse service on a PipeWire
// desktop): it speaks a few times a minute at most, and one mixer for both
// servers is simpler than a second one for a cost that is nil.
#include <chrono>

#include "audio/alsa/alsa_device_probe.h"
#include "audio/alsa/alsa_mixer.h"
#include "audio/alsa/alsa_pcm_in.h"
#include "audio/alsa/alsa_pcm_out.h"
#include "audio/audio_devices.h"
#include "audio/pipewire/pipewire_connection.h"
#include "audio/pipewire/pipewire_in.h"
#include "audio/pipewire/pipewire_out.h"
#include "audio/pulse/pulse_connection.h"
#include "audio/pulse/pulse_in.h"
#include "audio/pulse/pulse_mixer.h"
#include "audio/pulse/pulse_out.h"
#include "audio/server_loss_notice.h"
#include "audio/sound_path_choice.h"

namespace {
// A local server answers in milliseconds and a missing one is refused at
// once; the bound only matters for a server that hangs.
constexpr std::chrono::milliseconds AnswerLimit{1000};
}  // namespace

AudioDevices MakeSystemAudioDevices() {
  auto pulse = std::make_shared<PulseConnection>();
  auto pipewire = std::make_shared<PipeWireConnection>();
  // The mixer's pulse connection and the streams' daemon go together on a
  // PipeWire desktop: one line tells of both.
  auto lossNotice = std::make_shared<TServerLossNotice>();
  pulse->ShareLossNotice(lossNotice);
  pipewire->ShareLossNotice(lossNotice);
  TSoundPathFindings found;
  found.PipeWireAnswers = pipewire->Connect(AnswerLimit);
  found.PipeWireHasSoundDevices = found.PipeWireAnswers &&
                                  (!pipewire->Devices(TStreamKind::Playback).empty() ||
                                   !pipewire->Devices(TStreamKind::Recording).empty());
  found.PulseAnswers = pulse->Connect(AnswerLimit);
  if (!found.PipeWireAnswers && !found.PulseAnswers)
    found.AlsaCardPresent = AlsaDefaultCapturePresent();
  const TSoundPath path = ChooseSoundPath(found);
  if (path == TSoundPath::Alsa)
    return {std::make_unique<AlsaPcmIn>(), std::make_unique<AlsaPcmOut>(),
            std::make_unique<AlsaMixer>()};
  // The mixer waits for its server like the streams do.
  if (!found.PulseAnswers)
    pulse->WaitForServer();
  if (path == TSoundPath::PipeWire) {
    // A daemon that goes away before the streams start is waited for.
    pipewire->WaitForServer();
    return {std::make_unique<PipeWireIn>(pipewire), std::make_unique<PipeWireOut>(pipewire),
            std::make_unique<PulseMixer>(pulse)};
  }
  return {std::make_unique<PulseIn>(pulse), std::make_unique<PulseOut>(pulse),
          std::make_unique<PulseMixer>(pulse)};
}
