// Start-up: the first values, the mixer routing, the start of capture and
// playback, and the idle cycle.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "instrument/mixer_setup.h"
#include "tests/support/form_fixture.h"

namespace {
using Values = std::vector<int32_t>;

// The red pointers on a meter face: runs of red pixels along a row just
// below the pointers' tips.
int PointersOn(const TImage &Face) {
  const QImage &image = *Face.Bitmap();
  const int row = 140;
  int pointers = 0;
  bool inRed = false;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb p = image.pixel(x, row);
    const bool red = qRed(p) > 0 && qGreen(p) == 0 && qBlue(p) == 0;
    if (red && !inRed)
      ++pointers;
    inRed = red;
  }
  return pointers;
}

void RunEventLoopFor(int Milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}
}  // namespace

TEST(StartUp, GivesTheSharedStateItsFirstValues) {
  FormFixture f;
  const ProcessState &s = f.S();
  EXPECT_EQ(f.Form->ToneFrequency, 50);
  EXPECT_EQ(s.Amplitude, 3000);
  EXPECT_DOUBLE_EQ(s.VoltageGain, 0.865);
  EXPECT_DOUBLE_EQ(s.CurrentGain, 0.0288);
  EXPECT_EQ(s.GainReduced, 0);
  EXPECT_EQ(s.SourceMeterStopped, 0);
  EXPECT_EQ(s.VoltageAnalogOff + s.CurrentAnalogOff + s.SourceAnalogOff, 0);
  EXPECT_FALSE(f.Form->Timer1->Enabled());
  EXPECT_TRUE(f.Form->Panel10->isHidden());
  EXPECT_FALSE(f.Form->Edit2->isHidden());
  EXPECT_TRUE(f.Errors.empty());
  // The sliders already stood where start-up puts them, so their change
  // handlers never ran: the frequency read-out keeps its designed caption.
  EXPECT_EQ(f.Form->Panel5->Caption(), " 50 Hz");
  EXPECT_EQ(f.In->StartCalls, 1);
  EXPECT_TRUE(f.In->Active());
  EXPECT_EQ(f.Out->StartCalls, 1);
  EXPECT_TRUE(f.Out->Active());
  EXPECT_EQ(f.Out->Played.size(), 4u);  // every output buffer primed
}

TEST(StartUp, RoutesTheMixerToTheLineInputInOrder) {
  FormFixture f;
  const std::vector<FakeMixer::Call> expected = {
      {"Recording/Mux", {0, 0, 0, 0, 1}},
      {"Speakers:Wave/Volume", {65535, 40000}},
      {"Speakers:Wave/Volume", {65535, 65535}},
      {"Speakers/Volume", {65535, 40000}},
      {"Speakers/Volume", {65535, 65535}},
      {"Recording:Phone/Volume", {0, 40000}},
      {"Recording:Phone/Volume", {0, 0}},
      {"Recording:CD/Volume", {0, 40000}},
      {"Recording:CD/Volume", {0, 0}},
      {"Recording:Aux/Volume", {0, 40000}},
      {"Recording:Aux/Volume", {0, 0}},
      {"Recording:Mic/Volume", {0, 40000}},
      {"Recording:Mic/Volume", {0, 0}},
      {"Recording:Line/Volume", {40000, 65535}},
      {"Recording:Line/Volume", {65535, 65535}},
  };
  ASSERT_EQ(f.Mixer->Calls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f.Mixer->Calls[i].Control, expected[i].Control);
    EXPECT_EQ(f.Mixer->Calls[i].Values, expected[i].Values);
  }
  ASSERT_NE(f.Form->RecordingLineVolume, nullptr);
  EXPECT_EQ(f.Form->RecordingLineVolume->Values[0].Value, 65535);
}

TEST(StartUp, SkipsLinesAndControlsTheMixerLacks) {
  // A sound server's mixer: a master output and one capture volume that
  // stands for the line input; no multiplexer, no other sources.
  FormFixture f([](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    TDestination master{TLineType::DstSpeakers, "Master", {}, {}};
    master.Controls.push_back({TControlKind::Volume, "Volume", {{"", 1}, {"", 2}}});
    TDestination capture{TLineType::DstWaveIn, "Capture", {}, {}};
    TSource line{TLineType::SrcLine, "Line", {}};
    line.Controls.push_back({TControlKind::Mute, "Switch", {{"", 1}}});
    line.Controls.push_back({TControlKind::Volume, "Volume", {{"", 3}, {"", 4}}});
    capture.Sources.push_back(line);
    TSource phoneWithoutVolume{TLineType::SrcTelephone, "Phone", {}};
    capture.Sources.push_back(phoneWithoutVolume);
    Mixer.Layout = {master, capture};
  });
  EXPECT_TRUE(f.Errors.empty());
  ASSERT_EQ(f.Mixer->Calls.size(), 4u);
  EXPECT_EQ(f.Mixer->Calls[1].Control, "Master/Volume");
  EXPECT_EQ(f.Mixer->Calls[3].Control, "Capture:Line/Volume");
  EXPECT_EQ(f.Mixer->Calls[3].Values, (Values{65535, 65535}));
  ASSERT_NE(f.Form->RecordingLineVolume, nullptr);
}

