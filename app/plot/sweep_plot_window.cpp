/*
 * Shows a sweep's points as two chart lines over a shared frequency axis, with a table beside them
 * and exports below. ShowPoint stores a point at once and notes the lowest changed step in
 * Pending_; a single-shot timer later lets Draw bring lines, axes and table up to date from that
 * step on. While the window is hidden or minimized the timed drawing waits, and showing or
 * restoring it catches up. BeginSweep clears points and lines and must come before the points of a
 * new sweep; ShowSweep does both.
 */
#include "app/plot/sweep_plot_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/plot/segmented_line.h"
#include "app/plot/sweep_export.h"
#include "app/plot/sweep_table_model.h"

namespace {
// Dark enough to read on the chart's white ground.
const QColor ImpedanceColor(144, 32, 144);
const QColor PhaseColor(0, 128, 160);
// Beyond this many steps the points' markers would only blot the line.
constexpr size_t MarkerLimit = 200;
// Without a sweep's settings or points, the frequency axis shows this.
constexpr double DefaultLowestHz = 20.0;
constexpr double DefaultHighestHz = 1000.0;

// The smallest of 1, 2, 2.5 and 5 times a power of ten at or above Value:
// a top for the |Z| axis whose five intervals read well.
double NiceTop(double Value) {
  // Zero, negative, infinite and NaN values all end here; NaN because no ordering comparison with
  // it is true.
  if (!(Value > 0.0) || !std::isfinite(Value))
    return 1.0;
  // For 130 the decade is 100 and the factor 2 gives 200, five intervals of 40; 730 takes the
  // factor 10, so 1000.
  const double decade = std::pow(10.0, std::floor(std::log10(Value)));
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (decade * factor >= Value)
      return decade * factor;
  return decade * 10.0;
}

QValueAxis *MakeValueAxis(const QString &Title, const QColor &Color) {
  auto *axis = new QValueAxis;
  axis->setTitleText(Title);
  axis->setTitleBrush(Color);
  axis->setLabelsColor(Color);
  axis->setLabelFormat(QStringLiteral("%g"));
  return axis;
}
}  // namespace

SweepPlotWindow::SweepPlotWindow(QWidget *Parent) : QWidget(Parent, Qt::Window) {
  setWindowTitle(QStringLiteral("průběh rozmítání"));
  Chart_ = new QChart;
  Chart_->legend()->setAlignment(Qt::AlignBottom);
  View_ = new QChartView(Chart_);
  View_->setRenderHint(QPainter::Antialiasing);
  View_->setMinimumSize(560, 360);

  OhmAxis_ = MakeValueAxis(QStringLiteral("|Z| [Ω]"), ImpedanceColor);
  PhaseAxis_ = MakeValueAxis(QStringLiteral("φ [°]"), PhaseColor);
  Chart_->addAxis(OhmAxis_, Qt::AlignLeft);
  // One grid is enough; that of the |Z| axis.
  PhaseAxis_->setGridLineVisible(false);
  Chart_->addAxis(PhaseAxis_, Qt::AlignRight);
  // The axis has to exist before the two lines, which attach to it as they are made; they are
  // still null here, so UseFrequencyAxis skips them.
  UseFrequencyAxis(false);
  Impedance_ = std::make_unique<SegmentedLine>(Chart_, QStringLiteral("|Z| [Ω]"), ImpedanceColor,
                                               FrequencyAxis_, OhmAxis_);
  Phase_ = std::make_unique<SegmentedLine>(Chart_, QStringLiteral("φ [°]"), PhaseColor,
                                           FrequencyAxis_, PhaseAxis_);

  Model_ = new SweepTableModel(Points_, this);
  Table_ = new QTableView;
  Table_->setModel(Model_);
  Table_->verticalHeader()->hide();
  // Fixed row heights and column widths: a table that sized itself to its
  // contents would measure rows on every change.
  Table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QHeaderView *columns = Table_->horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("-12345.67")) + 12;
  for (int column = 0; column < SweepTableModel::Note; ++column)
    Table_->setColumnWidth(column, std::max(numberWidth, columns->sectionSizeHint(column)));
  Table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table_->setMinimumWidth(420);

  LogAxis_ = new QCheckBox(QStringLiteral("logaritmická osa frekvence"));
  connect(LogAxis_, &QCheckBox::toggled, this, [this](bool Log) { UseFrequencyAxis(Log); });
  CsvButton_ = new QPushButton(QStringLiteral("export CSV…"));
  PngButton_ = new QPushButton(QStringLiteral("export PNG…"));
  SvgButton_ = new QPushButton(QStringLiteral("export SVG…"));
  connect(CsvButton_, &QPushButton::clicked, this, [this] {
    ExportAsked(QStringLiteral("export průběhu do CSV"), QStringLiteral("rozmitani.csv"),
                QStringLiteral("CSV (*.csv)"), &SweepPlotWindow::ExportCsv);
  });
  connect(PngButton_, &QPushButton::clicked, this, [this] {
    ExportAsked(QStringLiteral("export průběhu do obrázku PNG"), QStringLiteral("rozmitani.png"),
                QStringLiteral("PNG (*.png)"), &SweepPlotWindow::ExportPng);
  });
  connect(SvgButton_, &QPushButton::clicked, this, [this] {
    ExportAsked(QStringLiteral("export průběhu do obrázku SVG"), QStringLiteral("rozmitani.svg"),
                QStringLiteral("SVG (*.svg)"), &SweepPlotWindow::ExportSvg);
  });

  RedrawTimer_ = new QTimer(this);
  RedrawTimer_->setSingleShot(true);
  RedrawTimer_->setInterval(RedrawDelayMs);
  connect(RedrawTimer_, &QTimer::timeout, this, [this] { DrawPending(); });

  auto *controls = new QHBoxLayout;
  controls->addWidget(LogAxis_);
  controls->addStretch();
  controls->addWidget(CsvButton_);
  controls->addWidget(PngButton_);
  controls->addWidget(SvgButton_);
  auto *body = new QHBoxLayout;
  body->addWidget(View_, 3);
  body->addWidget(Table_, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(controls);
  resize(1100, 500);
  // Gives the axes their first ranges and disables the export buttons, so the axes, lines, model
  // and buttons must exist by now.
  BeginSweep({});
}

