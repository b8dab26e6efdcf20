// The sweep's plot window: drawn by adding to what is drawn, only while
// seen, and exported whole or not at all.
#include <QDir>
#include <QGraphicsSimpleTextItem>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

#include "app/plot/segmented_line.h"
#include "app/plot/sweep_export.h"
#include "app/plot/sweep_plot_window.h"
#include "app/plot/sweep_table_model.h"

namespace {
const SweepSettings Settings{100, 200, 10, 1000, 0};

// Step k of a sweep over a 10 Ω resistor, heard by Buffers buffers; without
// a phasor when Phasor is false. Played at Hertz (100 + 10 k unless given),
// heard at InputHz (the played frequency unless given).
SweepPoint ResistorStep(int k, int Buffers = 3, bool Phasor = true, int32_t Hertz = 0,
                        double InputHz = 0.0) {
  SweepPoint p;
  p.Step = k;
  p.FrequencyHz = Hertz > 0 ? Hertz : 100 + 10 * k;
  const PhasorReading reading{InputHz > 0.0 ? InputHz : p.FrequencyHz, MeasuredValue{0.5, 1e-4},
                              MeasuredValue{0.05, 1e-5}, MeasuredValue{0.0, 0.01}};
  for (int b = 0; b < Buffers; ++b)
    p.AddBuffer(0.45, 0.05, Phasor ? std::optional<PhasorReading>(reading) : std::nullopt);
  return p;
}

QPushButton *Button(const SweepPlotWindow &Window, const QString &Text) {
  for (QPushButton *button : Window.findChildren<QPushButton *>())
    if (button->text() == Text)
      return button;
  return nullptr;
}

QString Cell(const SweepPlotWindow &Window, int Row, int Column) {
  const QAbstractItemModel *model = Window.Table()->model();
  return model->data(model->index(Row, Column)).toString();
}

// Runs the event loop until Done or for at most Ms milliseconds.
bool WaitFor(const std::function<bool()> &Done, int Ms) {
  QElapsedTimer clock;
  clock.start();
  while (!Done() && clock.elapsed() < Ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return Done();
}

QByteArray Contents(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// A long sweep fed as the measurement feeds it: each step set, then its
// buffers one by one, a redraw now and then. What is drawn grows by
// appended points and added rows; no line is replaced, cleared or cut, and
// the axes stay the same objects.
TEST(SweepPlotWindow, TwentyThousandStepsAreAppendedNeverRebuilt) {
  constexpr int Steps = 20000;
  SweepPlotWindow window;
  window.show();
  window.BeginSweep({20, 20019, 1, 1000, 0});
  const QList<QAbstractAxis *> axes = window.Chart()->axes();

  int bulkChanges = 0, added = 0;
  std::set<QLineSeries *> watched;
  const auto watchNewPieces = [&] {
    for (const SegmentedLine *line : {&window.ImpedanceLine(), &window.PhaseLine()})
      for (QLineSeries *piece : line->Pieces()) {
        if (!watched.insert(piece).second)
          continue;
        QObject::connect(piece, &QXYSeries::pointsReplaced, [&] { ++bulkChanges; });
        QObject::connect(piece, &QXYSeries::pointsRemoved, [&] { ++bulkChanges; });
        QObject::connect(piece, &QXYSeries::pointRemoved, [&] { ++bulkChanges; });
        QObject::connect(piece, &QXYSeries::pointAdded, [&] { ++added; });
        added += piece->count();
      }
  };
  watchNewPieces();
  for (int k = 0; k < Steps; ++k) {
    for (int buffers = 0; buffers <= 3; ++buffers) {
      window.ShowPoint(k, ResistorStep(k, buffers, true, 20 + k));
    }
    if (k % 7 == 6) {
      window.DrawPending();
      watchNewPieces();
    }
  }
  window.DrawPending();
  watchNewPieces();

  EXPECT_EQ(bulkChanges, 0);
  EXPECT_EQ(window.ImpedanceLine().Count(), Steps);
  EXPECT_EQ(window.PhaseLine().Count(), Steps);
  const int pieces = static_cast<int>(window.ImpedanceLine().Pieces().size());
  EXPECT_EQ(pieces, (Steps + SegmentedLine::PieceLength - 1) / SegmentedLine::PieceLength);
  // Each piece after the first repeats the last point of the one before.
  EXPECT_EQ(added, 2 * (Steps + pieces - 1));
  EXPECT_EQ(window.ImpedanceLine().At(Steps - 1), QPointF(20 + Steps - 1, 10.0));
  EXPECT_EQ(window.Chart()->axes(), axes);
  EXPECT_EQ(window.Table()->model()->rowCount(), Steps);
}

TEST(SweepPlotWindow, DrawsNothingWhileHiddenAndWhatWaitsWhenShownOrAfterAMoment) {
  SweepPlotWindow window;
  window.BeginSweep(Settings);
  window.ShowPoint(0, ResistorStep(0));
  window.ShowPoint(1, ResistorStep(1, 0));
  window.ShowPoint(2, ResistorStep(2, 2, false));
  window.DrawPending();
  EXPECT_EQ(window.ImpedanceLine().Count(), 0) << "hidden";
  EXPECT_EQ(window.Table()->model()->rowCount(), 0);

  window.show();
  EXPECT_EQ(window.ImpedanceLine().Count(), 2) << "the step without a buffer has no point";
  EXPECT_EQ(window.PhaseLine().Count(), 1) << "the meters give |Z| but no phase";
  ASSERT_EQ(window.Table()->model()->rowCount(), 3);
  const std::pair<int, std::vector<const char *>> rows[] = {
      {0, {"100", "0.5000", "50.000", "0.0", "10", "10", "0", "—", "—", ""}},
      {1, {"110", "—", "—", "—", "—", "—", "—", "—", "—", "bez měření"}},
      {2, {"120", "—", "—", "—", "9", "—", "—", "—", "—", "|Z| z voltmetru a ampérmetru"}},
  };
  for (const auto &[row, texts] : rows)
    for (int column = 0; column < SweepTableModel::Columns; ++column)
      EXPECT_EQ(Cell(window, row, column), QString::fromUtf8(texts[column]))
          << "row " << row << " column " << column;

  // Shown, a change waits for the next redraw instead of drawing at once.
  window.ShowPoint(3, ResistorStep(3));
  EXPECT_EQ(window.ImpedanceLine().Count(), 2);
  EXPECT_TRUE(WaitFor([&] { return window.ImpedanceLine().Count() == 3; }, 5000));
  EXPECT_EQ(window.Table()->model()->rowCount(), 4);
}

// A step whose input heard another frequency keeps its row, marked, but is
// no point of either line: a mark at its played frequency says what the
// input heard. Once the step reads its own tone it is drawn like any other.
TEST(SweepPlotWindow, AStepHeardAtAnotherFrequencyIsMarkedAndNotDrawn) {
  SweepPlotWindow window;
  window.resize(1100, 500);
  window.show();
  window.BeginSweep(Settings);
  window.ShowPoint(0, ResistorStep(0));
  window.ShowPoint(1, ResistorStep(1, 3, true, 0, 3000.0));
  SweepPoint capacitor;
  capacitor.Step = 2;
  capacitor.FrequencyHz = 120;
  capacitor.AddBuffer(0.45, 0.05, PhasorReading{120, MeasuredValue{0.5, 1e-4},
                                                MeasuredValue{0.05, 1e-5}, MeasuredValue{-90, 0.01}});
  window.ShowPoint(2, capacitor);
  window.DrawPending();

  const auto drawnAt = [](const SegmentedLine &Line) {
    std::vector<double> hertz;
    for (int i = 0; i < Line.Count(); ++i)
      hertz.push_back(Line.At(i).x());
    return hertz;
  };
  EXPECT_EQ(drawnAt(window.ImpedanceLine()), (std::vector<double>{100, 120}));
  EXPECT_EQ(drawnAt(window.PhaseLine()), (std::vector<double>{100, 120}));
  ASSERT_EQ(window.ForeignInputMarks().count(), 1);
  EXPECT_EQ(window.ForeignInputMarks().at(0).x(), 110.0);
  ASSERT_EQ(window.ForeignInputLabels().size(), 1u);
  EXPECT_EQ(window.ForeignInputLabels()[0]->text(), QStringLiteral("vstup 3000 Hz"));
  EXPECT_TRUE(window.ForeignInputLabels()[0]->isVisible());
  const QRectF plot = window.Chart()->plotArea();
  const QPointF label = window.ForeignInputLabels()[0]->pos();
  EXPECT_TRUE(plot.left() < label.x() && label.x() < plot.center().x() && label.y() <= plot.bottom())
      << "over the mark at 110 Hz, in the chart's left half";

  EXPECT_EQ(Cell(window, 1, SweepTableModel::Ohms), QStringLiteral("10")) << "the table keeps it";
  EXPECT_EQ(Cell(window, 1, SweepTableModel::Note), QStringLiteral("vstup 3000 Hz"));
  EXPECT_EQ(Cell(window, 2, SweepTableModel::Capacitance), QStringLiteral("132.6 µF"));
  EXPECT_EQ(Cell(window, 2, SweepTableModel::Inductance), QStringLiteral("—"));
  QTemporaryDir dir;
  ASSERT_TRUE(window.ExportCsv(dir.filePath("a.csv")));
  EXPECT_TRUE(Contents(dir.filePath("a.csv")).contains(",vstup 3000 Hz\r\n"));
  // For a look by a person.
  if (const char *keep = std::getenv("TZ4_KEEP_PLOT_WINDOW"))
    window.grab().save(QString::fromLocal8Bit(keep));

  window.ShowPoint(1, ResistorStep(1));
  window.DrawPending();
  EXPECT_EQ(drawnAt(window.ImpedanceLine()), (std::vector<double>{100, 110, 120}));
  EXPECT_EQ(window.ForeignInputMarks().count(), 0);
  EXPECT_TRUE(window.ForeignInputLabels().empty());
  EXPECT_EQ(Cell(window, 1, SweepTableModel::Note), QString());
}

TEST(SweepPlotWindow, ExportButtonsWaitForASweepStep) {
  SweepPlotWindow window;
  const QString names[] = {"export CSV…", "export PNG…", "export SVG…"};
  const auto enabled = [&](bool Expected) {
    for (const QString &name : names) {
      QPushButton *button = Button(window, name);
      ASSERT_NE(button, nullptr) << name.toStdString();
      EXPECT_EQ(button->isEnabled(), Expected) << name.toStdString();
    }
  };
  enabled(false);
  window.ShowPoint(0, ResistorStep(0, 0));
  enabled(true);
  window.BeginSweep(Settings);
  enabled(false);
}

// Each export names what it shows; the pictures carry a heading with the
// date and the sweep's settings above the chart.
TEST(SweepPlotWindow, ExportsCarryTheTableOrTheChartWithItsHeading) {
  SweepPlotWindow window;
  window.show();
  window.BeginSweep(Settings);
  for (int k = 0; k <= 10; ++k)
    window.ShowPoint(k, ResistorStep(k));
  QTemporaryDir dir;
  const QString csv = dir.filePath("a.csv"), png = dir.filePath("a.png"), svg = dir.filePath("a.svg");
  ASSERT_TRUE(window.ExportCsv(csv)) << window.Error().toStdString();
  ASSERT_TRUE(window.ExportPng(png)) << window.Error().toStdString();
  ASSERT_TRUE(window.ExportSvg(svg)) << window.Error().toStdString();

  const QByteArray table = Contents(csv);
  EXPECT_TRUE(table.startsWith("frekvence [Hz],frekvence vstupu [Hz],U1 [V],I1 [A],fáze φ [°],"));
  EXPECT_EQ(table.count("\r\n"), 12);
  EXPECT_TRUE(table.contains("\r\n200,200.000,0.500000,0.0500000,0.00,10.0000,10.0000,0.0000,"));

  const QImage picture(png);
  ASSERT_FALSE(picture.isNull());
  const QSize chart = window.ChartView()->viewport()->size();
  EXPECT_EQ(picture.width(), 2 * chart.width());
  EXPECT_GT(picture.height(), 2 * chart.height() + 80) << "a heading above the chart";

  const QByteArray vectors = Contents(svg);
  EXPECT_TRUE(vectors.contains("<svg"));
  EXPECT_TRUE(vectors.contains("<title>Průběh rozmítání: impedance |Z| a fáze φ</title>"));
  EXPECT_TRUE(vectors.contains("od 100 Hz do 200 Hz, krok 10 Hz, prodleva 1 s"));
  EXPECT_TRUE(vectors.contains("datum: "));
}

// A write that fails leaves the file that was there; the error says why.
TEST(SweepExport, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rozmitani.csv");
  const QByteArray good = "the good old file\r\n";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(good);
  }
  struct Case {
    const char *Name;
    QString Path;
    rlim_t FileSizeLimit;  // RLIM_INFINITY: none
    const char *Because;
  };
  const Case cases[] = {
      // ulimit -f, which fails a write as a full disk does.
      {"file too large", path, 4096, "too large"},
      {"no such folder", dir.filePath("missing/rozmitani.csv"), RLIM_INFINITY, "No such file"},
  };
  const QByteArray big(64 * 1024, 'x');
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit original{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    rlimit limit = original;
    limit.rlim_cur = std::min(c.FileSizeLimit, original.rlim_max);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    QString error;
    const bool saved = SaveFileSafely(c.Path, big, error);
    setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.Because), Qt::CaseInsensitive))
        << error.toStdString();
    EXPECT_EQ(Contents(path), good);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"rozmitani.csv"})
        << "no temporary file left behind";
  }
}
