// Remote control in the window, over a real loopback socket: commands move
// the sliders and the sweep row as the user's actions do, a measuring query
// waits for a buffer recorded after it, and the menu item, the settings file
// and the caption's sign follow the server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "tests/support/form_fixture.h"

namespace {

// A loopback port nothing listens on now.
quint16 FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0))
    return 0;
  return probe.serverPort();
}

void RunEventsUntil(const std::function<bool()> &Done, int Milliseconds = 5000) {
  const QDeadlineTimer deadline(Milliseconds);
  while (!Done() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A client of the window's server; the window's own event loop runs while
// it waits.
class Client {
public:
  explicit Client(quint16 Port) {
    Socket_.connectToHost(QHostAddress::LocalHost, Port);
    RunEventsUntil([&] { return Socket_.state() == QAbstractSocket::ConnectedState; });
  }
  bool Connected() const { return Socket_.state() == QAbstractSocket::ConnectedState; }
  void Send(const QByteArray &Line) { Socket_.write(Line + "\n"); Settle(); }
  // The next answer line, empty when none came.
  QString Answer() {
    RunEventsUntil([&] { return Socket_.canReadLine(); });
    return Socket_.canReadLine() ? QString::fromUtf8(Socket_.readLine()).trimmed() : QString();
  }
  QString Ask(const QByteArray &Line) { Send(Line); return Answer(); }
  bool HasAnswer() { Settle(); return Socket_.canReadLine(); }
  // Lets the bytes reach the server and its answers come back.
  void Settle() { RunEventsUntil([] { return false; }, 100); }

private:
  QTcpSocket Socket_;
};

QString FileText(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

TEST(RemoteControl, GeneratorCommandsMoveTheSlidersAndEveryReadoutAsTheUserDoes) {
  FormFixture f;
  TForm1 &w = *f.Form;
  ASSERT_TRUE(w.StartRemoteControl(0));
  Client client(w.RemoteControlPort());
  ASSERT_TRUE(client.Connected());

  client.Send("SOUR:FREQ 440");
  EXPECT_EQ(w.TrackBar2->Position(), 440);
  EXPECT_EQ(w.ToneFrequency, 440);
  EXPECT_EQ(w.Panel5->Caption(), "440 Hz");
  EXPECT_EQ(w.Panel18->Caption(), "frekvence [440Hz]");

  // A sweep started and stopped leaves its start frequency playing while the
  // slider stays at 440; setting 440 takes the slider's value again, as the
  // user's click on the unmoved slider does.
  w.Button203Click(&w);
  client.Send("ABOR");
  ASSERT_EQ(w.ToneFrequency, 100);
  EXPECT_EQ(client.Ask("SOUR:FREQ 440;FREQ?"), "440");
  EXPECT_EQ(w.ToneFrequency, 440);

  // The position whose read-out value is nearest to 1 V: 299 (0.99893 V),
  // shown rounded to 20 mV; the query answers the same value unrounded.
  client.Send("SOUR:VOLT 1");
  EXPECT_EQ(w.TrackBar1->Position(), 299);
  EXPECT_EQ(f.S().Amplitude, 29900);
  EXPECT_EQ(w.Panel6->Caption(), "1.00 V");
  EXPECT_EQ(w.Panel10->Caption(), "1.00 V");
  EXPECT_DOUBLE_EQ(client.Ask("SOUR:VOLT?").toDouble(), 29900 / 22.0 * 0.21 * 3.5 / 1000);
  client.Send("SOUR:VOLT 0.5");
  EXPECT_EQ(w.Panel6->Caption(), "0.50 V");
  EXPECT_NEAR(client.Ask("SOUR:VOLT?").toDouble(), 0.5, 0.01);

  // Past the slider's end the slider rests at 999 and the tone plays what
  // was set, as during a sweep; read-outs show the tone.
  EXPECT_EQ(client.Ask("SOUR:FREQ 5000;FREQ?"), "5000");
  EXPECT_EQ(w.TrackBar2->Position(), 999);
  EXPECT_EQ(w.ToneFrequency, 5000);
  EXPECT_EQ(w.Panel5->Caption(), "5000 Hz");
  // Beyond the output's limit: refused, nothing moves.
  EXPECT_EQ(client.Ask("SOUR:FREQ 9923;:SYST:ERR?"), "-222,\"Data out of range\"");
  EXPECT_EQ(w.TrackBar2->Position(), 999);
  EXPECT_EQ(w.ToneFrequency, 5000);

  client.Send("*RST");
  EXPECT_EQ(w.TrackBar2->Position(), 50);
  EXPECT_EQ(w.ToneFrequency, 50);
  EXPECT_EQ(w.TrackBar1->Position(), 30);
  EXPECT_EQ(w.Panel6->Caption(), "0.10 V");
  EXPECT_TRUE(f.Errors.empty());
}

TEST(RemoteControl, AMeasuringQueryIsAnsweredFromABufferRecordedAfterIt) {
  FormFixture f;
  TForm1 &w = *f.Form;
  ASSERT_TRUE(w.StartRemoteControl(0));
  Client client(w.RemoteControlPort());
  f.In->Deliver(Frames(4000, 1000));
  f.Access().Pass();
  const double before = f.S().VoltageValue;

  client.Send("MEAS:VOLT:AC?;:READ?");
  // This buffer may have been on its way when the query came (the fake tells
  // no times): it does not answer.
  f.In->Deliver(Frames(8000, 2000));
  f.Access().Pass();
  EXPECT_FALSE(client.HasAnswer());
  f.In->Deliver(Frames(12000, 3000));
  f.Access().Pass();
  const double volts = f.S().VoltageValue / 1000, amperes = f.S().CurrentValue / 1000;
  ASSERT_NE(f.S().VoltageValue, before);
  // The first query took that buffer, READ? the next one.
  EXPECT_FALSE(client.HasAnswer());
  f.In->Deliver(Frames(12000, 3000));
  f.Access().Pass();
  f.In->Deliver(Frames(12000, 3000));
  f.Access().Pass();
  const QStringList answers = client.Answer().split(';');
  ASSERT_EQ(answers.size(), 2);
  EXPECT_DOUBLE_EQ(answers[0].toDouble(), volts);
  // READ?'s buffer held the same samples.
  EXPECT_DOUBLE_EQ(answers[1].split(',').value(0).toDouble(), volts);
  EXPECT_DOUBLE_EQ(answers[1].split(',').value(1).toDouble(), amperes);
  EXPECT_EQ(client.Ask("FETC?").split(',').size(), 2);
}

TEST(RemoteControl, TheSweepGoesThroughTheRowsBoxesAndButtons) {
  FormFixture f;
  TForm1 &w = *f.Form;
  ASSERT_TRUE(w.StartRemoteControl(0));
  Client client(w.RemoteControlPort());

  client.Send("SOUR:SWE:STAR 300;STOP 400;STEP 50;DWEL 2");
  EXPECT_EQ(w.Edit206->Text(), "300");
  EXPECT_EQ(w.Edit216->Text(), "400");
  EXPECT_EQ(w.Edit223->Text(), "50");
  EXPECT_EQ(w.Edit222->Text(), "2");
  EXPECT_EQ(client.Ask("SOUR:SWE:STAR?;STOP?;STEP?;DWEL?"), "300;400;50;2");

  client.Send("INIT");
  EXPECT_EQ(f.S().SweepRunning, 1);
  EXPECT_EQ(w.Button203->Caption(), "stop");
  EXPECT_EQ(w.ToneFrequency, 300);
  EXPECT_EQ(f.S().SweepInterval, 2000);
  EXPECT_EQ(client.Ask("SOUR:SWE:STAT?"), "1");
  client.Send("ABOR");
  EXPECT_EQ(f.S().SweepRunning, 0);
  EXPECT_EQ(w.Button203->Caption(), "start");

  // A box the user left with no number: the start is refused to the client,
  // with no error box on the screen; setting another box leaves it alone.
  w.Edit216->SetText("abc");
  client.Send("SOUR:SWE:STAR 250");
  EXPECT_EQ(w.Edit216->Text(), "abc");
  EXPECT_EQ(client.Ask("INIT;:SYST:ERR?"), "-221,\"Settings conflict\"");
  EXPECT_EQ(f.S().SweepRunning, 0);
  EXPECT_TRUE(f.Errors.empty());

  // Started with good boxes, then one spoiled: ABORt stops it all the same.
  w.Edit216->SetText("400");
  client.Send("INIT");
  ASSERT_EQ(f.S().SweepRunning, 1);
  w.Edit216->SetText("abc");
  client.Send("ABOR");
  EXPECT_EQ(f.S().SweepRunning, 0);
  EXPECT_FALSE(w.Timer1->Enabled());
  EXPECT_EQ(w.Button203->Caption(), "start");

  // A sweep beyond the output's limit runs; the client is told in the queue.
  w.Edit216->SetText("400");
  EXPECT_EQ(client.Ask("SOUR:SWE:STAR 9000;STOP 10000;STEP 500;:INIT;:SYST:ERR?;:SOUR:SWE:STAT?"),
            "301,\"Sweep beyond output limit; steps above 9922 Hz not played\";1");
  EXPECT_EQ(w.SweepLimitSign->Caption(), QStringLiteral("nad 9922 Hz výstup nehraje"));
  client.Send("ABOR");
  EXPECT_TRUE(f.Errors.empty());
}

TEST(RemoteControl, TheMenuItemStartsAndStopsItTheFileKeepsItAndTheCaptionCountsClients) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tz4panel.conf");
  const quint16 port = FreePort();
  ASSERT_NE(port, 0);
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[remote]\nport=%1\n").arg(port).toUtf8());
  }
  const QString sign = QStringLiteral("dálkové ovládání: port %1, ").arg(port);
  {
    FormFixture f(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
    TForm1 &w = *f.Form;
    const QString designed = w.windowTitle();
    EXPECT_FALSE(w.RemoteControlListening());
    EXPECT_EQ(w.dalkoveovladani1->Caption().remove('&'), "dálkové ovládání (SCPI)");

    w.dalkoveovladani1->Action()->trigger();
    ASSERT_TRUE(w.RemoteControlListening());
    EXPECT_TRUE(w.dalkoveovladani1->Action()->isChecked());
    EXPECT_EQ(w.RemoteControlPort(), port);
    EXPECT_TRUE(FileText(path).contains("enabled=true"));
    EXPECT_EQ(w.windowTitle(), designed + " — " + sign + "0 klientů");
    {
      Client one(port), two(port);
      RunEventsUntil([&] { return w.windowTitle().endsWith("2 klienti"); });
      EXPECT_EQ(w.windowTitle(), designed + " — " + sign + "2 klienti");
      EXPECT_EQ(w.accessibleDescription(), sign + "2 klienti");
    }
    RunEventsUntil([&] { return w.windowTitle().endsWith("0 klientů"); });
    EXPECT_EQ(w.windowTitle(), designed + " — " + sign + "0 klientů");

    w.dalkoveovladani1->Action()->trigger();
    EXPECT_FALSE(w.RemoteControlListening());
    EXPECT_FALSE(w.dalkoveovladani1->Action()->isChecked());
    EXPECT_EQ(w.windowTitle(), designed);
    EXPECT_TRUE(FileText(path).contains("enabled=false"));
    w.dalkoveovladani1->Action()->trigger();
    EXPECT_TRUE(f.Errors.empty());
  }
  // Kept on: the next start listens at once.
  FormFixture again(path, [](FakeAudioIn &, FakeAudioOut &, FakeMixer &) {});
  EXPECT_TRUE(again.Form->RemoteControlListening());
  EXPECT_TRUE(again.Form->dalkoveovladani1->Action()->isChecked());
  EXPECT_TRUE(Client(port).Connected());
}

TEST(RemoteControl, APortInUseIsSaidAndTheWindowRunsOnWithoutIt) {
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  FormFixture f;
  TForm1 &w = *f.Form;
  const QString designed = w.windowTitle();
  EXPECT_FALSE(w.StartRemoteControl(other.serverPort()));
  EXPECT_FALSE(w.RemoteControlListening());
  EXPECT_FALSE(w.dalkoveovladani1->Action()->isChecked());
  EXPECT_EQ(w.windowTitle(), designed);
  ASSERT_EQ(f.Errors.size(), 1u);
  EXPECT_TRUE(f.Errors[0].contains(QStringLiteral("port %1").arg(other.serverPort())))
      << f.Errors[0].toStdString();
  // The measurement goes on.
  f.In->Deliver(Frames(8000, 1000));
  f.Access().Pass();
  EXPECT_EQ(w.Panel2->Caption(), "0.20 V");
}
