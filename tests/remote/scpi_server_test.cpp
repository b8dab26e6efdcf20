// The server on a loopback port with a fake instrument, spoken to over real
// sockets. Server and clients share this thread, so every wait pumps the
// event loop; the deadlines only keep a broken server from hanging the run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <memory>

#include "remote/scpi_answer.h"
#include "remote/scpi_server.h"
#include "tests/remote/fake_remote_instrument.h"

using namespace std::chrono_literals;

namespace {
constexpr int DeadlineMs = 20000;

bool WaitUntil(const std::function<bool()> &Done, int Ms = DeadlineMs) {
  QElapsedTimer clock;
  clock.start();
  while (!Done()) {
    if (clock.elapsed() > Ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

class Client {
public:
  explicit Client(quint16 Port, int ReceiveBufferBytes = 0) {
    if (ReceiveBufferBytes > 0)
      Socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
    Socket.connectToHost(QHostAddress(QHostAddress::LocalHost), Port);
  }
  bool Connected() {
    return WaitUntil([this] { return Socket.state() == QAbstractSocket::ConnectedState; });
  }
  void Send(const QByteArray &Bytes) { Socket.write(Bytes); }
  // The next answer line without its newline; "<none>" when none comes.
  std::string NextLine(int Ms = DeadlineMs) {
    if (!WaitUntil([this] { return Socket.canReadLine(); }, Ms))
      return "<none>";
    return Socket.readLine().chopped(1).toStdString();
  }
  std::string Query(const QByteArray &Line) {
    Send(Line + "\n");
    return NextLine();
  }
  bool Closed() {
    return WaitUntil([this] { return Socket.state() == QAbstractSocket::UnconnectedState; });
  }
  QTcpSocket Socket;
};

class ScpiServerTest : public ::testing::Test {
protected:
  void Start(ScpiServerLimits Limits = {}) {
    Server = std::make_unique<ScpiServer>(Instrument, Limits);
    ASSERT_TRUE(Server->Listen(QHostAddress(QHostAddress::LocalHost), 0))
        << Server->ErrorText().toStdString();
  }
  void TearDown() override {
    Server.reset();
    // Let the closed sockets and sessions go before the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FakeRemoteInstrument Instrument;
  std::unique_ptr<ScpiServer> Server;
};

struct Exchange {
  QByteArray Sent;
  std::string Answer;  // "" when nothing is answered (the next exchange asks)
};

TEST_F(ScpiServerTest, AnswersTheCommandTableOverARealSocket) {
  Start();
  EXPECT_EQ(Server->Address(), QHostAddress(QHostAddress::LocalHost));
  Instrument.Points = {{100, 0.1, 0.01, 10.0}, {110, 0.2, 0.0, std::nullopt},
                       {120, 0.3, std::nullopt, std::nullopt}};
  // 0.5 V is nearest to position 150's read-out value, 0.50114 V.
  const std::string step150 = ScpiNumberText(Instrument.OutputVoltsAt(150));
  const PhasorReading &next = *Instrument.Next.Phasor;
  const Exchange exchanges[] = {
      {"*IDN?", "TZ4,tz4panel,0,9.8.7"},
      {"syst:vers?", "1999.0"},
      {"*OPC?", "1"},
      {"SYST:ERR?", "0,\"No error\""},
      {"FETC?", "0.5,0.25"},
      {"MEAS:VOLT:AC?", "0.190512"},
      {"MEAS:CURR:AC?", "0.127034"},
      {"READ?", "0.190512,0.127034"},
      {"MEAS:FREQ?;PHAS?;POW:AC?", "1000;-30;" + ScpiNumberText(*Instrument.Next.Phasor->ActivePowerWatts())},
      {"MEAS:IMP?", ScpiNumberText(0.19 / 0.127) + ",-30"},
      // The current leads: a capacitance, no inductance.
      {"MEAS:IND?;CAP?", "9.91E+37;" + ScpiNumberText(next.SeriesCapacitanceFarads())},
      // Answers of one line come on one line, in the order asked, also
      // when some of them wait for the next buffer.
      {"MEAS:VOLT:AC?;*OPC?;READ?", "0.190512;1;0.190512,0.127034"},
      {"SOUR:FREQ 440;FREQ?", "440"},
      {"SOUR:FREQ 9.923 kHz", ""},
      {"SOUR:FREQ?;SYST:ERR?", "440;-222,\"Data out of range\""},
      {"SOUR:FREQ 9.4;:SYST:ERR?;:SOUR:FREQ 9.6;FREQ?", "-222,\"Data out of range\";10"},
      {"SOUR:FREQ 9922;FREQ?", "9922"},
      {"SOUR:VOLT 0.5;VOLT?", step150},
      {"SOUR:VOLT 2;VOLT?;:SYST:ERR?", step150 + ";-222,\"Data out of range\""},
      {"SOUR:SWE:STAR 300;STOP 0.4kHz;STEP 25;DWEL 2000 ms", ""},
      {"SOUR:SWE:STAR?;STOP?;STEP?;DWEL?", "300;400;25;2"},
      {"SOUR:SWE:STEP 0;:SYST:ERR?;:SOUR:SWE:STEP?", "-222,\"Data out of range\";25"},
      // A dwell that is no whole number of seconds is refused, not rounded.
      {"SOUR:SWE:DWEL 1.5;:SYST:ERR?;:SOUR:SWE:DWEL 1500 ms;:SYST:ERR?;:SOUR:SWE:DWEL?",
       "-222,\"Data out of range\";-222,\"Data out of range\";2"},
      {"SOUR:SWE:DWEL 3.0;DWEL?;:SYST:ERR?", "3;0,\"No error\""},
      {"INIT;SOUR:SWE:STAT?", "1"},
      {"INIT;:SYST:ERR?", "-213,\"Init ignored\""},
      {"ABOR;SOUR:SWE:STAT?", "0"},
      {"SOUR:SWE:STAR 2000000;:INIT;:SYST:ERR?;:SOUR:SWE:STAT?", "-221,\"Settings conflict\";0"},
      // Beyond the output's limit the sweep runs all the same, and says so.
      {"SOUR:SWE:STAR 9000;STOP 10000;:INIT;:SYST:ERR?;:SOUR:SWE:STAT?",
       "301,\"Sweep beyond output limit; steps above 9922 Hz not played\";1"},
      {"ABOR;:SOUR:SWE:STOP 9922;:INIT;:SYST:ERR?;:ABOR", "0,\"No error\""},
      {"FETC:SWE?", "100,0.1,0.01,10,110,0.2,0,9.91E+37,120,0.3,9.91E+37,9.91E+37"},
      {"BOGUS;SYST:ERR?", "-113,\"Undefined header\""},
      {"SOUR:FREQ abc", ""},
      {"*CLS;SYST:ERR?", "0,\"No error\""},
      {"*RST;*WAI;SOUR:FREQ?;VOLT?", "50;" + ScpiNumberText(Instrument.OutputVoltsAt(30))},
  };
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  for (const Exchange &e : exchanges) {
    client.Send(e.Sent + "\n");
    if (!e.Answer.empty())
      EXPECT_EQ(client.NextLine(), e.Answer) << "sent: " << e.Sent.toStdString();
  }
  EXPECT_EQ(client.Query("SYST:ERR?"), "0,\"No error\"");
  EXPECT_EQ(Instrument.Resets, 1);
  EXPECT_EQ(Instrument.FrequencyHz, 50);
}

// Whatever a buffer gave no reading of is not a number: a channel without a
// tone has no U1 or I1, and what needs both channels is then none as well.
TEST_F(ScpiServerTest, AnswersNotANumberForEveryReadingTheBufferDidNotGive) {
  Start();
  const std::string none = ScpiNotANumber;
  PhasorReading voltageOnly{50.0, MeasuredValue{0.2, 0.001}, std::nullopt, std::nullopt};
  PhasorReading both{50.0, MeasuredValue{0.2, 0.001}, MeasuredValue{0.1, 0.002},
                     MeasuredValue{60.0, 0.1}};
  const double ohms = 2.0;
  struct Case {
    std::optional<PhasorReading> Phasor;
    std::string Measured;      // MEAS:FREQ?;PHAS?;POW:AC?;:MEAS:IMP?;IND?;CAP?
    std::string Uncertainties;  // FETC:UNC?
  };
  const Case cases[] = {
      {std::nullopt, none + ";" + none + ";" + none + ";" + none + "," + none + ";" + none + ";" + none,
       none + "," + none + "," + none + "," + none},
      {voltageOnly, "50;" + none + ";" + none + ";" + none + "," + none + ";" + none + ";" + none,
       "0.001," + none + "," + none + "," + none},
      {both,
       "50;60;" + ScpiNumberText(both.ActivePowerWatts()) + ";" + ScpiNumberText(ohms) + ",60;" +
           ScpiNumberText(both.SeriesInductanceHenries()) + ";" + none,
       "0.001,0.002,0.1," + ScpiNumberText(both.Impedance()->Uncertainty)},
  };
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  for (const Case &c : cases) {
    Instrument.Next.Phasor = Instrument.Latest.Phasor = c.Phasor;
    EXPECT_EQ(client.Query("MEAS:FREQ?;PHAS?;POW:AC?;:MEAS:IMP?;IND?;CAP?"), c.Measured);
    EXPECT_EQ(client.Query("FETC:UNC?"), c.Uncertainties);
  }
  EXPECT_EQ(client.Query("SYST:ERR?"), "0,\"No error\"");
}

TEST_F(ScpiServerTest, ThrowsAwayALongLineAndGoesOn) {
  Start();
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  // A line of exactly the limit is a line like any other.
  EXPECT_EQ(client.Query("*IDN?" + QByteArray(4096 - 5, ' ')), "TZ4,tz4panel,0,9.8.7");
  // A megabyte of garbage without a newline, then its newline.
  client.Send(QByteArray(1 << 20, 'x'));
  client.Send("\n");
  EXPECT_EQ(client.Query("SYST:ERR?"), "-223,\"Too much data\"");
  EXPECT_EQ(client.Query("SYST:ERR?"), "0,\"No error\"");
  EXPECT_EQ(client.Query("*IDN?"), "TZ4,tz4panel,0,9.8.7");
}

TEST_F(ScpiServerTest, TakesBytesOutsideAsciiAsASyntaxError) {
  Start();
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  const char bytes[] = "\x80\xff\x00*IDN?\x1b[A;SOUR:FREQ 100\n";
  client.Send(QByteArray(bytes, sizeof bytes - 1));
  EXPECT_EQ(client.Query("SYST:ERR?"), "-102,\"Syntax error\"");
  EXPECT_EQ(client.Query("SYST:ERR?"), "0,\"No error\"");
  EXPECT_EQ(Instrument.FrequencyHz, 50);
  EXPECT_EQ(client.Query("*IDN?"), "TZ4,tz4panel,0,9.8.7");
}

TEST_F(ScpiServerTest, ClosesTheFifthClientWithAReasonAndServesTheOthers) {
  Start();
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<Client>(Server->Port()));
    ASSERT_TRUE(clients.back()->Connected());
    EXPECT_EQ(clients.back()->Query("*OPC?"), "1");
  }
  EXPECT_EQ(Server->ClientCount(), 4);
  Client fifth(Server->Port());
  EXPECT_EQ(fifth.NextLine(), "ERROR: too many clients, at most 4 at once; connection closed");
  EXPECT_TRUE(fifth.Closed());
  for (auto &client : clients)
    EXPECT_EQ(client->Query("*IDN?"), "TZ4,tz4panel,0,9.8.7");
  // Each client has its own error queue.
  clients[0]->Send("BOGUS\n");
  EXPECT_EQ(clients[1]->Query("SYST:ERR?"), "0,\"No error\"");
  EXPECT_EQ(clients[0]->Query("SYST:ERR?"), "-113,\"Undefined header\"");

  // One leaves; a new one is taken.
  clients[0]->Socket.disconnectFromHost();
  EXPECT_TRUE(WaitUntil([this] { return Server->ClientCount() == 3; }));
  Client next(Server->Port());
  ASSERT_TRUE(next.Connected());
  EXPECT_EQ(next.Query("*OPC?"), "1");
}

TEST_F(ScpiServerTest, ClosesAClientThatSendsNothing) {
  ScpiServerLimits limits;
  limits.IdleTimeout = 200ms;
  Start(limits);
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  EXPECT_TRUE(client.Closed());
  EXPECT_TRUE(WaitUntil([this] { return Server->ClientCount() == 0; }));
}

TEST_F(ScpiServerTest, ClosesAClientThatNeverReadsItsAnswersAndServesTheOthers) {
  ScpiServerLimits limits;
  limits.MaxUnreadAnswerBytes = 4096;
  Start(limits);
  Client deaf(Server->Port(), 4096);
  ASSERT_TRUE(deaf.Connected());
  // Far more answers than the socket buffers on both sides hold.
  QByteArray queries;
  for (int i = 0; i < 400000; ++i)
    queries += "*IDN?\n";
  deaf.Send(queries);
  EXPECT_TRUE(WaitUntil([this] { return Server->ClientCount() == 0; }));
  Client other(Server->Port());
  ASSERT_TRUE(other.Connected());
  EXPECT_EQ(other.Query("*IDN?"), "TZ4,tz4panel,0,9.8.7");
}

// Ten thousand queries in one go: run in batches, the rest of each picked up
// later, all answered in order, and another client served meanwhile.
TEST_F(ScpiServerTest, AnswersAHammeringClientInOrderAndTheOthersToo) {
  Start();
  Client hammer(Server->Port());
  Client other(Server->Port());
  ASSERT_TRUE(hammer.Connected());
  ASSERT_TRUE(other.Connected());
  constexpr int Queries = 10000;
  QByteArray queries;
  for (int i = 0; i < Queries; ++i)
    queries += "*IDN?\n";
  hammer.Send(queries);
  other.Send("*OPC?\n");

  int hammerAnswers = 0;
  ASSERT_TRUE(WaitUntil([&] {
    while (hammer.Socket.canReadLine() &&
           hammer.Socket.readLine() == "TZ4,tz4panel,0,9.8.7\n")
      ++hammerAnswers;
    return hammerAnswers == Queries;
  }));
  EXPECT_EQ(other.NextLine(), "1");
  EXPECT_EQ(hammer.Query("*OPC?"), "1");
}

TEST_F(ScpiServerTest, GivesUpOnAReadingThatNeverComesAndStaysInStep) {
  ScpiServerLimits limits;
  limits.ReadingTimeout = 100ms;
  Start(limits);
  Instrument.DeliverByItself = false;
  Client client(Server->Port());
  ASSERT_TRUE(client.Connected());
  client.Send("MEAS:VOLT:AC?\n");
  EXPECT_EQ(client.Query("SYST:ERR?"), "-240,\"Hardware error\"");
  // The reading that comes late answers nothing; the next query is in step.
  Instrument.DeliverRequests();
  EXPECT_EQ(client.Query("*OPC?"), "1");
  client.Send("READ?\n");
  ASSERT_TRUE(WaitUntil([this] { return !Instrument.Requests.empty(); }));
  Instrument.DeliverRequests();
  EXPECT_EQ(client.NextLine(), "0.190512,0.127034");
}

TEST_F(ScpiServerTest, DropsAReadingForAClientThatLeft) {
  Start();
  Instrument.DeliverByItself = false;
  {
    Client client(Server->Port());
    ASSERT_TRUE(client.Connected());
    client.Send("MEAS:VOLT:AC?\n");
    ASSERT_TRUE(WaitUntil([this] { return !Instrument.Requests.empty(); }));
  }
  ASSERT_TRUE(WaitUntil([this] { return Server->ClientCount() == 0; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  Instrument.DeliverRequests();  // must not touch the session that is gone
  Client next(Server->Port());
  ASSERT_TRUE(next.Connected());
  EXPECT_EQ(next.Query("*OPC?"), "1");
}
}  // namespace