SweepPlotWindow::~SweepPlotWindow() = default;

void SweepPlotWindow::BeginSweep(const SweepSettings &Settings) {
  Settings_ = Settings;
  Points_.clear();
  Drawn_.clear();
  // A redraw timer may still be running from the last sweep; Draw then returns early unless new
  // points have come.
  Pending_ = NothingPending;
  Model_->Reset();
  Impedance_->Truncate(0);
  Phase_->Truncate(0);
  OhmTop_ = 1.0;
  OhmAxis_->setRange(0.0, OhmTop_);
  // Six ticks make five intervals up to NiceTop's value; seven on the phase axis make steps of 30°
  // at ±90° and 60° at ±180°.
  OhmAxis_->setTickCount(6);
  PhaseLimit_ = 90.0;
  PhaseAxis_->setRange(-PhaseLimit_, PhaseLimit_);
  PhaseAxis_->setTickCount(7);
  // The settings give the frequency axis its span from the first step on, so
  // that it seldom has to change during the sweep.
  LowestHz_ = Settings.StartHz > 0 ? Settings.StartHz : 0.0;
  // An end at or below the start still leaves one step of width: 100 Hz with a step of 10 reaches
  // to 110.
  HighestHz_ = Settings.StartHz > 0 ? std::max(Settings.EndHz, Settings.StartHz + Settings.StepHz)
                                    : 0.0;
  ShowFrequencyRange(true);
  UpdateExportButtons();
}

void SweepPlotWindow::ShowSweep(const SweepSettings &Settings,
                                const std::vector<SweepPoint> &Points) {
  BeginSweep(Settings);
  for (size_t i = 0; i < Points.size(); ++i)
    ShowPoint(i, Points[i]);
}

void SweepPlotWindow::ShowPoint(size_t Index, const SweepPoint &Point) {
  // Steps may come out of order or again: a gap is filled with default points, and Drawn_ grows
  // along with Points_ as both share the step index.
  if (Index >= Points_.size()) {
    Points_.resize(Index + 1);
    Drawn_.resize(Index + 1);
  }
  Points_[Index] = Point;
  Changed(Index);
}

void SweepPlotWindow::Changed(size_t Index) {
  // After steps 7, 3 and 9 this holds 3, and the redraw covers step 3 to the end.
  Pending_ = std::min(Pending_, Index);
  // A running timer is not restarted, or a steady stream of points could put the redraw off for
  // ever.
  if (!RedrawTimer_->isActive() && isVisible() && !isMinimized())
    RedrawTimer_->start();
  UpdateExportButtons();
}

