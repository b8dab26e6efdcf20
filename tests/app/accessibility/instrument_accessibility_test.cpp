// What a screen reader finds in the window: each instrument as one focusable
// object with its reading in every display mode (and nothing while hidden),
// the Tab order, the sliders with the readings they set, the sweep boxes with
// their labels, and when the focused instrument's reading is announced.

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <gtest/gtest.h>

#include "app/accessibility/instrument_panel.h"
#include "tests/support/form_fixture.h"

namespace {

QAccessibleInterface *Client(TForm1 &W) { return QAccessible::queryAccessibleInterface(W.centralWidget()); }

// The client area's child with the given accessible name, or null.
QAccessibleInterface *ChildNamed(TForm1 &W, const QString &Name) {
  QAccessibleInterface *client = Client(W);
  QAccessibleInterface *found = nullptr;
  for (int i = 0; i < client->childCount(); ++i)
    if (QAccessibleInterface *child = client->child(i); child->text(QAccessible::Name) == Name) {
      EXPECT_EQ(found, nullptr) << "two objects named " << Name.toStdString();
      found = child;
    }
  return found;
}

}  // namespace

TEST(InstrumentAccessibility, EachInstrumentReadsAsShownInEveryMode) {
  using Command = void (TForm1::*)(QObject *);
  using F = TForm1;
  struct Case {
    const char *Label;
    Command Mode;  // null: as after start-up, all three needle meters
    double CurrentValue, VoltageValue;  // mA, mV
    int AmplitudePosition, Frequency;
    const char *Instrument;
    const char *Text;  // null: not in the tree at all
    const char *Description;
  };
  const Case cases[] = {
      {"needle ammeter", nullptr, 127.08, 0, 30, 50, "ampérmetr", "127.1 mA", "rozsah 0,3 A"},
      {"needle ammeter, lowest range", nullptr, 5, 0, 30, 50, "ampérmetr", "5.0 mA", "rozsah 10 mA"},
      {"needle ammeter, amperes", nullptr, 1500, 0, 30, 50, "ampérmetr", "1500.0 mA", "rozsah 3 A"},
      {"digital ammeter", &F::digitlnstdavamprmetr50Hz1Click, 127.08, 0, 30, 50, "ampérmetr", "127.1 mA", ""},
      {"hidden ammeter", &F::NEZOBRAZITAMPRMETR1Click, 127.08, 0, 30, 50, "ampérmetr", nullptr, nullptr},
      {"needle voltmeter", &F::rukovstejnosmrnvoltmetr1Click, 0, 187, 30, 50, "voltmetr", "0.19 V", "rozsah 0,3 V"},
      {"needle voltmeter, 1 V range", nullptr, 0, 450, 30, 50, "voltmetr", "0.45 V", "rozsah 1 V"},
      {"digital voltmeter", &F::rukovstdavvoltmetr1Click, 0, 187, 30, 50, "voltmetr", "0.19 V", ""},
      {"hidden voltmeter", &F::NEZOBRAZITVOLTMETR1Click, 0, 187, 30, 50, "voltmetr", nullptr, nullptr},
      {"needle source", nullptr, 0, 0, 30, 50, "střídavý zdroj", "0.10 V", "rozsah 0,3 V"},
      {"needle source, 1 V range", &F::zobrazitvoltmetrstejnosmrnhozdroje3Click, 0, 0, 100, 50,
       "střídavý zdroj", "0.34 V", "rozsah 1 V"},
      {"digital source", &F::digitlnvoltmetrstejnosmrnhozdroje2Click, 0, 0, 30, 440, "střídavý zdroj",
       "0.10 V", ""},
      {"source and frequency", &F::digitlnvoltmetrstdavhozdroje50Hz1Click, 0, 0, 327, 440,
       "střídavý zdroj", "1.10 V, 440 Hz", ""},
      {"automatic generator", &F::automat1Click, 0, 0, 30, 999, "střídavý zdroj", "0.10 V, 999 Hz", ""},
      {"hidden source", &F::zobrazitvoltmetrstejnosmrnhozdroje4Click, 0, 0, 30, 50, "střídavý zdroj",
       nullptr, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Label);
    FormFixture f;
    TForm1 &w = *f.Form;
    if (c.Mode)
      (w.*c.Mode)(nullptr);
    // The readings come from the program's state, whatever the panels show.
    f.S().CurrentValue = c.CurrentValue;
    f.S().VoltageValue = c.VoltageValue;
    w.TrackBar1->SetPosition(c.AmplitudePosition);
    w.ToneFrequency = c.Frequency;

    QAccessibleInterface *instrument = ChildNamed(w, QString::fromUtf8(c.Instrument));
    if (!c.Text) {
      EXPECT_EQ(instrument, nullptr);
      continue;
    }
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->role(), QAccessible::Paragraph);
    EXPECT_TRUE(instrument->state().focusable);
    EXPECT_EQ(instrument->text(QAccessible::Value).toStdString(), c.Text);
    EXPECT_EQ(instrument->text(QAccessible::Description).toStdString(), c.Description);
    // The desktop's bridge carries the reading as the object's text, each
    // character placed inside the instrument, left to right.
    QAccessibleTextInterface *text = instrument->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, -1).toStdString(), c.Text);
    EXPECT_EQ(instrument->parent(), Client(w));
    const QRect area = instrument->rect();
    EXPECT_FALSE(area.isEmpty());
    int previousLeft = area.left() - 1;
    for (int i = 0; i < text->characterCount(); ++i) {
      const QRect character = text->characterRect(i);
      EXPECT_TRUE(area.contains(character)) << i;
      EXPECT_GT(character.left(), previousLeft) << i;
      EXPECT_EQ(text->offsetAtPoint(character.center()), i);
      previousLeft = character.left();
    }
  }
}

