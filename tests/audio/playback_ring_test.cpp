// The playback buffers' rotation, drained as the audio thread drains it.
#include <gtest/gtest.h>

#include "audio/playback_ring.h"

namespace {

// Plays both sides of a PlaybackRing: a test fills and queues buffers as the program does, then
// draws frames with Read or Take and collects the finished buffers. Each buffer holds one constant
// value, so the output shows which buffer a sample came from. Read fills up with silence and
// counts a gap when sound runs out; Take does neither. Both advance the same position in the
// queue.
void FillWith(PlaybackRing &Ring, int Index, int16_t Value) {
  // BufferBytes counts bytes and Data points to 16-bit samples, hence the half: 4 stereo frames
  // are 16 bytes or 8 samples.
  std::fill(Ring.Data(Index), Ring.Data(Index) + Ring.BufferBytes() / 2, Value);
}

std::vector<int16_t> Play(PlaybackRing &Ring, size_t Frames, int *Finished = nullptr,
                          int Channels = 1) {
  // Starts at -1, which no test queues, so a sample that Read left unwritten differs from silence,
  // which is 0.
  std::vector<int16_t> out(Frames * Channels, -1);
  const int finished = Ring.Read(out.data(), Frames);
  if (Finished)
    *Finished = finished;
  return out;
}

TEST(PlaybackRing, PlaysQueuedBuffersInOrderAndHandsThemBackAsTheyFinish) {
  PlaybackRing ring(3, 4, 1);
  for (int i = 0; i < 3; ++i) {
    FillWith(ring, i, static_cast<int16_t>(10 + i));
    ring.Queue(i, ring.BufferBytes());
  }
  int finished = 0;
  EXPECT_EQ(Play(ring, 6, &finished), (std::vector<int16_t>{10, 10, 10, 10, 11, 11}));
  // Six frames use up buffer 0 and half of buffer 1, so one buffer is finished.
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(ring.TakeFinished(), 0);
  EXPECT_EQ(ring.TakeFinished(), -1);
  EXPECT_EQ(Play(ring, 6, &finished), (std::vector<int16_t>{11, 11, 12, 12, 12, 12}));
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(ring.TakeFinished(), 1);
  EXPECT_EQ(ring.TakeFinished(), 2);
  EXPECT_EQ(ring.Gaps(), 0);
}

TEST(PlaybackRing, RunningDryPlaysSilenceCountsOneGapAndResumesWithTheNextRefill) {
  PlaybackRing ring(2, 4, 1);
  FillWith(ring, 0, 5);
  ring.Queue(0, ring.BufferBytes());
  EXPECT_EQ(Play(ring, 6), (std::vector<int16_t>{5, 5, 5, 5, 0, 0}));
  EXPECT_EQ(Play(ring, 3), (std::vector<int16_t>{0, 0, 0}));
  EXPECT_EQ(ring.Gaps(), 1) << "one gap, however many callbacks it lasts";

  FillWith(ring, 1, 6);
  ring.Queue(1, ring.BufferBytes());
  // Takes three of the four frames; the next read gets the last one and runs dry again, which
  // makes the second gap.
  EXPECT_EQ(Play(ring, 3), (std::vector<int16_t>{6, 6, 6}));
  EXPECT_EQ(Play(ring, 2), (std::vector<int16_t>{6, 0}));
  EXPECT_EQ(ring.Gaps(), 2);
}

TEST(PlaybackRing, TakeHandsOutOnlyQueuedSoundAndCountsNoGap) {
  PlaybackRing ring(2, 4, 2);
  FillWith(ring, 0, 5);
  ring.Queue(0, ring.BufferBytes());
  std::vector<int16_t> out(2 * 6, -1);
  int finished = -1;
  EXPECT_EQ(ring.Take(out.data(), 6, finished), 4u);
  EXPECT_EQ(finished, 1);
  // The two frames that Take could not fill keep their -1.
  EXPECT_EQ(out, (std::vector<int16_t>{5, 5, 5, 5, 5, 5, 5, 5, -1, -1, -1, -1}));
  EXPECT_EQ(ring.Take(out.data(), 6, finished), 0u);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(ring.Gaps(), 0);

  // The next refill goes on where the last one ended.
  FillWith(ring, 1, 6);
  ring.Queue(1, ring.BufferBytes());
  EXPECT_EQ(ring.Take(out.data(), 3, finished), 3u);
  // One frame of buffer 1 is left after the three taken, so Read adds a frame of silence, and it
  // is this read that counts the gap.
  EXPECT_EQ(Play(ring, 2, nullptr, 2), (std::vector<int16_t>{6, 6, 0, 0}));
  EXPECT_EQ(ring.Gaps(), 1);
}

TEST(PlaybackRing, QueuedLengthIsCutToTheBufferAndToWholeFrames) {
  struct Case {
    int32_t Bytes;
    size_t FramesPlayed;
  };
  // Stereo, 4 frames = 16 bytes per buffer.
  for (const Case &c : {Case{16, 4}, Case{100, 4}, Case{7, 1}, Case{0, 0}, Case{-5, 0}}) {
    PlaybackRing ring(1, 4, 2);
    FillWith(ring, 0, 3);
    ring.Queue(0, c.Bytes);
    // Six frames are more than a buffer holds, so the read always reaches its end.
    const std::vector<int16_t> out = Play(ring, 6, nullptr, 2);
    const size_t sound = std::count(out.begin(), out.end(), int16_t{3});
    EXPECT_EQ(sound, 2 * c.FramesPlayed) << c.Bytes << " bytes";
    // A buffer without any sound must come back too, or the program would never get it to refill.
    EXPECT_EQ(ring.TakeFinished(), 0) << c.Bytes << " bytes";
  }
}

}  // namespace

TEST(PlaybackRing, EachBufferIsToldWithItsNumberAndWhenItSoundsAsItBegins) {
  // 1000 frames/s, 4 frames a buffer: buffer 7 begins 2 frames into the
  // read, after buffer 6's last two frames, and sounds 2 ms after the read's
  // first frame.
  PlaybackRing ring(2, 4, 1, 1000);
  ring.Queue(0, ring.BufferBytes(), 6);
  ring.Queue(1, ring.BufferBytes(), 7);
  const int64_t ms = 1'000'000;
  std::vector<int16_t> out(2);
  // Reads two of buffer 6's four frames, so the next read, at 102 ms, begins in the middle of that
  // buffer.
  ring.Read(out.data(), 2, 100 * ms);
  out.resize(4);
  ring.Read(out.data(), 4, 102 * ms);
  TPlayedBuffer played;
  ASSERT_TRUE(ring.TakeStarted(played));
  EXPECT_EQ(played.Number, 6);
  EXPECT_EQ(played.Span.StartNs, 100 * ms);
  EXPECT_EQ(played.Span.EndNs, 104 * ms);
  ASSERT_TRUE(ring.TakeStarted(played));
  EXPECT_EQ(played.Number, 7);
  // 102 ms for the read's first frame plus two frames of 1 ms each.
  EXPECT_EQ(played.Span.StartNs, 104 * ms);
  // Each buffer is told once, though buffer 6 was spread over two reads.
  EXPECT_FALSE(ring.TakeStarted(played));
}
