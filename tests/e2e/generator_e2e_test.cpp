// The generator as the output sink hears it: the start tone sample for sample,
// the tone the sliders set, and the steps of a sweep started from the editor
// row, each new tone from the start of an output buffer on, no sample lost,
// repeated or out of order.
#include <QtTest/QTest>

#include <algorithm>

#include "tests/e2e/live_program_test.h"
#include "tests/e2e/menu_choice.h"
#include "tests/e2e/tone_recording.h"

namespace {

constexpr ToneSetting StartTone{50, 3000};

// For each whole buffer recorded, the index in Settings of the tone it holds;
// the recording began at most MaxIndex samples after the output started.
std::vector<int> PlayedSettings(const std::vector<int16_t> &Recorded, int64_t MaxIndex,
                                const std::vector<ToneSetting> &Settings) {
  const std::optional<int64_t> first = AlignRecording(Recorded, Settings.front(), MaxIndex);
  if (!first) {
    ADD_FAILURE() << "the recording does not begin with the first tone";
    return {};
  }
  return SettingsPerBuffer(Recorded, *first, Settings);
}

// Each setting in turn, every buffer matching one of them: 0, 0, ..., 1, 1, ...
void ExpectPlayedInOrder(const std::vector<int> &Played, int Settings) {
  ASSERT_FALSE(Played.empty());
  EXPECT_EQ(Played.front(), 0);
  EXPECT_EQ(Played.back(), Settings - 1);
  for (size_t b = 1; b < Played.size(); ++b)
    EXPECT_TRUE(Played[b] == Played[b - 1] || Played[b] == Played[b - 1] + 1)
        << "buffer " << b << " holds tone " << Played[b] << " after tone " << Played[b - 1];
  for (int s = 0; s < Settings; ++s)
    EXPECT_NE(std::find(Played.begin(), Played.end(), s), Played.end()) << "tone " << s << " never played";
}

}  // namespace

class Generator : public LiveProgram {
protected:
  // Runs the program until the output has asked for Buffers more buffers.
  bool PlayBuffers(int Buffers) {
    const int64_t target = W().AudioOut1->FilledBuffers() + Buffers;
    return RunEventsUntil([&] { return W().AudioOut1->FilledBuffers() >= target; }, 10);
  }
  // Stream samples played so far at most, bounding where a recording starts.
  int64_t SamplesFilled() { return W().AudioOut1->FilledBuffers() * OutputBufferSamples; }
  // The recording with its silences taken out. The server plays silence
  // only where it ran dry, which the output counts; a silence it did not
  // count, or a recorder that lost sound, fails the test.
  std::vector<int16_t> Heard(OutputRecorder &Recorder) {
    const Unsilenced heard = WithoutSilences(Recorder.Stop());
    EXPECT_EQ(Recorder.Overruns(), 0) << "the recorder lost sound";
    EXPECT_LE(heard.Silences, W().AudioOut1->Underruns()) << "silences the output did not count";
    return heard.Samples;
  }
};

TEST_F(Generator, PlaysTheStartToneThenTheToneTheSlidersSet) {
  OutputRecorder recorder;
  ASSERT_TRUE(PlayBuffers(8));

  // The user pushes the amplitude slider to its top and the frequency slider
  // to its bottom.
  QTest::keyClick(W().TrackBar1, Qt::Key_End);
  QTest::keyClick(W().TrackBar2, Qt::Key_Home);
  EXPECT_EQ(W().Panel6->Caption(), "1.10 V");
  EXPECT_EQ(W().Panel10->Caption(), "1.10 V");
  EXPECT_EQ(W().Panel5->Caption(), "20 Hz");
  EXPECT_EQ(W().Panel18->Caption(), "frekvence [20Hz]");
  // The source meter follows: 1121 mV, on its 3 V scale.
  EXPECT_TRUE(P().RunUntilAfterPass([&] { return S().SourceNeedleX == 312; }, 5)) << S().SourceNeedleX;
  EXPECT_EQ(S().SourceScaleShown, (std::array<int32_t, 5>{0, 0, 1, 0, 0}));

  ASSERT_TRUE(PlayBuffers(8));
  const int64_t filled = SamplesFilled();
  const std::vector<int16_t> played = Heard(recorder);
  ExpectPlayedInOrder(PlayedSettings(played, filled, {StartTone, {20, 32700}}), 2);
}

TEST_F(Generator, SweepStartedFromTheEditorRowPlaysEachStep) {
  OutputRecorder recorder;
  ASSERT_TRUE(PlayBuffers(6));

  ASSERT_TRUE(ChooseFromMenu(*W().MainMenu1, *W().mixnpult1, *W().automat1));
  ASSERT_TRUE(W().Panel215->isVisible());
  // The user types the sweep into the row: 100 Hz to 130 Hz in steps of
  // 10 Hz, one second apart.
  const std::pair<TEdit *, const char *> entries[] = {
      {W().Edit206, "100"}, {W().Edit216, "130"}, {W().Edit223, "10"}, {W().Edit222, "1"}};
  for (const auto &[box, text] : entries) {
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    EXPECT_EQ(box->Text(), text);
  }
  QTest::mouseClick(W().Button203, Qt::LeftButton);
  EXPECT_EQ(W().Button203->Caption(), "stop");

  std::vector<std::string> shown;  // frequency read-outs in the order they appeared
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        const std::string caption = W().Panel5->Caption().toStdString();
        if (shown.empty() || shown.back() != caption)
          shown.push_back(caption);
        return S().SweepRunning == 0;
      },
      10));
  // The press itself leaves the read-out alone (the designed " 50 Hz").
  EXPECT_EQ(shown, (std::vector<std::string>{" 50 Hz", "110 Hz", "120 Hz", "130 Hz"}));
  EXPECT_EQ(W().Panel18->Caption(), "frekvence [130Hz]");
  EXPECT_EQ(W().TrackBar2->Position(), 130);
  EXPECT_EQ(W().Button203->Caption(), "start");

  ASSERT_TRUE(PlayBuffers(6));
  const int64_t filled = SamplesFilled();
  const std::vector<int16_t> played = Heard(recorder);
  ExpectPlayedInOrder(
      PlayedSettings(played, filled, {StartTone, {100, 3000}, {110, 3000}, {120, 3000}, {130, 3000}}), 5);
}