TEST(InstrumentAccessibility, AnInstrumentStandsInPlaceOfTheWidgetsThatShowIt) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.digitlnvoltmetrstdavhozdroje50Hz1Click(nullptr);
  QAccessibleInterface *client = Client(w);
  std::vector<QObject *> children;
  for (int i = 0; i < client->childCount(); ++i) {
    children.push_back(client->child(i)->object());
    EXPECT_EQ(client->indexOfChild(client->child(i)), i);
  }
  for (QWidget *part : std::initializer_list<QWidget *>{w.Image1, w.Panel8, w.Panel3, w.Image3, w.Panel9,
                                                        w.Panel2, w.Image2, w.Image5, w.Panel1, w.Panel10,
                                                        w.Panel6, w.Panel5})
    EXPECT_EQ(std::count(children.begin(), children.end(), part), 0) << part->geometry().x();
  for (QWidget *control : std::initializer_list<QWidget *>{w.TrackBar1, w.TrackBar2, w.Panel215})
    EXPECT_EQ(std::count(children.begin(), children.end(), control), 1);
  // Its rectangle is that of the read-outs showing it now.
  const QRect area = ChildNamed(w, QStringLiteral("střídavý zdroj"))->rect();
  EXPECT_EQ(area.size(), (w.Panel6->geometry() | w.Panel5->geometry()).size());
}

TEST(InstrumentAccessibility, SlidersReadAsWhatTheySetAndSweepBoxesByTheirLabels) {
  FormFixture f;
  TForm1 &w = *f.Form;
  // What a screen reader speaks for each position: the slider's text.
  struct Slider {
    TTrackBar *Control;
    const char *Name;
    int Position;
    const char *Spoken;
  };
  const Slider sliders[] = {
      {w.TrackBar1, "amplituda", 0, "0.00 V"},    {w.TrackBar1, "amplituda", 30, "0.10 V"},
      {w.TrackBar1, "amplituda", 33, "0.12 V"},   {w.TrackBar1, "amplituda", 327, "1.10 V"},
      {w.TrackBar2, "frekvence", 20, "20 Hz"},    {w.TrackBar2, "frekvence", 50, "50 Hz"},
      {w.TrackBar2, "frekvence", 51, "51 Hz"},    {w.TrackBar2, "frekvence", 999, "999 Hz"},
  };
  for (const Slider &s : sliders) {
    SCOPED_TRACE(s.Spoken);
    s.Control->SetPosition(s.Position);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(s.Control);
    // Offered as a spin button, whose text Orca speaks on every move.
    EXPECT_EQ(slider->role(), QAccessible::SpinBox);
    EXPECT_EQ(slider->text(QAccessible::Name).toStdString(), s.Name);
    ASSERT_NE(slider->textInterface(), nullptr);
    EXPECT_EQ(slider->textInterface()->text(0, -1).toStdString(), s.Spoken);
    // An assistive tool still moves the slider by its positions.
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), s.Position);
  }
  QAccessible::queryAccessibleInterface(w.TrackBar1)->valueInterface()->setCurrentValue(100);
  EXPECT_EQ(f.S().Amplitude, 10000);

  const std::pair<TEdit *, const char *> boxes[] = {
      {w.Edit206, "od frekvence, Hz"},
      {w.Edit216, "do frekvence, Hz"},
      {w.Edit223, "krok změny frekvence, Hz"},
      {w.Edit222, "prodleva mezi kroky, s"},
      {w.FrequencyEntry, "frekvence generátoru, Hz"},
      // The label boxes under them, by their words.
      {w.Edit225, "od frekvence Hz"},
      {w.Edit227, "do frekvence Hz"},
      {w.Edit224, "krok změny frekvence Hz"},
      {w.Edit229, "prodleva mezi kroky sec"},
  };
  for (const auto &[box, name] : boxes)
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).toStdString(), name);
  for (TEdit *label : {w.Edit225, w.Edit227, w.Edit224, w.Edit229}) {
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(label)->state().readOnly);
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
  }
}

