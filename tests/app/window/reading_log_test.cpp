// The reading log on the window: the caption says that it records and how
// far, rows from a stand-in input say so, and a log that cannot go on stops
// with the window's message in Czech and one line on the error output.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "tests/support/form_fixture.h"

namespace {

QStringList Lines(const QString &Path) {
  QFile file(Path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Handles the window's events until Condition holds, at most about ten
// seconds (the log's thread reports through the event loop).
template <typename Condition> bool EventsUntil(Condition Holds) {
  for (int i = 0; i < 2000 && !Holds(); ++i) {
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return Holds();
}

}  // namespace

TEST(ReadingLogWindow, TheCaptionShowsTheLogAndRowsFromAStandInInputAreMarked) {
  QTemporaryDir dir;
  const QString settings = dir.filePath("tz4panel.conf");
  FormFixture f(settings, [](FakeAudioIn &In, FakeAudioOut &, FakeMixer &) {
    In.Offer({{"default", "Default input"}, {"line2", "Line 2"}});
  });
  const QString title = f.Form->windowTitle();
  f.Form->ChooseInputDevice("line2");
  const QString path = dir.filePath("x.csv");
  ASSERT_TRUE(f.Form->StartReadingLog(path, false));
  EXPECT_EQ(f.Form->windowTitle(), title + QStringLiteral(" — záznam: x.csv, 0 řádků"));

  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  // The chosen input goes away: the stream runs on the default one.
  f.In->Offer({{"default", "Default input"}});
  EXPECT_EQ(f.Form->windowTitle(), title +
                                       QStringLiteral(" — měří se výchozí vstup: Default input") +
                                       QStringLiteral(" — záznam: x.csv, 0 řádků"));
  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  f.Form->StopReadingLog();
  EXPECT_EQ(f.Form->windowTitle(), title + QStringLiteral(" — měří se výchozí vstup: Default input"));

  const QStringList lines = Lines(path);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(",C [F],náhradní vstup")));
  const qsizetype columns = lines[0].count(QLatin1Char(','));
  for (int r : {1, 2})
    EXPECT_EQ(lines[r].count(QLatin1Char(',')), columns) << lines[r].toStdString();
  EXPECT_TRUE(lines[1].endsWith(QStringLiteral(","))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",Default input"))) << lines[2].toStdString();
}

TEST(ReadingLogWindow, ALogThatCannotStartOrGoOnSaysWhyInCzechAndMeasuringGoesOn) {
  FormFixture f;
  EXPECT_FALSE(f.Form->StartReadingLog(QStringLiteral("/nonexistent/dir/x.csv"), true));
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_EQ(f.Errors[0],
            QStringLiteral("Soubor záznamu „/nonexistent/dir/x.csv“ nelze otevřít: složka neexistuje."));

  // A full disk: the first row stops the log.
  ASSERT_TRUE(f.Form->StartReadingLog(QStringLiteral("/dev/full"), true));
  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  ASSERT_TRUE(EventsUntil([&] { return !f.Form->ReadingLogRunning(); }));
  ASSERT_EQ(f.Errors.size(), 2u);
  EXPECT_EQ(f.Errors[1], QStringLiteral("Záznam do souboru „/dev/full“ byl zastaven: disk je plný."));
  EXPECT_EQ(f.Form->ReadingLogItem->Caption(), QStringLiteral("&záznam do souboru…"));
  EXPECT_FALSE(f.Form->windowTitle().contains(QStringLiteral("záznam")));
  const QString before = f.Form->Panel2->Caption();
  f.In->Deliver(Frames(16000, 1000));
  f.Access().Pass();
  EXPECT_NE(f.Form->Panel2->Caption(), before) << "the measurement goes on";
}
