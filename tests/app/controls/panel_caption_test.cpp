// Panel captions are always drawn whole: one too large for the panel is drawn
// smaller, inside the bevels and border; one that fits keeps its size. Where
// the ink lies is read from the rendered panel.

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/controls/controls.h"
#include "tests/support/caption_ink.h"

namespace {

QString Blanks(int Count) { return QString(Count, QLatin1Char(' ')); }

// The frames the window's panels use.
struct PanelFrame {
  bool BorderSingle;
  TBevelCut Outer, Inner;
  int BevelWidth;
  TAlignment Alignment;
};
constexpr PanelFrame Readout{true, TBevelCut::Lowered, TBevelCut::Lowered, 4, TAlignment::Center};
constexpr PanelFrame Unit{false, TBevelCut::None, TBevelCut::None, 1, TAlignment::Center};
constexpr PanelFrame Name{false, TBevelCut::None, TBevelCut::Raised, 1, TAlignment::Center};
constexpr PanelFrame Strip{false, TBevelCut::Lowered, TBevelCut::Raised, 1, TAlignment::Center};
constexpr PanelFrame StripLeft{false, TBevelCut::Lowered, TBevelCut::Raised, 1,
                               TAlignment::LeftJustify};
constexpr PanelFrame Plain{false, TBevelCut::None, TBevelCut::None, 1, TAlignment::LeftJustify};

const TFontSpec Black80{"Arial Black", 80, true, Colors::Yellow};
const TFontSpec Black87{"Arial Black", 87, true, Colors::Lime};
const TFontSpec SansBold11{"MS Sans Serif", 11, true, Colors::Black};

std::unique_ptr<TPanel> MakePanel(QSize Size, const PanelFrame &Frame, const TFontSpec &Font,
                                  const QString &Caption) {
  auto panel = std::make_unique<TPanel>(nullptr);
  panel->resize(Size);
  panel->BorderSingle = Frame.BorderSingle;
  panel->BevelOuter = Frame.Outer;
  panel->BevelInner = Frame.Inner;
  panel->BevelWidth = Frame.BevelWidth;
  panel->Alignment = Frame.Alignment;
  // As in the window: coloured captions on black, black ones on the face colour.
  panel->Color = Colors::Black == Font.Color ? Colors::BtnFace : Colors::Black;
  panel->FontColor = Font.Color;
  panel->setFont(MakeFont(Font));
  panel->SetCaption(Caption);
  return panel;
}

QImage Rendered(TPanel &Panel) {
  QImage image(Panel.size(), QImage::Format_RGB32);
  Panel.render(&image);
  return image;
}

// The area the panel's own colour covers around its centre, inside whatever
// frame was painted around it.
QRect InnerArea(const QImage &Blank, QRgb Color) {
  const QPoint centre(Blank.width() / 2, Blank.height() / 2);
  const auto reach = [&](int Dx, int Dy) {
    QPoint p = centre;
    while (Blank.valid(p + QPoint(Dx, Dy)) && Blank.pixel(p + QPoint(Dx, Dy)) == Color)
      p += QPoint(Dx, Dy);
    return p;
  };
  return QRect(QPoint(reach(-1, 0).x(), reach(0, -1).y()), QPoint(reach(1, 0).x(), reach(0, 1).y()));
}

struct Case {
  const char *Name;
  QSize Size;
  PanelFrame Frame;
  TFontSpec Font;
  QString Caption;
  bool Fits;  // drawn at the designed size
};

}  // namespace