TEST(InstrumentAccessibility, TabRunsInReadingOrderFromTheFirstInstrumentShown) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.automat1Click(nullptr);  // the sweep row in view too
  f.Form->Accessibility->Sync();
  // The Tab stops from the window on, the first being where the focus lands
  // first; the amplitude box below the client area and the sweep row's label
  // boxes are not among them.
  const auto tabStops = [&] {
    std::vector<std::string> names;
    for (QWidget *next = w.nextInFocusChain(); next != &w; next = next->nextInFocusChain())
      if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&w) && next->isEnabled() &&
          !next->focusProxy())
        names.push_back(next == w.ComboBox212 ? "(combo box)"
                                              : next->accessibleName().toStdString() +
                                                    (qobject_cast<TButton *>(next) ? static_cast<TButton *>(next)->Caption().toStdString() : ""));
    return names;
  };
  const std::vector<std::string> all = {"ampérmetr", "voltmetr", "střídavý zdroj", "amplituda", "frekvence",
                                        "frekvence generátoru, Hz", "od frekvence, Hz", "do frekvence, Hz", "(combo box)",
                                        "krok změny frekvence, Hz", "prodleva mezi kroky, s", "start", "zrušit"};
  EXPECT_EQ(tabStops(), all);

  // A hidden instrument leaves the chain.
  w.NEZOBRAZITAMPRMETR1Click(nullptr);
  f.Form->Accessibility->Sync();
  EXPECT_EQ(tabStops().front(), "voltmetr");
}

namespace {

// The events the panel sends, as a listener would note them.
struct Heard {
  QAccessible::Event Type;
  std::string Instrument;
  double Value;  // value events only
};

struct Listener {
  explicit Listener(InstrumentPanel &Panel) {
    Panel.Clock = [this] { return Now; };
    Panel.Notify = [this](QAccessibleEvent &Event) {
      double value = 0;
      if (Event.type() == QAccessible::ValueChanged)
        value = static_cast<QAccessibleValueChangeEvent &>(Event).value().toDouble();
      Events.push_back({Event.type(), qobject_cast<InstrumentObject *>(Event.object())->Name().toStdString(),
                        value});
    };
  }
  std::vector<Heard> Take() { return std::exchange(Events, {}); }
  int64_t Now = 0;
  std::vector<Heard> Events;
};

}  // namespace