// Going through the check box keeps it in step with the axis; its toggled signal calls
// UseFrequencyAxis, and setting the same state again does nothing.
void SweepPlotWindow::SetLogFrequency(bool Log) { LogAxis_->setChecked(Log); }

void SweepPlotWindow::DrawPending() {
  // The window may have been hidden since the timer started; Pending_ then stays for showEvent.
  if (isVisible() && !isMinimized())
    Draw();
}

void SweepPlotWindow::showEvent(QShowEvent *Event) {
  QWidget::showEvent(Event);
  Draw();
}

void SweepPlotWindow::changeEvent(QEvent *Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange)
    DrawPending();
}

void SweepPlotWindow::Draw() {
  RedrawTimer_->stop();
  if (Pending_ >= Points_.size()) {
    Pending_ = NothingPending;
    return;
  }
  const size_t first = Pending_;
  Pending_ = NothingPending;
  DrawLines(first);
  FitAxes(first);
  const QScrollBar *rows = Table_->verticalScrollBar();
  // Asked before the model reports its change, as new rows can raise the maximum and a table at
  // its end would no longer look so.
  const bool followNewest = rows->value() == rows->maximum();
  Model_->Changed(first);
  if (followNewest)
    Table_->scrollToBottom();
}

void SweepPlotWindow::DrawLines(size_t First) {
  // Positions in the lines go on from the last point drawn before First.
  int ohms = 0, degrees = 0;
  // Steps without an impedance have no point, so step and position differ: with values at steps 0,
  // 1 and 3, a redraw from step 4 finds position 2 at step 3 and goes on at 3.
  for (size_t j = First; j-- > 0;)
    if (Drawn_[j].Ohms >= 0) {
      ohms = Drawn_[j].Ohms + 1;
      break;
    }
  for (size_t j = First; j-- > 0;)
    if (Drawn_[j].Degrees >= 0) {
      degrees = Drawn_[j].Degrees + 1;
      break;
    }
  for (size_t i = First; i < Points_.size(); ++i) {
    const SweepPoint &point = Points_[i];
    const double hertz = point.FrequencyHz;
    Drawn_[i] = {};
    if (const std::optional<double> z = point.Ohms()) {
      Impedance_->Set(ohms, {hertz, *z});
      Drawn_[i].Ohms = ohms++;
    }
    if (const std::optional<PhasorReading> phasor = point.Phasor()) {
      if (phasor->PhaseDegrees)
        Phase_->Set(degrees, {hertz, phasor->PhaseDegrees->Value});
      Drawn_[i].Degrees = degrees++;
    }
  }
  // If the last of five impedances is gone when its step is shown again, ohms ends at 4 and the
  // fifth point is cut.
  Impedance_->Truncate(ohms);
  Phase_->Truncate(degrees);
  const bool markers = Points_.size() <= MarkerLimit;
  Impedance_->SetMarkersVisible(markers);
  Phase_->SetMarkersVisible(markers);
}

void SweepPlotWindow::FitAxes(size_t First) {
  // Axes only ever widen during a sweep: a range that moved with every
  // point would relabel the axes on every redraw.
  double lowest = LowestHz_, highest = HighestHz_, ohms = 0.0, degrees = 0.0;
  for (size_t i = First; i < Points_.size(); ++i) {
    const SweepPoint &point = Points_[i];
    lowest = lowest > 0.0 ? std::min(lowest, double(point.FrequencyHz)) : point.FrequencyHz;
    highest = std::max(highest, double(point.FrequencyHz));
    if (const std::optional<double> z = point.Ohms())
      ohms = std::max(ohms, *z);
    if (const std::optional<PhasorReading> phasor = point.Phasor())
      if (phasor->PhaseDegrees)
        degrees = std::max(degrees, std::abs(phasor->PhaseDegrees->Value));
  }
  if (lowest != LowestHz_ || highest != HighestHz_) {
    LowestHz_ = lowest;
    HighestHz_ = highest;
    ShowFrequencyRange(false);
  }
  // Five percent of room above the line: 960 Ω asks for 1008, which outgrows a top of 1000 and
  // makes it 2000.
  if (ohms * 1.05 > OhmTop_) {
    OhmTop_ = NiceTop(ohms * 1.05);
    OhmAxis_->setRange(0.0, OhmTop_);
  }
  // The phase axis has two sizes: a phase of -120° takes it from ±90° to ±180°, where it stays
  // until BeginSweep.
  if (degrees > PhaseLimit_) {
    PhaseLimit_ = 180.0;
    PhaseAxis_->setRange(-PhaseLimit_, PhaseLimit_);
  }
}