TEST(PanelCaption, EveryCaptionIsDrawnWholeInsideTheFrameAndOnlyOversizedOnesShrink) {
  const Case cases[] = {
      // The current read-out: up to four digits before the point and beyond.
      {"current designed", {400, 120}, Readout, Black80, "123 mA", true},
      {"current zero", {400, 120}, Readout, Black80, "0.0 mA", true},
      {"current 127", {400, 120}, Readout, Black80, "127.0 mA", false},
      {"current 539", {400, 120}, Readout, Black80, "539.2 mA", false},
      {"current 1000", {400, 120}, Readout, Black80, "1000.0 mA", false},
      {"current 12345", {400, 120}, Readout, Black80, "12345.6 mA", false},
      // The voltage read-out.
      {"voltage designed", {400, 120}, Readout, Black87, "3.28 V", true},
      {"voltage small", {400, 120}, Readout, Black87, "0.19 V", true},
      {"voltage 10", {400, 120}, Readout, Black87, "10.00 V", true},
      {"voltage 100", {400, 120}, Readout, Black87, "100.00 V", false},
      // The generator's voltage (at most 1.10 V) and frequency.
      {"source designed", {398, 120}, Readout, Black87, " 0.10 V", true},
      {"source largest", {398, 120}, Readout, Black87, "1.10 V", true},
      {"frequency designed", {398, 120}, Readout, Black87, " 50 Hz", true},
      {"frequency 999", {398, 120}, Readout, Black87, "999 Hz", true},
      {"frequency 1015", {398, 120}, Readout, Black87, "1015 Hz", false},
      {"frequency 1015 after a blank", {398, 120}, Readout, Black87, " 1015 Hz", false},
      {"frequency 250000", {398, 120}, Readout, Black87, "250000 Hz", false},
      // Too tall rather than too wide.
      {"tall", {200, 40}, Unit, Black80, "5 V", false},
      // The small panels with their designed captions, blanks included.
      {"unit mA", {86, 40}, Unit, {"Arial Black", 47, true, Colors::Yellow}, "mA", true},
      {"unit A", {86, 40}, Unit, {"Arial Black", 47, true, Colors::Yellow}, "A", true},
      {"unit V", {86, 43}, Unit, {"Arial Black", 48, true, Colors::Aqua}, "V", true},
      {"name current", {83, 14}, Name, SansBold11, QStringLiteral("ampérmetr"), true},
      {"name voltage", {83, 14}, Name, SansBold11, "voltmetr", true},
      {"name source", {83, 14}, Name, SansBold11, QStringLiteral("střídavý zdroj"), true},
      {"amplitude", {65, 35}, Strip, SansBold11, "amplituda", true},
      {"slider caption designed", {121, 35}, StripLeft, SansBold11,
       QStringLiteral("frekvence [ 50Hz]") + Blanks(17), true},
      {"slider caption 999", {121, 35}, StripLeft, SansBold11, "frekvence [999Hz]", true},
      {"amplitude strip", {801, 13}, Plain, {"Small Fonts", 8, false, Colors::Black},
       Blanks(130) + QStringLiteral("REGULACE AMPLITUDY     GENERÁTORU   HARMONICKÉHO    NAPĚTÍ") +
           Blanks(4),
       true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto panel = MakePanel(c.Size, c.Frame, c.Font, c.Caption);
    const QImage painted = Rendered(*panel);
    panel->SetCaption(QString());
    const QImage blank = Rendered(*panel);
    panel->SetCaption(c.Caption);

    const QRect inner = InnerArea(blank, panel->Color);
    const QRect ink = InkBetween(painted, blank);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(inner.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width()
                                     << "x" << ink.height() << " inside " << inner.x() << ","
                                     << inner.y() << " " << inner.width() << "x" << inner.height();

    // Whole: the ink inside the panel is as large as the caption's own.
    const QFont font = panel->CaptionFont();
    const QRect free = FreeInk(font, c.Caption);
    EXPECT_LE(std::abs(ink.width() - free.width()), 1) << ink.width() << " vs " << free.width();
    EXPECT_LE(std::abs(ink.height() - free.height()), 1) << ink.height() << " vs " << free.height();
    // Only the size may change: face, weight, colour and alignment stay.
    QFont designed = panel->font();
    designed.setPixelSize(font.pixelSize());
    EXPECT_EQ(font, designed);
    if (c.Font.Height >= 11) {  // smaller glyphs have no stem a whole pixel wide
      bool solidInk = false;
      for (int y = ink.top(); y <= ink.bottom() && !solidInk; ++y)
        for (int x = ink.left(); x <= ink.right() && !solidInk; ++x)
          solidInk = painted.pixel(x, y) == c.Font.Color;
      EXPECT_TRUE(solidInk);
    }
    if (c.Frame.Alignment == TAlignment::Center) {
      const QPoint offset = ink.center() - inner.center() - free.center();
      EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }

    if (c.Fits) {
      EXPECT_EQ(font.pixelSize(), c.Font.Height);
    } else {
      EXPECT_LT(font.pixelSize(), c.Font.Height);
      // No smaller than it needs to be.
      EXPECT_TRUE(ink.width() >= inner.width() * 0.9 || ink.height() >= inner.height() * 0.9)
          << ink.width() << "x" << ink.height() << " in " << inner.width() << "x" << inner.height();
    }
  }
}

TEST(PanelCaption, ANewCaptionOrSizeIsFittedAfresh) {
  const auto panel = MakePanel({400, 120}, Readout, Black80, "0.0 mA");
  EXPECT_EQ(panel->CaptionFont().pixelSize(), 80);
  panel->SetCaption("1000.0 mA");
  const int forSeven = panel->CaptionFont().pixelSize();
  panel->SetCaption("127.0 mA");
  const int forSix = panel->CaptionFont().pixelSize();
  EXPECT_LT(forSeven, forSix);
  EXPECT_LT(forSix, 80);
  panel->resize(800, 120);
  EXPECT_EQ(panel->CaptionFont().pixelSize(), 80);
  panel->SetCaption("123 mA");
  panel->resize(400, 120);
  EXPECT_EQ(panel->CaptionFont().pixelSize(), 80);
}