TEST(InstrumentAccessibility, OnlyTheFocusedInstrumentSpeaksAndOnlyMeaningfulChangesEveryTwoSeconds) {
  FormFixture f;
  TForm1 &w = *f.Form;
  InstrumentPanel &panel = *w.Accessibility;
  Listener listener(panel);
  ProcessState &s = f.S();
  s.CurrentValue = 127.0;
  s.VoltageValue = 100;
  // The window's first focus goes to the ammeter: what is heard then is the
  // screen reader's reading of it on focus, not an event.
  w.show();
  QApplication::setActiveWindow(&w);
  InstrumentObject *ammeter = qobject_cast<InstrumentObject *>(ChildNamed(w, QStringLiteral("ampérmetr"))->object());
  ASSERT_NE(ammeter, nullptr);
  ASSERT_TRUE(ammeter->hasFocus());
  panel.Refresh();
  EXPECT_TRUE(listener.Take().empty());

  // A steady tone: the last digit flips every buffer (5.5 per second, 20 s),
  // while the unfocused voltmeter changes on every pass.
  for (listener.Now = 0; listener.Now < 20000; listener.Now += 181) {
    s.CurrentValue = (listener.Now / 181) % 2 ? 127.04 : 127.06;
    s.VoltageValue = 100 + listener.Now / 50.0;
    panel.Refresh();
  }
  EXPECT_TRUE(listener.Take().empty());

  // A real change is announced at once, the next one only two seconds after.
  s.CurrentValue = 150;
  listener.Now = 20000;
  panel.Refresh();
  std::vector<Heard> heard = listener.Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Type, QAccessible::ValueChanged);
  EXPECT_EQ(heard[0].Instrument, "ampérmetr");
  EXPECT_DOUBLE_EQ(heard[0].Value, 150.0);
  s.CurrentValue = 160;
  listener.Now = 21999;
  panel.Refresh();
  EXPECT_TRUE(listener.Take().empty());
  // ... held back until then (the panel's timer calls Refresh at that time).
  listener.Now = 22000;
  panel.Refresh();
  heard = listener.Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_DOUBLE_EQ(heard[0].Value, 160.0);
  // A change that goes back before its turn is no change.
  s.CurrentValue = 170;
  listener.Now = 22500;
  panel.Refresh();
  s.CurrentValue = 160.05;
  listener.Now = 24500;
  panel.Refresh();
  EXPECT_TRUE(listener.Take().empty());

  // A new range is news even where the number moves by one count.
  s.CurrentValue = 299.96;  // "300.0 mA" on the 0.3 A range ...
  listener.Now = 30000;
  panel.Refresh();
  listener.Take();
  s.CurrentValue = 300.04;  // ... and on the 1 A range
  listener.Now = 33000;
  panel.Refresh();
  EXPECT_EQ(listener.Take().size(), 1u);

  // The focus moves on: the ammeter falls silent, the voltmeter speaks.
  InstrumentObject *voltmeter = qobject_cast<InstrumentObject *>(ChildNamed(w, QStringLiteral("voltmetr"))->object());
  voltmeter->setFocus(Qt::TabFocusReason);
  s.CurrentValue = 5;
  s.VoltageValue = 900;
  listener.Now = 40000;
  panel.Refresh();
  heard = listener.Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Instrument, "voltmetr");
}

// A screen reader speaks a box's line run by run as the text attributes
// divide it: each value box gives its whole value in one run, also when the
// focus has selected it all, and an assistive tool can still type into it.
// The step's "ručně" box is a list to pick from, not a box to type in.
TEST(InstrumentAccessibility, SweepBoxesReadTheirWholeValue) {
  FormFixture f;
  TForm1 &w = *f.Form;
  w.automat1Click(nullptr);
  for (TEdit *box : {w.Edit206, w.Edit216, w.Edit223, w.Edit222}) {
    const QString value = box->Text();
    SCOPED_TRACE(value.toStdString());
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(box);
    QAccessibleTextInterface *text = object->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(object->text(QAccessible::Value), value);
    EXPECT_EQ(text->characterCount(), value.size());
    EXPECT_EQ(text->text(0, -1), value);
    for (int offset = 0; offset < value.size(); ++offset) {
      int start = -1, end = -1;
      text->attributes(offset, &start, &end);
      EXPECT_EQ(start, 0) << "run at " << offset;
      EXPECT_EQ(end, value.size()) << "run at " << offset;
    }
    box->selectAll();
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1, end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->text(start, end), value);
  }
  QAccessibleEditableTextInterface *typing =
      QAccessible::queryAccessibleInterface(w.Edit206)->editableTextInterface();
  ASSERT_NE(typing, nullptr);
  typing->insertText(3, QStringLiteral("0"));
  EXPECT_EQ(w.Edit206->Text(), "1000");
  // The label boxes refuse it.
  QAccessible::queryAccessibleInterface(w.Edit225)->editableTextInterface()->insertText(0, "x");
  EXPECT_TRUE(w.Edit225->Text().startsWith(QStringLiteral("od frekvence")));

  QAccessibleInterface *combo = QAccessible::queryAccessibleInterface(w.ComboBox212);
  EXPECT_EQ(combo->role(), QAccessible::ComboBox);
  EXPECT_FALSE(combo->state().editable);
  for (int i = 0; i < combo->childCount(); ++i)
    EXPECT_NE(combo->child(i)->role(), QAccessible::EditableText);
}