TEST(StartUp, FindsRecordingSourcesListedBeforeTheRecordingDestination) {
  // Of several line inputs the last counts, of the other sources the first;
  // a source only counts once the recording destination is reached or one of
  // its kind was met before.
  std::vector<TDestination> mixer(2);
  mixer[0].Type = TLineType::DstSpeakers;
  mixer[0].Sources = {{TLineType::SrcLine, "L1", {}}, {TLineType::SrcMicrophone, "M1", {}},
                      {TLineType::SrcLine, "L2", {}}, {TLineType::SrcMicrophone, "M2", {}}};
  mixer[1].Type = TLineType::DstWaveIn;
  mixer[1].Sources = {{TLineType::SrcMicrophone, "M3", {}}, {TLineType::SrcLine, "L3", {}},
                      {TLineType::SrcCompactDisc, "C1", {}}};
  MixerLines lines = FindMixerLines(mixer);
  ASSERT_TRUE(lines.Line && lines.Microphone && lines.CompactDisc);
  EXPECT_EQ(lines.Line->Name, "L3");
  EXPECT_EQ(lines.LinePosition, 1);
  EXPECT_EQ(lines.Microphone->Name, "M2");
  EXPECT_EQ(lines.CompactDisc->Name, "C1");
  EXPECT_EQ(lines.Recording, &mixer[1]);
  EXPECT_EQ(lines.Output, &mixer[0]);
}

TEST(StartUp, ARefusedMixerValueDisablesThatControlQuietly) {
  FormFixture f([](FakeAudioIn &, FakeAudioOut &, FakeMixer &Mixer) {
    Mixer.Refusing = {3};  // Speakers:Wave/Volume in the typical card
  });
  EXPECT_TRUE(f.Errors.empty());
  int waveCalls = 0;
  for (const auto &call : f.Mixer->Calls)
    waveCalls += call.Control == "Speakers:Wave/Volume";
  EXPECT_EQ(waveCalls, 1);
}

TEST(StartUp, AMixerThatCannotBeOpenedIsReportedAndEverythingElseStarts) {
  TApplication app;
  FakeAudioIn *in = nullptr;
  FakeAudioOut *out = nullptr;
  FakeMixer *mixer = nullptr;
  AudioDevices devices = MakeFakeDevices(&in, &out, &mixer);
  mixer->OpenError = "No mixer device present in this system.";
  // The error box runs an event loop of its own: by the time it opens the
  // sweep timer must be off (it would tick with no sweep set) and the
  // instruments running.
  std::vector<QString> errors;
  bool timerOffDuringBox = false, runningDuringBox = false;
  app.ErrorBox = [&](const QString &Message) {
    errors.push_back(Message);
    auto *form = static_cast<TForm1 *>(app.MainForm);
    timerOffDuringBox = !form->Timer1->Enabled();
    runningDuringBox = in->Active() && out->Active();
  };
  TForm1 form(std::move(devices), app);

  EXPECT_EQ(errors, std::vector<QString>{"No mixer device present in this system."});
  EXPECT_TRUE(timerOffDuringBox);
  EXPECT_TRUE(runningDuringBox);
  EXPECT_EQ(form.RecordingLineVolume, nullptr);
  EXPECT_EQ(form.Panel18->Caption(), QStringLiteral("frekvence [ 50Hz]") + QString(17, ' '));
  RunEventLoopFor(20);
  EXPECT_GT(app.IdleCount(), 0);
}

// A start to log readings waits for nobody: the mixer's error goes to stderr
// and to the window's sign, and the program runs on at once.
TEST(StartUp, AnUnattendedStartTellsAMixerErrorWithoutABox) {
  TApplication app;
  app.Unattended = true;
  std::vector<QString> boxes;
  app.ErrorBox = [&](const QString &Message) { boxes.push_back(Message); };
  FakeMixer *mixer = nullptr;
  AudioDevices devices = MakeFakeDevices(nullptr, nullptr, &mixer);
  mixer->OpenError = "No mixer device present in this system.";
  testing::internal::CaptureStderr();
  TForm1 form(std::move(devices), app);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(said, "tz4panel: No mixer device present in this system.\n");
  EXPECT_TRUE(form.windowTitle().endsWith(
      QStringLiteral(" — bez mixéru: úrovně vstupu nejsou nastaveny")))
      << form.windowTitle().toStdString();
}

