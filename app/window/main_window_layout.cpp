// The window's controls, menu and components as designed: positions in pixels
// within the client area, captions with their blanks, fonts, colours, bevels.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <map>

#include "app/window/main_window.h"

namespace {

const QString kSansSerif = QStringLiteral("MS Sans Serif");
const QString kArialBlack = QStringLiteral("Arial Black");

QString Blanks(int Count) { return QString(Count, QLatin1Char(' ')); }

struct PanelDesign {
  int Left, Top, Width, Height;
  QString Caption;
  TFontSpec Font;
  QRgb Color = Colors::BtnFace;
  TBevelCut Outer = TBevelCut::Raised;
  TBevelCut Inner = TBevelCut::None;
  int BevelWidth = 1;
  bool BorderSingle = false;
  TAlignment Alignment = TAlignment::Center;
};

TPanel *MakePanel(QWidget *Parent, const PanelDesign &D) {
  auto *panel = new TPanel(Parent);
  panel->setGeometry(D.Left, D.Top, D.Width, D.Height);
  panel->SetCaption(D.Caption);
  panel->setFont(MakeFont(D.Font));
  panel->FontColor = D.Font.Color;
  panel->Color = D.Color;
  panel->BevelOuter = D.Outer;
  panel->BevelInner = D.Inner;
  panel->BevelWidth = D.BevelWidth;
  panel->BorderSingle = D.BorderSingle;
  panel->Alignment = D.Alignment;
  return panel;
}

TImage *MakeImage(QWidget *Parent, int Left, int Top, int Width, int Height) {
  auto *image = new TImage(Parent);
  image->setGeometry(Left, Top, Width, Height);
  return image;
}

// The black caption box on a meter face, holding its unit and its name.
TPanel *MakeCaptionBox(QWidget *Parent, int Left, int Top, TFontSpec Font) {
  return MakePanel(Parent, {Left, Top, 100, 69, QString(), Font, Colors::Black,
                            TBevelCut::Lowered, TBevelCut::Lowered, 3});
}

TPanel *MakeUnit(QWidget *Parent, int Height, const QString &Caption, TFontSpec Font) {
  return MakePanel(Parent, {7, 5, 86, Height, Caption, Font, Colors::Black, TBevelCut::None});
}

TPanel *MakeName(QWidget *Parent, int Width, const QString &Caption, QRgb Color) {
  return MakePanel(Parent, {9, 48, Width, 14, Caption, {kSansSerif, 11, true, Colors::Black},
                            Color, TBevelCut::None, TBevelCut::Raised});
}

// A large digital read-out, hidden until a display mode shows it.
TPanel *MakeReadout(QWidget *Parent, int Left, int Top, int Width, const QString &Caption,
                    int FontHeight, QRgb FontColor) {
  auto *panel = MakePanel(Parent, {Left, Top, Width, 120, Caption,
                                   {kArialBlack, FontHeight, true, FontColor}, Colors::Black,
                                   TBevelCut::Lowered, TBevelCut::Lowered, 4, true});
  panel->hide();
  return panel;
}

TEdit *MakeEdit(QWidget *Parent, int Left, int Top, int Width, int Height, const QString &Text,
                TFontSpec Font, QRgb Background = Colors::Window) {
  auto *edit = new TEdit(Parent);
  edit->setGeometry(Left, Top, Width, Height);
  edit->setFont(MakeFont(Font));
  edit->SetColors(Background, Font.Color);
  edit->SetText(Text);
  return edit;
}

TTrackBar *MakeTrackBar(QWidget *Parent, int Left, int Top, int Width, int Min, int Max,
                        int Position, int TickInterval) {
  auto *slider = new TTrackBar(Parent);
  slider->setGeometry(Left, Top, Width, 30);
  slider->setRange(Min, Max);
  slider->setValue(Position);
  slider->setTickInterval(TickInterval);
  return slider;
}

// Chains the tab order of siblings by their designed tab order numbers.
void ChainTabOrder(const std::map<int, QWidget *> &ByTabOrder) {
  QWidget *previous = nullptr;
  for (const auto &[order, widget] : ByTabOrder) {
    if (previous)
      QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

}  // namespace

void TForm1::CreateControls() {
  setWindowTitle(QStringLiteral(
      "Nové přístroje ke zvukové kartě SbLive! Value a měřicí jednotce TZ4 (200 mA, 1 V)   Brelovka"));
  auto *client = new QWidget(this);
  // The designed client area; anything placed below its 539 rows stays unseen.
  client->setFixedSize(792, 539);
  client->setAutoFillBackground(true);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(Colors::BtnFace));
  client->setPalette(palette);
  client->setFont(MakeFont({kSansSerif, 11, false, Colors::WindowText}));
  setCentralWidget(client);

  // Images are painted on the window's own surface, below every other control.
  Image1 = MakeImage(client, -4, 0, 800, 165);
  Image1->setEnabled(false);
  Image3 = MakeImage(client, -4, 164, 800, 165);
  Image2 = MakeImage(client, -4, 328, 800, 169);
  Image4 = MakeImage(client, 0, 502, 800, 10);
  Image5 = MakeImage(client, 0, 504, 800, 20);

  // Windowed controls, from the bottom of the stack to the top.
  Panel14 = MakePanel(client, {0, 506, 65, 35, QStringLiteral("amplituda"),
                               {kSansSerif, 11, true, Colors::WindowText}, Colors::BtnFace,
                               TBevelCut::Lowered, TBevelCut::Raised});
  Edit2 = MakeEdit(client, 56, 550, 149, 19, QStringLiteral(" nastavení amplitudy"),
                   {kSansSerif, 13, true, Colors::Black}, Colors::Lime);
  Edit2->setReadOnly(true);
  Edit2->hide();
  TrackBar1 = MakeTrackBar(client, 64, 507, 305, 0, 327, 30, 8);
  Panel7 = MakePanel(client, {-12, 556, 801, 13,
                              Blanks(130) + QStringLiteral("REGULACE AMPLITUDY     GENERÁTORU   "
                                                           "HARMONICKÉHO    NAPĚTÍ") + Blanks(4),
                              {QStringLiteral("Small Fonts"), 8, false, Colors::Black},
                              Colors::BtnFace, TBevelCut::None, TBevelCut::None, 1, false,
                              TAlignment::LeftJustify});

  Panel8 = MakeCaptionBox(client, 342, 10, {QStringLiteral("Arial Narrow"), 64, true, Colors::Yellow});
  Panel11 = MakeUnit(Panel8, 40, QStringLiteral("mA"), {kArialBlack, 47, true, Colors::Yellow});
  Panel15 = MakeName(Panel8, 83, QStringLiteral("ampérmetr"), Colors::ScrollBar);
  Panel9 = MakeCaptionBox(client, 342, 174, {kArialBlack, 61, true, Colors::Aqua});
  Panel12 = MakeUnit(Panel9, 43, QStringLiteral("V"), {kArialBlack, 48, true, Colors::Aqua});
  Panel16 = MakeName(Panel9, 83, QStringLiteral("voltmetr"), Colors::BtnFace);
  Panel1 = MakeCaptionBox(client, 348, 338, {kArialBlack, 48, true, Colors::Red});
  Panel13 = MakeUnit(Panel1, 43, QStringLiteral("V"), {kArialBlack, 47, true, Colors::Red});
  Panel17 = MakeName(Panel1, 83, QStringLiteral("střídavý zdroj"), Colors::BtnFace);

  Panel2 = MakeReadout(client, 200, 173, 400, QStringLiteral("3.28 V"), 87, Colors::Aqua);
  Panel3 = MakeReadout(client, 200, 9, 400, QStringLiteral("123 mA"), 80, Colors::Yellow);
  Panel6 = MakeReadout(client, 0, 337, 398, QStringLiteral(" 0.10 V"), 87, Colors::Lime);
  Panel5 = MakeReadout(client, 398, 337, 398, QStringLiteral(" 50 Hz"), 87, Colors::Lime);
  Panel10 = MakeReadout(client, 208, 337, 398, QStringLiteral(" 0.00 V"), 87, Colors::Lime);

  TrackBar2 = MakeTrackBar(client, 488, 507, 313, 20, 999, 50, 30);
  Panel18 = MakePanel(client, {368, 506, 121, 35, QStringLiteral("frekvence [ 50Hz]") + Blanks(17),
                               {kSansSerif, 11, true, Colors::WindowText}, Colors::BtnFace,
                               TBevelCut::Lowered, TBevelCut::Raised, 1, false,
                               TAlignment::LeftJustify});
  // Over the caption's bracketed read-out, right of "frekvence": the caption
  // box has no room beside it, and what the box shows is that read-out's
  // number anyway. Panel18 itself stays as designed.
  FrequencyEntry = MakeEdit(Panel18, 54, 7, 65, 21, QStringLiteral("50"),
                            {kSansSerif, 11, true, Colors::Black}, Colors::White);

  // The sweep editor row. Its wide boxes are labels whose blanks leave room
  // for the narrow value boxes laid over them.
  Panel215 = MakePanel(client, {0, 472, 800, 30, QString(), {kSansSerif, 11, false, Colors::Black},
                                Colors::Teal});
  Panel215->hide();
  // The row's tiny designed font is drawn at the smallest readable size.
  const auto rowFont = [](QRgb Color) { return TFontSpec{kSansSerif, 11, false, Color}; };
  Edit224 = MakeEdit(Panel215, 288, 4, 260, 21,
                     QStringLiteral("krok změny frekvence") + Blanks(43) + QStringLiteral("Hz") + Blanks(42),
                     rowFont(Colors::White), Colors::Gray);
  Edit225 = MakeEdit(Panel215, 8, 4, 141, 21, QStringLiteral("od frekvence") + Blanks(18) + QStringLiteral("Hz"),
                     rowFont(Colors::Black), Colors::Light3D);
  Edit227 = MakeEdit(Panel215, 148, 4, 133, 21, QStringLiteral("do frekvence") + Blanks(16) + QStringLiteral("Hz"),
                     rowFont(Colors::Black), Colors::Silver);
  Edit229 = MakeEdit(Panel215, 555, 4, 153, 21,
                     QStringLiteral("prodleva mezi kroky") + Blanks(11) + QStringLiteral("sec"),
                     rowFont(Colors::White), qRgb(0, 64, 64));
  Edit206 = MakeEdit(Panel215, 80, 4, 45, 21, QStringLiteral("100"), rowFont(Colors::Black));
  Edit216 = MakeEdit(Panel215, 216, 4, 41, 21, QStringLiteral("200"), rowFont(Colors::Black));
  ComboBox212 = new TComboBox(Panel215);
  ComboBox212->setGeometry(400, 4, 89, 21);
  ComboBox212->setFont(MakeFont(rowFont(Colors::Black)));
  ComboBox212->addItems({QStringLiteral("   ručně"), QStringLiteral("automaticky"), QString()});
  ComboBox212->SetText(QStringLiteral("       ručně "));
  Edit222 = MakeEdit(Panel215, 656, 4, 25, 21, QStringLiteral("1"), rowFont(Colors::Black));
  Edit223 = MakeEdit(Panel215, 488, 4, 35, 21, QStringLiteral("10"), rowFont(Colors::Black));
  Button203 = new TButton(Panel215);
  Button203->setGeometry(712, 5, 35, 21);
  Button203->SetCaption(QStringLiteral("start"));
  Button203->setDefault(true);
  Button204 = new TButton(Panel215);
  Button204->setGeometry(752, 5, 35, 21);
  Button204->SetCaption(QStringLiteral("zrušit"));
  Button204->setDefault(true);
  for (QWidget *w : Panel215->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    w->setFont(MakeFont(rowFont(Colors::Black)));
  // Above the row's right end, on the strip the read-outs leave free, so the
  // row itself keeps its designed boxes; hidden until a sweep needs it.
  SweepLimitSign = MakePanel(client, {548, 457, 244, 15, QString(),
                                      {kSansSerif, 11, true, Colors::Yellow}, Colors::Teal,
                                      TBevelCut::None});
  SweepLimitSign->hide();

  ChainTabOrder({{0, Edit2}, {1, Panel7}, {2, Panel8}, {3, Panel9}, {4, Panel1}, {5, Panel2},
                 {6, Panel3}, {8, TrackBar1}, {9, Panel5}, {10, Panel6}, {11, Panel10},
                 {12, TrackBar2}, {13, Panel14}, {14, Panel18}, {15, Panel215}});
  ChainTabOrder({{0, Edit225}, {1, Edit206}, {2, Edit227}, {3, Edit216}, {4, ComboBox212},
                 {5, Edit224}, {6, Edit229}, {7, Edit222}, {8, Edit223}, {9, Button203},
                 {10, Button204}});

}

void TForm1::CreateMenu() {
  MainMenu1 = menuBar();
  // The menu uses the window's font; its blanks then space the three top
  // items across the bar as designed.
  const QFont menuFont = MakeFont({kSansSerif, 11, false, Colors::WindowText});
  MainMenu1->setFont(menuFont);
  std::vector<TMenuItem *> group;
  const auto topItem = [&](const QString &Caption) {
    QMenu *menu = MainMenu1->addMenu(Caption);
    menu->setFont(menuFont);
    group.clear();
    return new TMenuItem(this, menu->menuAction(), menu);
  };
  const auto command = [&](TMenuItem *Parent, const QString &Caption) {
    auto *item = new TMenuItem(this, Parent->Submenu()->addAction(Caption));
    for (TMenuItem *sibling : group) {
      sibling->Siblings.push_back(item);
      item->Siblings.push_back(sibling);
    }
    group.push_back(item);
    return item;
  };

  // Every menu on the bar and every command within one menu has an access
  // key of its own: Alt+letter must open one menu, and a letter in an open
  // menu must choose one command, never take turns between two.
  volba = topItem(Blanks(5) + QStringLiteral("volba   &VOLTMETRU") + Blanks(58));
  rukovstejnosmrnvoltmetr1 = command(volba, QStringLiteral("&ručkový střídavý voltmetr "));
  rukovstdavvoltmetr1 = command(volba, QStringLiteral("&digitální střídavý voltmetr "));
  NEZOBRAZITVOLTMETR1 = command(volba, QStringLiteral("&NEZOBRAZIT VOLTMETR"));
  // The bold entry names the mode shown, and the window starts with the
  // needle voltmeter.
  rukovstejnosmrnvoltmetr1->SetDefault(true);

  Volbamicchpstrojamprmetr1 = topItem(Blanks(9) + QStringLiteral("volba   &AMPÉRMETRU") + Blanks(15));
  rukovstejnosmrnamprmetr1 = command(Volbamicchpstrojamprmetr1, QStringLiteral("&ručkový střídavý ampérmetr "));
  digitlnstdavamprmetr50Hz1 = command(Volbamicchpstrojamprmetr1, QStringLiteral("&digitální střídavý ampérmetr "));
  NEZOBRAZITAMPRMETR1 = command(Volbamicchpstrojamprmetr1, QStringLiteral("&NEZOBRAZIT AMPÉRMETR"));

  mixnpult1 = topItem(Blanks(60) + QStringLiteral("volba   &ZDROJE") + Blanks(1));
  zobrazitvoltmetrstejnosmrnhozdroje3 = command(mixnpult1, QStringLiteral("&ručkový voltmetr střídavého zdroje "));
  digitlnvoltmetrstejnosmrnhozdroje2 = command(mixnpult1, QStringLiteral("&digitální voltmetr střídavého zdroje "));
  digitlnvoltmetrstdavhozdroje50Hz1 = command(
      mixnpult1, QStringLiteral("digitální voltmetr střídavého zdroje  a digitální měřič &frekvence "));
  automat1 = command(mixnpult1, QStringLiteral("&automatický generátor"));
  zobrazitvoltmetrstejnosmrnhozdroje4 = command(mixnpult1, QStringLiteral("&NEZOBRAZIT VOLTMETR ZDROJE"));

  // The designed three fill the bar to its end. The record menu and the
  // settings menu follow them; "volba ZDROJE" gives up as many of its leading
  // blanks as it needs, so that every menu stays on the bar and the first two
  // do not move.
  CreateRecordMenu();
  nastaveni1 = topItem(QStringLiteral("&NASTAVENÍ"));
  // Laid out at the designed width (the window's layout gives it that later).
  MainMenu1->resize(792, MainMenu1->sizeHint().height());
  // Not shown yet, the bar lays out every item, also those beyond its end;
  // the margin at the end is the one before the first item.
  const auto fits = [this] {
    const QRect last = MainMenu1->actionGeometry(nastaveni1->Action());
    const int margin = MainMenu1->actionGeometry(volba->Action()).left();
    return last.isValid() && last.right() < MainMenu1->width() - margin;
  };
  for (int blanks = 59; blanks >= 0 && !fits(); --blanks)
    mixnpult1->Action()->setText(Blanks(blanks) + QStringLiteral("volba   &ZDROJE") + Blanks(1));
  kalibrace1 = command(nastaveni1, QStringLiteral("&kalibrace…"));
  zvukovyvstup1 = command(nastaveni1, QStringLiteral("zvukový &vstup…"));
  zvukovyvystup1 = command(nastaveni1, QStringLiteral("zvukový vý&stup…"));
}
