// A current of 127 mA in the ammeter's digital read-out: a caption wider than
// the read-out's designed font allows, seen whole on the screen.
#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

#include "tests/e2e/line_signal.h"
#include "tests/e2e/live_program_test.h"
#include "tests/e2e/menu_choice.h"
#include "tests/support/caption_ink.h"

namespace {

// The peak of a 100 Hz square wave on the current channel that the ammeter
// reads as 127 mA at full recording level (found by playing it: the
// measurement smooths the samples, which takes the edges off the square).
constexpr int16_t Peak127mA = 6280;
constexpr double SignalSeconds = 10, CatchUpSeconds = 15;

// The read-out's frame: a single border and two bevels 4 pixels wide.
constexpr int ReadoutFrame = 1 + 4 + 4;

}  // namespace

using ReadoutCaption = LiveProgram;

TEST_F(ReadoutCaption, AmmeterReadoutOf127mAIsOnScreenWhole) {
  ASSERT_TRUE(ChooseFromMenu(*W().MainMenu1, *W().Volbamicchpstrojamprmetr1,
                             *W().digitlnstdavamprmetr50Hz1));
  const std::vector<int16_t> sent =
      LineSignal({{{}, {ChannelWave::Square, Peak127mA, 100}, SignalSeconds}});
  LinePlayer player(sent);
  ASSERT_TRUE(P().RunUntilAfterPass(
      [&] { return FindInSent(CapturedBuffer(S().InputSamples), sent).has_value(); },
      CatchUpSeconds));
  const QString caption = W().Panel3->Caption();
  // "127.0 mA" give or take the last digit: eight characters, wider than the
  // read-out's 80 px font can show in its panel.
  ASSERT_TRUE(caption.endsWith(" mA")) << caption.toStdString();
  EXPECT_NEAR(caption.chopped(3).toDouble(), 127.0, 1.0) << caption.toStdString();

  // What the display shows of the window, once the read-out has painted.
  W().Panel3->repaint();
  const QImage screen =
      QGuiApplication::primaryScreen()->grabWindow(W().winId()).toImage().convertToFormat(
          QImage::Format_RGB32);
  ASSERT_FALSE(screen.isNull());
  const QRect panel(W().Panel3->mapTo(&W(), QPoint(0, 0)), W().Panel3->size());
  const QRect inner = panel.adjusted(ReadoutFrame, ReadoutFrame, -ReadoutFrame, -ReadoutFrame);
  ASSERT_TRUE(screen.rect().contains(panel));

  // The text is all inside: its ink on the screen is as wide and as tall as
  // the caption drawn alone in the read-out's font, and none of it lies on the
  // frame.
  const QRect ink = InkWithin(screen, inner, Colors::Black);
  const QRect free = FreeInk(W().Panel3->CaptionFont(), caption);
  EXPECT_LE(std::abs(ink.width() - free.width()), 1) << ink.width() << " vs " << free.width();
  EXPECT_LE(std::abs(ink.height() - free.height()), 1) << ink.height() << " vs " << free.height();
  for (int y = panel.top(); y <= panel.bottom(); ++y)
    for (int x = panel.left(); x <= panel.right(); ++x)
      if (!inner.contains(x, y))
        ASSERT_NE(screen.pixel(x, y), Colors::Yellow) << "caption ink on the frame at " << x << "," << y;
}
