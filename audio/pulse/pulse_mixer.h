#pragma once
// The mixer on the desktop's sound server, as the program's tree of lines:
//   speakers  (destination)  the default sink's volume
//   recording (destination)  no multiplexer: the server records one source
//     line    (source)       the default source's volume, left and right
// The program's own playback stream has no line here: its volume belongs to
// the user, who may have set it in the desktop's sound settings.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/pulse/pulse_connection.h"

class PulseMixer final : public TAudioMixer {
public:
  // Without a connection the mixer makes one of its own.
  explicit PulseMixer(std::shared_ptr<PulseConnection> Connection = nullptr);
  ~PulseMixer() override;

  // Opens the mixer on the server. Without a server (none yet, or the one
  // met before is away), the mixer waits for one: OnReturned runs when it
  // answers.
  void Open() override;
  std::string Owner() const override { return "pulse " + Connection_->ServerName(); }
  bool Waiting() const override { return Waiting_; }

  // The devices the tree stands for, as the server names them.
  std::string SinkName() const { return SinkName_; }
  std::string SourceName() const { return SourceName_; }

  // From the volume the server holds: read at opening, or as the server took
  // it (or, not answering, was sent it) at the last setting. Right after
  // SetAllChannels returns it answers for what was set; a change made by
  // another client since is seen at the next opening.
  std::optional<double> AppliedGain(const TAudioControl &Control, int Channel) const override;

protected:
  bool Apply(const TAudioControl &Control) override;
  // Writes the server's own channel volumes as they were found, so that the
  // end of the program leaves each channel exactly where it was, also those
  // above 100 % or between two steps of the program's scale.
  bool ApplyFound(const TAudioControl &Found) override;
  // A server that went away is connected to again, for a short while only:
  // the end of the program does not wait for a server that restarts slowly.
  bool ReachForRestore() override;
  std::string FoundText(const TAudioControl &Found) const override;

private:
  struct TBound {
    bool Sink = true;
    std::string Device;
    pa_channel_map Map{};
    // The device's volume as the server holds it, to the step: the server
    // keeps what it is sent, so the volume it took is the one it applies.
    pa_cvolume Held{};
  };
  // Sent: the server did not answer in time; the request stands and a
  // server that goes on takes it.
  enum class TSetting { Refused, Sent, Taken };
  // A volume taken, or sent and standing, becomes the Bound's Held one.
  TSetting SetVolume(TBound &Bound, const pa_cvolume &Volume);
  TSetting SendVolume(const TBound &Bound, const pa_cvolume &Volume);
  void ConnectionLost();
  void AwaitServer();
  bool ServerReturned();

  std::shared_ptr<PulseConnection> Connection_;
  std::vector<TBound> Bound_;  // by control Handle
  std::string SinkName_, SourceName_;
  // Set once a setting went unanswered: later ones are sent without waiting
  // (a stopped server must not hold the window up once per setting).
  bool Unanswered_ = false;
  // The server went away (or never answered): settings wait for its return.
  bool Waiting_ = false;
  // The remembered values are being put back (the program ends).
  bool Restoring_ = false;
};
