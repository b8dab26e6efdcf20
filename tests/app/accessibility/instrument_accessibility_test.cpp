// What a screen reader finds in the window: each instrument as one object
// with its reading in every display mode (and nothing while hidden), the
// sliders with the readings they set, the sweep boxes with their labels, and
// how often a changing reading is announced.

#include <QAccessible>
#include <QAccessibleTextInterface>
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
    EXPECT_EQ(instrument->role(), QAccessible::StaticText);
    EXPECT_EQ(instrument->text(QAccessible::Value).toStdString(), c.Text);
    EXPECT_EQ(instrument->text(QAccessible::Description).toStdString(), c.Description);
    // The desktop's bridge carries the reading as the object's text.
    ASSERT_NE(instrument->textInterface(), nullptr);
    EXPECT_EQ(instrument->textInterface()->text(0, -1).toStdString(), c.Text);
    EXPECT_EQ(instrument->parent(), Client(w));
    EXPECT_FALSE(instrument->rect().isEmpty());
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
  struct Slider {
    TTrackBar *Control;
    const char *Name;
    int Position;
    const char *Reading;
  };
  const Slider sliders[] = {
      {w.TrackBar1, "amplituda", 30, "0.10 V"},
      {w.TrackBar1, "amplituda", 327, "1.10 V"},
      {w.TrackBar2, "frekvence", 50, "50 Hz"},
      {w.TrackBar2, "frekvence", 999, "999 Hz"},
  };
  for (const Slider &s : sliders) {
    SCOPED_TRACE(s.Reading);
    s.Control->SetPosition(s.Position);
    QAccessibleInterface *slider = QAccessible::queryAccessibleInterface(s.Control);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name).toStdString(), s.Name);
    EXPECT_EQ(slider->text(QAccessible::Value).toStdString(), s.Reading);
    ASSERT_NE(slider->textInterface(), nullptr);
    EXPECT_EQ(slider->textInterface()->text(0, -1).toStdString(), s.Reading);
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
  };
  for (const auto &[box, name] : boxes)
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name).toStdString(), name);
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

TEST(InstrumentAccessibility, AChangedReadingIsAnnouncedAtMostTwiceASecond) {
  FormFixture f;
  InstrumentPanel &panel = *f.Form->Accessibility;
  Listener listener(panel);
  ProcessState &s = f.S();
  panel.Refresh();  // what a listener is told first is the tree itself
  EXPECT_TRUE(listener.Take().empty());

  // A reading that changes on every pass, 50 passes a second for 5 s.
  for (listener.Now = 0; listener.Now < 5000; listener.Now += 20) {
    s.VoltageValue = 100 + listener.Now / 20.0;  // a new text every 10 mV
    panel.Refresh();
  }
  const std::vector<Heard> heard = listener.Take();
  const auto count = [&](QAccessible::Event Type) {
    return std::count_if(heard.begin(), heard.end(), [&](const Heard &h) { return h.Type == Type; });
  };
  EXPECT_GE(count(QAccessible::ValueChanged), 9);
  EXPECT_LE(count(QAccessible::ValueChanged), 11);
  EXPECT_EQ(count(QAccessible::DescriptionChanged), 1);  // into the 1 V range at 300 mV
  for (const Heard &h : heard)
    EXPECT_EQ(h.Instrument, "voltmetr");

  // The last change, held back, goes out once the gap has passed (the
  // panel's timer calls Refresh then) ...
  ASSERT_EQ(heard.back().Type, QAccessible::ValueChanged);
  EXPECT_LT(heard.back().Value, 0.35);
  listener.Now = 5000;
  panel.Refresh();
  std::vector<Heard> last = listener.Take();
  ASSERT_EQ(last.size(), 1u);
  EXPECT_DOUBLE_EQ(last[0].Value, 0.35);
  // ... and a value that moves without changing the text is not news.
  s.VoltageValue = 347;
  listener.Now = 9000;
  panel.Refresh();
  EXPECT_TRUE(listener.Take().empty());

  // Each instrument has a gap of its own; a new range changes the description too.
  s.VoltageValue = 1500;
  s.CurrentValue = 5;
  listener.Now = 9100;
  panel.Refresh();
  last = listener.Take();
  ASSERT_EQ(last.size(), 3u);
  EXPECT_EQ(last[0].Instrument, "ampérmetr");
  EXPECT_EQ(last[1].Type, QAccessible::ValueChanged);
  EXPECT_EQ(last[1].Instrument, "voltmetr");
  EXPECT_EQ(last[2].Type, QAccessible::DescriptionChanged);

  // Hiding and showing an instrument takes it out of the tree and back.
  f.Form->NEZOBRAZITVOLTMETR1Click(nullptr);
  listener.Now = 9200;
  panel.Refresh();
  f.Form->rukovstdavvoltmetr1Click(nullptr);
  listener.Now = 9300;
  panel.Refresh();
  last = listener.Take();
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].Type, QAccessible::ObjectDestroyed);
  EXPECT_EQ(last[1].Type, QAccessible::ObjectCreated);
  EXPECT_EQ(last[1].Instrument, "voltmetr");
}
