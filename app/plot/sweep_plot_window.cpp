#include "app/plot/sweep_plot_window.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "record/csv_file.h"

namespace {
// The meters' hues, dark enough to read on the chart's white ground.
const QColor VoltageColor(0, 128, 160);
const QColor CurrentColor(176, 128, 0);
const QColor ImpedanceColor(144, 32, 144);
constexpr double MilliamperesPerAmpere = 1000.0;

QLineSeries *MakeSeries(const QString &Name, const QColor &Color) {
  auto *series = new QLineSeries;
  series->setName(Name);
  series->setPointsVisible(true);
  QPen pen(Color);
  pen.setWidth(2);
  series->setPen(pen);
  series->setColor(Color);
  return series;
}

// A value axis over Values with a little room above, starting at zero: the
// readings are magnitudes.
QValueAxis *MakeValueAxis(const QString &Title, const QColor &Color, const std::vector<double> &Values) {
  auto *axis = new QValueAxis;
  axis->setTitleText(Title);
  axis->setTitleBrush(Color);
  axis->setLabelsColor(Color);
  double top = 0.0;
  for (const double v : Values)
    top = std::max(top, v);
  axis->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
  axis->applyNiceNumbers();
  return axis;
}

QString CellText(double Value, int Decimals) { return QString::number(Value, 'f', Decimals); }
}  // namespace

