#pragma once
// Where an ALSA stream's devices live, as the stream lifecycle sees it: no
// server to reach or wait for, a lost stream tried again every two seconds
// (StreamRevival), and a chosen PCM that is missing looked for at the same
// pace, by opening it: ALSA tells of no PCM that comes or goes.

#include <QTimer>
#include <functional>
#include <string>

#include "audio/alsa/stream_revival.h"
#include "audio/stream_host.h"

class AlsaCardHost final : public TStreamHost {
public:
  // Opens tells whether the named PCM is there: it opens now, or the stream
  // already runs on it.
  AlsaCardHost(TStreamKind Kind, std::function<bool(const std::string &Name)> Opens);

  bool Reach() override { return true; }
  bool Ready() override { return true; }
  std::string ErrorText() override { return {}; }
  bool WaitsForServer() const override { return false; }

  std::vector<TSoundDevice> Devices(TStreamKind Kind) override;
  bool DevicePresent(TStreamKind, const std::string &Name) override { return Opens_(Name); }

  void AwaitReturn(const void *, std::function<bool()> Reopen) override {
    Reopen_ = std::move(Reopen);
  }
  void CancelAwait(const void *) override {
    Revival_.Cancel();
    Reopen_ = nullptr;
  }
  void ReportStreamLoss(TStreamKind, const std::string &Reason) override {
    Revival_.StreamLost(Reason);
  }
  void ReportWaitingForServer() override {}

  void WatchDevices(const void *, std::function<void()> Changed) override {
    Changed_ = std::move(Changed);
  }
  void UnwatchDevices(const void *) override;
  // Whether the stream runs elsewhere than on the chosen PCM: the watch then
  // looks for it every two seconds.
  void LookForChosen(bool Missing);

private:
  std::function<bool(const std::string &)> Opens_;
  std::function<bool()> Reopen_;
  StreamRevival Revival_;
  std::function<void()> Changed_;
  QTimer ChosenReturn_;
};