void SweepPlotWindow::ShowFrequencyRange(bool Anew) {
  double lowest = LowestHz_ > 0.0 ? LowestHz_ : DefaultLowestHz;
  double highest = HighestHz_ > 0.0 ? HighestHz_ : DefaultHighestHz;
  // A single frequency needs some width: 50 Hz becomes 40 to 60, and 5 Hz becomes 1 to 15, since a
  // logarithmic axis must stay above zero.
  if (highest <= lowest) {
    lowest = std::max(1.0, lowest - 10.0);
    highest += 10.0;
  }
  // A new range moves every point drawn: during a sweep the axis only
  // widens, with room to spare, when a step leaves it.
  if (auto *log = qobject_cast<QLogValueAxis *>(FrequencyAxis_)) {
    // 100 to 1000 Hz starts as about 91 to 1100; a step at 1200 Hz then stretches the top to 1800.
    if (Anew || lowest < log->min() || highest > log->max())
      log->setRange(lowest / 1.1, highest * (Anew ? 1.1 : 1.5));
  } else if (auto *linear = qobject_cast<QValueAxis *>(FrequencyAxis_)) {
    if (Anew || lowest < linear->min() || highest > linear->max()) {
      // Widening to 100 to 1100 Hz adds a quarter of the span, so 1350, before applyNiceNumbers
      // rounds the ends.
      linear->setRange(lowest, Anew ? highest : highest + (highest - lowest) * 0.25);
      linear->applyNiceNumbers();
    }
  }
}

void SweepPlotWindow::UseFrequencyAxis(bool Log) {
  QAbstractAxis *axis = nullptr;
  if (Log) {
    auto *log = new QLogValueAxis;
    log->setBase(10);
    log->setMinorTickCount(8);
    log->setLabelFormat(QStringLiteral("%g"));
    axis = log;
  } else {
    auto *linear = new QValueAxis;
    linear->setLabelFormat(QStringLiteral("%g"));
    axis = linear;
  }
  axis->setTitleText(QStringLiteral("frekvence [Hz]"));
  // The chart must have the new axis before the lines can attach to it, and the lines leave the
  // old one before it goes.
  Chart_->addAxis(axis, Qt::AlignBottom);
  QAbstractAxis *old = FrequencyAxis_;
  FrequencyAxis_ = axis;
  if (Impedance_) {
    Impedance_->SetXAxis(axis);
    Phase_->SetXAxis(axis);
  }
  if (old) {
    Chart_->removeAxis(old);
    // removeAxis gives ownership back to the caller, so the old axis is deleted here.
    delete old;
  }
  ShowFrequencyRange(true);
}

void SweepPlotWindow::UpdateExportButtons() {
  // Without a step there is nothing worth a file.
  const bool any = !Points_.empty();
  if (CsvButton_->isEnabled() == any)
    return;
  for (QPushButton *button : {CsvButton_, PngButton_, SvgButton_})
    button->setEnabled(any);
}

bool SweepPlotWindow::ExportCsv(const QString &Path) {
  return SaveFileSafely(Path, SweepCsv(Points_), Error_);
}

bool SweepPlotWindow::ExportPng(const QString &Path) {
  // The picture is painted from the view, so waiting points are drawn first, even in a hidden
  // window; the CSV reads Points_ and needs no such step.
  Draw();
  return SaveFileSafely(Path, SweepPng(SweepHeading(Settings_, Points_), *View_), Error_);
}

bool SweepPlotWindow::ExportSvg(const QString &Path) {
  Draw();
  return SaveFileSafely(Path, SweepSvg(SweepHeading(Settings_, Points_), *View_), Error_);
}

void SweepPlotWindow::ExportAsked(const QString &Caption, const QString &File,
                                  const QString &Filter,
                                  bool (SweepPlotWindow::*Export)(const QString &)) {
  // The dialog asks before it replaces an existing file.
  const QString path = QFileDialog::getSaveFileName(this, Caption, File, Filter);
  // A cancelled dialog gives an empty path; a failed export has left its reason in Error_ for the
  // report.
  if (!path.isEmpty() && !(this->*Export)(path))
    ReportExportFailure(path);
}

void SweepPlotWindow::ReportExportFailure(const QString &Path) {
  QMessageBox::warning(this, QStringLiteral("průběh rozmítání"),
                       QStringLiteral("Export do souboru „%1“ se nezdařil: %2.").arg(Path, Error_));
}
