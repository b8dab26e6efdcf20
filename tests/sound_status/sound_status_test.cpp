// The buffer watchdog's timing and the no-sound sign's choice of text.

#include <gtest/gtest.h>

#include "sound_status/buffer_watchdog.h"
#include "sound_status/sound_sign.h"

// Drives the watchdog with hand-given millisecond times, so nothing really waits, and compares the
// sign's texts for sets of state flags. In the first test Arm or Fed sets a deadline, Check
// reports when it is reached and Fed ends the stall; the steps share one watchdog, so their order
// matters.
TEST(BufferWatchdog, AStallIsCalledOnceAfterFivePeriodsAndEndsWithTheNextBuffer) {
  // The input's buffer: 8000 stereo frames at 44100 frames/s.
  const double period = BufferWatchdog::PeriodOf(32000, 2, 44100);
  // 32000 bytes / (2 channels * 2 bytes) = 8000 frames, and 8000 / 44100 s = 181.4 ms; five
  // periods are 907.03 ms, for which the limit is 908.
  EXPECT_NEAR(period, 181.4, 0.1);
  BufferWatchdog w(period);
  EXPECT_EQ(w.LimitMs(), 908);

  EXPECT_FALSE(w.Check(100000)) << "not armed: nothing to watch";
  EXPECT_EQ(w.DueMs(), -1);
  w.Arm(1000);
  EXPECT_EQ(w.DueMs(), 1908);
  EXPECT_FALSE(w.Check(1907));
  EXPECT_FALSE(w.Fed(1500)) << "a buffer in time ends no stall";
  EXPECT_FALSE(w.Check(2407)) << "the wait starts again at each buffer";
  // The buffer at 1500 moved the deadline from 1908 to 1500 + 908 = 2408, and reaching the
  // deadline exactly already counts as a stall.
  EXPECT_TRUE(w.Check(2408));
  EXPECT_TRUE(w.Stalled());
  EXPECT_FALSE(w.Check(9000)) << "told once per stall";
  EXPECT_EQ(w.DueMs(), -1);
  EXPECT_TRUE(w.Fed(9100)) << "the first buffer ends the stall";
  EXPECT_FALSE(w.Stalled());
  EXPECT_EQ(w.DueMs(), 10008);

  // A lost stream is not a stalled one; a buffer arms a disarmed watchdog.
  EXPECT_TRUE(w.Check(20000));
  w.Disarm();
  EXPECT_FALSE(w.Stalled());
  EXPECT_FALSE(w.Check(90000));
  // Disarm has cleared the stall, so this buffer has none to end, though it arms the watchdog
  // again.
  EXPECT_FALSE(w.Fed(90000));
  EXPECT_TRUE(w.Armed());
}

TEST(SoundSign, TheMostUrgentStateSpeaksAndAllIsWellSaysNothing) {
  struct Case {
    SoundState State;
    const char *Text;
  };
  SoundState stalledAndMoved;
  stalledAndMoved.InputStalled = true;
  stalledAndMoved.MovedTo = "Monitor of Output";
  SoundState moved;
  moved.MovedTo = "Monitor of Output";
  // Two conditions at once pin their precedence: the move is told before the stalled output.
  moved.OutputStalled = true;
  SoundState server;
  server.ServerAwaited = true;
  server.InputStalled = true;
  SoundState device;
  device.DeviceAwaited = true;
  SoundState missing;
  missing.InputMissing = true;
  SoundState output;
  output.OutputStalled = true;
  SoundState mixer;
  mixer.MixerUnrouted = true;
  mixer.InputFallback = "Built-in Audio";
  SoundState mixerAndServer;
  mixerAndServer.MixerUnrouted = true;
  mixerAndServer.ServerAwaited = true;
  const Case cases[] = {
      {SoundState{}, ""},
      {server, "bez zvuku: čekám na zvukový server"},
      {device, "bez zvuku: čekám na zvukové zařízení"},
      {missing, "bez zvuku: vstup nelze otevřít"},
      {stalledAndMoved, "bez zvuku: ze vstupu nepřichází zvuk"},
      {moved, "měří se jiný vstup: Monitor of Output"},
      {output, "generátor nehraje: výstup nebere zvuk"},
      {mixer, "bez mixéru: úrovně vstupu nejsou nastaveny"},
      {mixerAndServer, "bez zvuku: čekám na zvukový server"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(SoundSignText(c.State), c.Text);
}