SweepPlotWindow::SweepPlotWindow(QWidget *Parent) : QWidget(Parent, Qt::Window) {
  setWindowTitle(QStringLiteral("průběh rozmítání"));
  Chart_ = new QChart;
  Chart_->legend()->setAlignment(Qt::AlignBottom);
  View_ = new QChartView(Chart_);
  View_->setRenderHint(QPainter::Antialiasing);
  View_->setMinimumSize(560, 360);

  Table_ = new QTableWidget(0, 5);
  Table_->setHorizontalHeaderLabels({QStringLiteral("frekvence [Hz]"), QStringLiteral("U [V]"),
                                     QStringLiteral("I [mA]"), QStringLiteral("|Z| [Ω]"),
                                     QStringLiteral("poznámka")});
  Table_->verticalHeader()->hide();
  Table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  Table_->setMinimumWidth(360);

  LogAxis_ = new QCheckBox(QStringLiteral("logaritmická osa frekvence"));
  connect(LogAxis_, &QCheckBox::toggled, this, [this] { Redraw(); });
  auto *csv = new QPushButton(QStringLiteral("export CSV…"));
  auto *picture = new QPushButton(QStringLiteral("export PNG…"));
  connect(csv, &QPushButton::clicked, this, [this] { ExportCsvAsked(); });
  connect(picture, &QPushButton::clicked, this, [this] { ExportPictureAsked(); });

  auto *controls = new QHBoxLayout;
  controls->addWidget(LogAxis_);
  controls->addStretch();
  controls->addWidget(csv);
  controls->addWidget(picture);
  auto *body = new QHBoxLayout;
  body->addWidget(View_, 3);
  body->addWidget(Table_, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(controls);
  resize(1000, 480);
  Redraw();
}

void SweepPlotWindow::ShowPoints(const std::vector<SweepPoint> &Points) {
  Points_ = Points;
  Redraw();
}

void SweepPlotWindow::SetLogFrequency(bool Log) { LogAxis_->setChecked(Log); }

void SweepPlotWindow::Redraw() {
  // Rebuilt as a whole: a sweep has at most a few hundred steps, and the
  // axes' ranges follow the data.
  Chart_->removeAllSeries();
  for (QAbstractAxis *axis : Chart_->axes()) {
    Chart_->removeAxis(axis);
    delete axis;
  }

  Voltage_ = MakeSeries(QStringLiteral("U [V]"), VoltageColor);
  Current_ = MakeSeries(QStringLiteral("I [mA]"), CurrentColor);
  Impedance_ = MakeSeries(QStringLiteral("|Z| [Ω]"), ImpedanceColor);
  std::vector<double> volts, milliamperes, ohms;
  double lowest = 0.0, highest = 0.0;
  bool any = false;
  Table_->setRowCount(static_cast<int>(Points_.size()));
  for (size_t i = 0; i < Points_.size(); ++i) {
    const SweepPoint &p = Points_[i];
    const int row = static_cast<int>(i);
    Table_->setItem(row, 0, new QTableWidgetItem(QString::number(p.FrequencyHz)));
    if (!p.Measured()) {
      for (int column = 1; column < 4; ++column)
        Table_->setItem(row, column, new QTableWidgetItem);
      Table_->setItem(row, 4, new QTableWidgetItem(QStringLiteral("bez měření")));
      continue;
    }
    const double f = p.FrequencyHz;
    const double mA = p.Amperes() * MilliamperesPerAmpere;
    Voltage_->append(f, p.Volts());
    Current_->append(f, mA);
    volts.push_back(p.Volts());
    milliamperes.push_back(mA);
    const std::optional<double> z = p.Ohms();
    if (z) {
      Impedance_->append(f, *z);
      ohms.push_back(*z);
    }
    Table_->setItem(row, 1, new QTableWidgetItem(CellText(p.Volts(), 3)));
    Table_->setItem(row, 2, new QTableWidgetItem(CellText(mA, 2)));
    Table_->setItem(row, 3, new QTableWidgetItem(z ? QString::number(*z, 'g', 4) : QString()));
    Table_->setItem(row, 4, new QTableWidgetItem);
    lowest = any ? std::min(lowest, f) : f;
    highest = any ? std::max(highest, f) : f;
    any = true;
  }

  Chart_->addSeries(Voltage_);
  Chart_->addSeries(Current_);
  Chart_->addSeries(Impedance_);
  if (!any) {
    lowest = 20;
    highest = 1000;
  } else if (highest <= lowest) {
    lowest = std::max(1.0, lowest - 10);
    highest = highest + 10;
  }
  if (LogAxis_->isChecked()) {
    auto *axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setMinorTickCount(8);
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setRange(lowest / 1.1, highest * 1.1);
    FrequencyAxis_ = axis;
  } else {
    auto *axis = new QValueAxis;
    axis->setLabelFormat(QStringLiteral("%g"));
    axis->setRange(lowest, highest);
    axis->applyNiceNumbers();
    FrequencyAxis_ = axis;
  }
  FrequencyAxis_->setTitleText(QStringLiteral("frekvence [Hz]"));
  Chart_->addAxis(FrequencyAxis_, Qt::AlignBottom);
  QValueAxis *voltAxis = MakeValueAxis(QStringLiteral("U [V]"), VoltageColor, volts);
  QValueAxis *currentAxis = MakeValueAxis(QStringLiteral("I [mA]"), CurrentColor, milliamperes);
  QValueAxis *ohmAxis = MakeValueAxis(QStringLiteral("|Z| [Ω]"), ImpedanceColor, ohms);
  Chart_->addAxis(voltAxis, Qt::AlignLeft);
  Chart_->addAxis(currentAxis, Qt::AlignRight);
  Chart_->addAxis(ohmAxis, Qt::AlignRight);
  const std::pair<QLineSeries *, QValueAxis *> pairs[] = {
      {Voltage_, voltAxis}, {Current_, currentAxis}, {Impedance_, ohmAxis}};
  for (const auto &[series, axis] : pairs) {
    series->attachAxis(FrequencyAxis_);
    series->attachAxis(axis);
  }
}

bool SweepPlotWindow::ExportCsv(const QString &Path) {
  CsvFile file;
  const auto table = SweepTable(Points_);
  bool ok = file.Open(Path.toStdString(), CsvOpening::Replace, table.front());
  for (size_t i = 1; ok && i < table.size(); ++i)
    ok = file.WriteRow(table[i]);
  if (!ok)
    Error_ = QString::fromStdString(file.Error());
  file.Close();
  return ok;
}

bool SweepPlotWindow::ExportPicture(const QString &Path) {
  const QPixmap picture = View_->grab();
  if (picture.isNull() || !picture.save(Path, "PNG")) {
    Error_ = QStringLiteral("obrázek nelze uložit");
    return false;
  }
  return true;
}

void SweepPlotWindow::ExportCsvAsked() {
  // The dialog asks before it replaces an existing file.
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("export průběhu do CSV"), QStringLiteral("rozmitani.csv"),
      QStringLiteral("CSV (*.csv)"));
  if (!path.isEmpty() && !ExportCsv(path))
    ReportExportFailure();
}

void SweepPlotWindow::ExportPictureAsked() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("export průběhu do obrázku"), QStringLiteral("rozmitani.png"),
      QStringLiteral("PNG (*.png)"));
  if (!path.isEmpty() && !ExportPicture(path))
    ReportExportFailure();
}

void SweepPlotWindow::ReportExportFailure() {
  QMessageBox::warning(this, QStringLiteral("průběh rozmítání"),
                       QStringLiteral("Export se nezdařil: %1").arg(Error_));
}
