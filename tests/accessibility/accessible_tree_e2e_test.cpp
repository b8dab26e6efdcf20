// The program on the desktop's accessibility bus, read by an assistive tool
// in another process (accessible_tree.py through pyatspi) while a tone plays
// on the line input: the voltmeter's text is the voltmeter read-out's caption.
// Runs under with_accessibility_bus.sh, xvfb-run and with_test_sound_server.sh
// (ctest does).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "app/process/application.h"
#include "app/window/main_window.h"
#include "audio/audio_devices.h"
#include "tests/device/sound_server_tools.h"

namespace {

// Interleaved stereo at 44100 frames/s: a sine on the voltage channel, a
// smaller one on the current channel, both steady so the readings stay put.
std::vector<int16_t> SteadyTones(double Seconds) {
  constexpr double Rate = 44100, Pi = 3.14159265358979323846;
  std::vector<int16_t> samples;
  const auto frames = static_cast<size_t>(Seconds * Rate);
  samples.reserve(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    samples.push_back(static_cast<int16_t>(std::lround(8000 * std::sin(2 * Pi * 1000 * i / Rate))));
    samples.push_back(static_cast<int16_t>(std::lround(3000 * std::sin(2 * Pi * 1500 * i / Rate))));
  }
  return samples;
}

struct Node {
  int Depth;
  QString Role, Name, Description, Text;
  bool Focusable, Focused, Editable;
  QRect Extents;
  std::vector<QRect> Characters;
};

QRect RectOf(const QJsonValue &Value) {
  const QJsonArray a = Value.toArray();
  return QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt());
}

std::vector<Node> ParseDump(const QByteArray &Output) {
  std::vector<Node> nodes;
  for (const QByteArray &line : Output.split('\n')) {
    if (line.trimmed().isEmpty())
      continue;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    Node node{o["depth"].toInt(), o["role"].toString(), o["name"].toString(),
              o["description"].toString(), o["text"].toString(), o["focusable"].toBool(),
              o["focused"].toBool(), o["editable"].toBool(), RectOf(o["extents"]), {}};
    for (const QJsonValue &character : o["characters"].toArray())
      node.Characters.push_back(RectOf(character));
    nodes.push_back(node);
  }
  return nodes;
}

const Node *Named(const std::vector<Node> &Nodes, const QString &Name) {
  for (const Node &node : Nodes)
    if (node.Name == Name)
      return &node;
  return nullptr;
}

}  // namespace

TEST(AccessibleTree, TheVoltmeterReadsOnTheBusAsItsReadout) {
  REQUIRE_TEST_SOUND_SERVER();
  const QString python = qEnvironmentVariable("TZ4_PYTHON_WITH_PYATSPI");
  const QString tool = qEnvironmentVariable("TZ4_ACCESSIBLE_TREE_TOOL");
  if (python.isEmpty() || tool.isEmpty())
    GTEST_SKIP() << "needs an accessibility bus: run it under tests/accessibility/"
                    "with_accessibility_bus.sh (ctest does)";
  ResetServerVolumes();

  TApplication application;
  std::vector<QString> errors;
  application.ErrorBox = [&](const QString &Message) { errors.push_back(Message); };
  TForm1 form(MakeSystemAudioDevices(), application);
  form.show();

  // The reading settles once whole buffers of the tone arrive.
  LinePlayer player(SteadyTones(60));
  QString caption;
  QElapsedTimer unchanged;
  unchanged.start();
  ASSERT_TRUE(RunEventsUntil(
      [&] {
        if (form.Panel2->Caption() != caption) {
          caption = form.Panel2->Caption();
          unchanged.restart();
        }
        return caption != QStringLiteral("0.00 V") && unchanged.elapsed() > 1500;
      },
      30))
      << "the voltmeter did not settle on the tone: " << caption.toStdString();

  // The tool reads the tree while the program goes on measuring; every
  // caption the read-out had meanwhile is noted.
  QProcess dump;
  dump.start(python, {tool, "--json", "--pid", QString::number(QCoreApplication::applicationPid())});
  std::set<QString> captions;
  const bool finished = RunEventsUntil(
      [&] {
        captions.insert(form.Panel2->Caption());
        return dump.state() == QProcess::NotRunning;
      },
      90);
  if (!finished)
    dump.kill();
  dump.waitForFinished();
  ASSERT_TRUE(finished) << "the tool did not finish";
  ASSERT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
  const std::vector<Node> nodes = ParseDump(dump.readAllStandardOutput());

  const Node *voltmeter = Named(nodes, QStringLiteral("voltmetr"));
  ASSERT_NE(voltmeter, nullptr) << "no voltmeter among " << nodes.size() << " objects";
  EXPECT_NE(voltmeter->Text, QStringLiteral("0.00 V"));
  EXPECT_TRUE(captions.count(voltmeter->Text))
      << "text " << voltmeter->Text.toStdString() << ", caption " << form.Panel2->Caption().toStdString();
  EXPECT_EQ(voltmeter->Description.left(7), QStringLiteral("rozsah "));
  for (const char *name : {"ampérmetr", "střídavý zdroj", "amplituda", "frekvence"})
    EXPECT_NE(Named(nodes, QString::fromUtf8(name)), nullptr) << name;

  // What a screen reader goes by: each instrument takes the focus, in the
  // order Tab visits them (the tree lists them so), and each character
  // of its reading lies inside it, left to right.
  std::vector<QString> focusable;
  for (const Node &node : nodes)
    if (node.Focusable && node.Role != QStringLiteral("frame"))
      focusable.push_back(node.Name);
  const std::vector<QString> inTreeOrder(focusable.begin(), focusable.begin() + std::min<size_t>(5, focusable.size()));
  EXPECT_EQ(inTreeOrder, (std::vector<QString>{QStringLiteral("ampérmetr"), QStringLiteral("voltmetr"),
                                               QString::fromUtf8("střídavý zdroj"), QStringLiteral("amplituda"),
                                               QStringLiteral("frekvence")}));
  ASSERT_EQ(voltmeter->Characters.size(), static_cast<size_t>(voltmeter->Text.size()));
  int left = voltmeter->Extents.left() - 1;
  for (const QRect &character : voltmeter->Characters) {
    EXPECT_TRUE(voltmeter->Extents.contains(character)) << character.x() << "," << character.y();
    EXPECT_GT(character.left(), left);
    left = character.left();
  }
  // The sliders read as the readings they set.
  EXPECT_EQ(Named(nodes, QStringLiteral("amplituda"))->Text, QStringLiteral("0.10 V"));
  EXPECT_EQ(Named(nodes, QStringLiteral("frekvence"))->Text, QStringLiteral("50 Hz"));
  EXPECT_TRUE(errors.empty()) << errors.front().toStdString();
}
