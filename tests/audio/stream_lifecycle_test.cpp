#include "audio/stream_lifecycle.h"

#include <gtest/gtest.h>

#include <set>

#include "audio/stream_component.h"

namespace {

// A host whose server comes and goes at the test's word, and whose retries
// run when the test says.
class FakeHost : public TStreamHost {
public:
  bool Up = true;
  bool WaitForIt = false;
  std::set<std::string> Present;
  int LossesReported = 0;
  int WaitsReported = 0;
  std::function<bool()> PendingReopen;
  std::function<void()> DevicesChanged;

  bool Reach() override { return Up; }
  bool Ready() override { return Up; }
  std::string ErrorText() override { return "no server"; }
  bool WaitsForServer() const override { return WaitForIt; }
  std::vector<TSoundDevice> Devices(TStreamKind) override { return {}; }
  bool DevicePresent(TStreamKind, const std::string &Name) override {
    return Up && Present.count(Name) > 0;
  }
  void AwaitReturn(const void *, std::function<bool()> Reopen) override {
    PendingReopen = std::move(Reopen);
  }
  void CancelAwait(const void *) override { PendingReopen = nullptr; }
  void ReportStreamLoss(TStreamKind, const std::string &) override { ++LossesReported; }
  void ReportWaitingForServer() override { ++WaitsReported; }
  void WatchDevices(const void *, std::function<void()> Changed) override {
    DevicesChanged = std::move(Changed);
  }
  void UnwatchDevices(const void *) override { DevicesChanged = nullptr; }

  // What the retry timer does: the waiting reopen runs until it succeeds.
  void Retry() {
    if (PendingReopen && PendingReopen())
      PendingReopen = nullptr;
  }
  // A device came or went.
  void Change(const std::string &Device, bool There) {
    if (There)
      Present.insert(Device);
    else
      Present.erase(Device);
    if (DevicesChanged)
      DevicesChanged();
  }
};

// A recording component whose stream opens wherever the host has the device.
class FakeStream final : public TStreamComponent<TAudioIn> {
public:
  explicit FakeStream(std::shared_ptr<FakeHost> Host)
      : TStreamComponent(TStreamKind::Recording, Host), Host_(*Host) {
    OnLost = [this] { ++Lost; };
    OnRestored = [this] { ++Restored; };
    OnDeviceChanged = [this] { ++DeviceChanges; };
  }
  ~FakeStream() override { Life_.Shut(); }

  bool Start() override {
    TRingShape shape;
    return Life_.Prepare(shape) && Life_.OpenFirst() && Life_.Launch();
  }
  // The library reports the stream failed and the component's thread hears
  // of it.
  void Break(bool Gone = true) {
    Gone_ = Gone;
    Life_.NoteStreamFailed();
    Life_.TakeFailure();
  }

  int Lost = 0, Restored = 0, DeviceChanges = 0;

private:
  bool OpenStream(const std::string &Device, std::string &Error,
                  std::chrono::milliseconds) override {
    if (!Host_.Up || (!Device.empty() && !Host_.Present.count(Device))) {
      Error = "refused";
      return false;
    }
    Open_ = true;
    Gone_ = false;
    Device_ = Device.empty() ? "builtin" : Device;
    return true;
  }
  void CloseStream() override { Open_ = false; }
  bool StreamOpen() const override { return Open_; }
  bool StreamGone() override { return Gone_; }
  std::string StreamDevice() override { return Device_; }