TEST(StartUp, PlaybackIsTriedOnceMoreWhenItsFirstStartFails) {
  struct Case {
    int FailStarts;
    int ExpectedCalls;
    bool Playing;
  };
  for (const Case c : {Case{0, 1, true}, Case{1, 2, true}, Case{2, 2, false}}) {
    SCOPED_TRACE(c.FailStarts);
    FormFixture f([&](FakeAudioIn &, FakeAudioOut &Out, FakeMixer &) { Out.FailStarts = c.FailStarts; });
    EXPECT_EQ(f.Out->StartCalls, c.ExpectedCalls);
    EXPECT_EQ(f.Out->Active(), c.Playing);
    EXPECT_TRUE(f.Errors.empty());
  }
}

TEST(StartUp, AFailedCaptureStartIsSilent) {
  FormFixture f([](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) { In.FailStart = true; });
  EXPECT_TRUE(f.Errors.empty());
  EXPECT_FALSE(f.In->Active());
  EXPECT_TRUE(f.Out->Active());
}

TEST(IdleCycle, RunsAPassAfterEachBurstOfEventsAndThenWaits) {
  FormFixture f;
  RunEventLoopFor(10);
  const long long before = f.App.IdleCount();
  ASSERT_GT(before, 0);

  // A quiet loop waits: a spinning one would pass hundreds of thousands of
  // times in this while.
  RunEventLoopFor(200);
  const long long quiet = f.App.IdleCount() - before;
  EXPECT_LT(quiet, 50);

  // Every event is followed by a pass.
  int ticks = 0;
  QTimer timer;
  timer.setInterval(20);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  const long long atStart = f.App.IdleCount();
  RunEventLoopFor(200);
  timer.stop();
  EXPECT_GE(f.App.IdleCount() - atStart, ticks);
}

TEST(IdleCycle, AnErrorInAPassIsReportedAndTheCycleGoesOn) {
  TApplication app;
  std::vector<QString> errors;
  app.ErrorBox = [&](const QString &Message) { errors.push_back(Message); };
  int passes = 0;
  app.SetOnIdle([&](QObject *, bool &Done) {
    Done = true;
    if (++passes == 1)
      throw std::runtime_error("boom");
  });
  RunEventLoopFor(10);
  QTimer::singleShot(0, [] {});
  RunEventLoopFor(10);
  EXPECT_EQ(errors, std::vector<QString>{"boom"});
  EXPECT_GE(passes, 2);
}

TEST(IdleCycle, AHandlerThatLeavesDoneFalseIsCalledAgainWithoutEvents) {
  TApplication app;
  int passes = 0;
  app.SetOnIdle([&](QObject *, bool &Done) { Done = ++passes >= 100; });
  RunEventLoopFor(50);
  EXPECT_GE(passes, 100);
}

// The generator plays 0.10 V from the start (0.098 V calibrated by 0.98):
// both voltage read-outs say so before the slider ever moves, and the source
// meter shows one pointer, also when the multiplier comes from the file.
TEST(StartUp, SourceReadoutsAndTheOneSourcePointerShowWhatTheGeneratorPlays) {
  struct Case {
    const char *Name;
    const char *Settings;  // the settings file, or null for none
    const char *Voltage;
    int32_t NeedleX;
  };
  const Case cases[] = {
      {"designed", nullptr, "0.10 V", 290},
      {"calibrated 0.98", "[calibration]\nsource=0.98\n", "0.10 V", 285},
      {"calibrated 0.5", "[calibration]\nsource=0.5\n", "0.06 V", 170},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    const QString path = dir.filePath("tz4panel.conf");
    if (c.Settings) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.Settings);
    }
    FormFixture f(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
    EXPECT_EQ(f.Form->Panel10->Caption(), c.Voltage);
    EXPECT_EQ(f.Form->Panel6->Caption(), c.Voltage);
    f.Access().Pass();
    EXPECT_EQ(f.S().SourceNeedleX, c.NeedleX);
    EXPECT_EQ(PointersOn(*f.Form->Image2), 1);
    // The pointer follows the slider alone.
    f.Form->TrackBar1->SetPosition(90);
    f.Access().Pass();
    EXPECT_EQ(PointersOn(*f.Form->Image2), 1);
    // Either digital read-out, chosen now, shows what the slider set.
    f.Form->digitlnvoltmetrstejnosmrnhozdroje2Click(nullptr);
    EXPECT_EQ(f.Form->Panel10->Caption(), f.Form->Panel6->Caption());
    EXPECT_NE(f.Form->Panel10->Caption(), c.Voltage);
  }
}