  FakeHost &Host_;
  bool Open_ = false, Gone_ = false;
  std::string Device_;
};

struct Fixture {
  std::shared_ptr<FakeHost> Host = std::make_shared<FakeHost>();
  FakeStream Stream{Host};
};

TEST(StreamLifecycle, LostStreamWaitsAndComesBackOnceTheServerAnswers) {
  Fixture f;
  ASSERT_TRUE(f.Stream.Start());
  EXPECT_EQ(f.Stream.DeviceInUse(), "builtin");

  f.Host->Up = false;
  f.Stream.Break();
  EXPECT_EQ(f.Stream.Lost, 1);
  EXPECT_EQ(f.Host->LossesReported, 1);
  EXPECT_TRUE(f.Stream.Waiting());
  EXPECT_TRUE(f.Stream.Active()) << "a lost stream keeps its component open";
  EXPECT_EQ(f.Stream.DeviceInUse(), "") << "it runs on no device";
  EXPECT_FALSE(f.Stream.Start());
  EXPECT_EQ(f.Stream.ErrorText(), "Wave Input device is already open");

  f.Host->Retry();
  EXPECT_TRUE(f.Stream.Waiting()) << "no server yet: the reopen fails and waits on";
  EXPECT_EQ(f.Stream.Restored, 0);

  f.Host->Up = true;
  f.Host->Retry();
  EXPECT_FALSE(f.Stream.Waiting());
  EXPECT_EQ(f.Stream.Restored, 1);
  EXPECT_EQ(f.Stream.Lost, 1);
  EXPECT_EQ(f.Stream.DeviceInUse(), "builtin");
  EXPECT_EQ(f.Host->PendingReopen, nullptr) << "nothing waits once back";
}

// A failure told by the library counts only once the stream is really
// gone; a move that finds neither the chosen nor the default device loses
// the stream like a failure.
TEST(StreamLifecycle, LosesOnlyAStreamThatIsGone) {
  Fixture f;
  f.Host->Present = {"usb"};
  f.Stream.ChooseDevice("usb");
  ASSERT_TRUE(f.Stream.Start());
  f.Stream.Break(false);
  EXPECT_EQ(f.Stream.Lost, 0);
  EXPECT_FALSE(f.Stream.Waiting());

  f.Host->Up = false;
  f.Host->Change("usb", false);
  EXPECT_EQ(f.Stream.Lost, 1);
  EXPECT_TRUE(f.Stream.Waiting());
  EXPECT_EQ(f.Stream.DeviceInUse(), "");
}

// The chosen device goes and comes back while the stream runs: it moves to
// the default device and back, and the owner hears of each move.
TEST(StreamLifecycle, FollowsTheChosenDeviceAwayAndBack) {
  Fixture f;
  f.Host->Present = {"usb"};
  f.Stream.ChooseDevice("usb");
  ASSERT_TRUE(f.Stream.Start());

  struct Step {
    const char *What;
    std::function<void()> Do;
    std::string Directed, InUse;
    int Changes;  // device changes told so far
  };
  const Step steps[] = {
      {"started", [] {}, "usb", "usb", 0},
      {"unplugged", [&] { f.Host->Change("usb", false); }, "", "builtin", 1},
      {"another device", [&] { f.Host->Change("hdmi", true); }, "", "builtin", 1},
      {"plugged back", [&] { f.Host->Change("usb", true); }, "usb", "usb", 2},
      {"default chosen", [&] { f.Stream.ChooseDevice(""); }, "", "builtin", 3},
      {"chosen again", [&] { f.Stream.ChooseDevice("hdmi"); }, "hdmi", "hdmi", 4},
  };
  for (const Step &step : steps) {
    step.Do();
    EXPECT_EQ(f.Stream.DirectedDevice(), step.Directed) << step.What;
    EXPECT_EQ(f.Stream.DeviceInUse(), step.InUse) << step.What;
    EXPECT_EQ(f.Stream.DeviceChanges, step.Changes) << step.What;
  }
  EXPECT_EQ(f.Stream.Lost, 0);
}

TEST(StreamLifecycle, ReopensWhereTheChoiceStandsWhenTheServerReturns) {
  Fixture f;
  f.Host->Present = {"usb"};
  f.Stream.ChooseDevice("usb");
  ASSERT_TRUE(f.Stream.Start());
  f.Host->Up = false;
  f.Stream.Break();
  // Chosen elsewhere while waiting: the reopen goes there.
  f.Host->Present.insert("hdmi");
  f.Stream.ChooseDevice("hdmi");
  EXPECT_TRUE(f.Stream.Waiting());
  f.Host->Up = true;
  f.Host->Retry();
  EXPECT_EQ(f.Stream.DeviceInUse(), "hdmi");
  EXPECT_EQ(f.Stream.DirectedDevice(), "hdmi");
}

TEST(StreamLifecycle, StartBeforeTheServerWaitsForItWithoutALoss) {
  Fixture f;
  f.Host->Up = false;
  EXPECT_FALSE(f.Stream.Start()) << "a host that is not waited for refuses the start";
  EXPECT_EQ(f.Stream.ErrorText(), "Error starting wave record: no server");
  EXPECT_FALSE(f.Stream.Active());

  f.Host->WaitForIt = true;
  ASSERT_TRUE(f.Stream.Start());
  EXPECT_TRUE(f.Stream.Waiting());
  EXPECT_EQ(f.Host->WaitsReported, 1);
  EXPECT_EQ(f.Stream.Lost, 0);
  f.Host->Up = true;
  f.Host->Retry();
  EXPECT_EQ(f.Stream.Restored, 1);
  EXPECT_EQ(f.Stream.DeviceInUse(), "builtin");
}

// Closed while it waits, the component neither waits on nor watches; a
// server that returns later reopens nothing.
TEST(StreamLifecycle, ClosingWhileWaitingEndsTheWait) {
  auto host = std::make_shared<FakeHost>();
  {
    FakeStream stream(host);
    ASSERT_TRUE(stream.Start());
    host->Up = false;
    stream.Break();
    ASSERT_NE(host->PendingReopen, nullptr);
  }
  EXPECT_EQ(host->PendingReopen, nullptr);
  EXPECT_EQ(host->DevicesChanged, nullptr);
}

}  // namespace
