#pragma once
// The window "průběh rozmítání": draws a sweep point by point (|Z| and the
// phase φ against frequency, each on an axis of its own), lists the steps in
// a table (a step without a clean buffer reads "bez měření") and exports the
// sweep as CSV or as a PNG or SVG picture. A step whose input heard another
// frequency than the one played is no point of either line: a mark at the
// foot of the chart says what the input heard ("vstup 1000 Hz").
//
// It costs the measurement little: a new or changed point only marks what is
// to be drawn, and the drawing happens a few times a second at most, never
// while the window is hidden or minimized; points are added to the chart
// and rows to the table, nothing is built anew.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "record/sweep_record.h"

class QAbstractAxis;
class QChart;
class QChartView;
class QCheckBox;
class QGraphicsSimpleTextItem;
class QPushButton;
class QScatterSeries;
class QTableView;
class QTimer;
class QValueAxis;
class SegmentedLine;
class SweepTableModel;

class SweepPlotWindow : public QWidget {
  Q_OBJECT
public:
  explicit SweepPlotWindow(QWidget *Parent = nullptr);
  ~SweepPlotWindow() override;

  // A new sweep with these settings: what was drawn goes.
  void BeginSweep(const SweepSettings &Settings);
  // The point at Index (a step set or a buffer added to it) is as given.
  void ShowPoint(size_t Index, const SweepPoint &Point);
  // A whole sweep at once (a window opened after the sweep began).
  void ShowSweep(const SweepSettings &Settings, const std::vector<SweepPoint> &Points);

  const std::vector<SweepPoint> &Points() const { return Points_; }

  // Frequency axis logarithmic (true) or linear.
  void SetLogFrequency(bool Log);

  // Draws what is waiting now instead of at the next redraw; does nothing
  // while the window is hidden (it draws when shown).
  void DrawPending();

  // Writes the steps as CSV or the chart with its heading as PNG or SVG,
  // replacing the file only when the new one is complete. False, with
  // Error() telling why, when the file cannot be written.
  bool ExportCsv(const QString &Path);
  bool ExportPng(const QString &Path);
  bool ExportSvg(const QString &Path);
  const QString &Error() const { return Error_; }

  QChart *Chart() const { return Chart_; }
  QChartView *ChartView() const { return View_; }
  QTableView *Table() const { return Table_; }
  const SegmentedLine &ImpedanceLine() const { return *Impedance_; }
  const SegmentedLine &PhaseLine() const { return *Phase_; }
  // The marks of the steps whose input heard another frequency, at their
  // played frequencies, and the labels of the first of them.
  const QScatterSeries &ForeignInputMarks() const { return *ForeignMarks_; }
  const std::vector<QGraphicsSimpleTextItem *> &ForeignInputLabels() const {
    return ForeignLabels_;
  }

  // Delay between a change and its drawing: a few redraws a second at most.
  static constexpr int RedrawDelayMs = 500;

protected:
  void showEvent(QShowEvent *Event) override;
  void changeEvent(QEvent *Event) override;

private:
  void Changed(size_t Index);
  void Draw();
  void DrawLines(size_t First);
  void DrawForeignInputMarks(size_t First);
  void PlaceForeignInputLabels();
  void FitAxes(size_t First);
  // Anew: fitted to the steps; else only widened when a step leaves it.
  void ShowFrequencyRange(bool Anew);
  void UseFrequencyAxis(bool Log);
  void ExportAsked(const QString &Caption, const QString &File, const QString &Filter,
                   bool (SweepPlotWindow::*Export)(const QString &));
  void UpdateExportButtons();
  void ReportExportFailure(const QString &Path);

  std::vector<SweepPoint> Points_;
  SweepSettings Settings_;
  // Where each point is drawn in the two lines (-1: not drawn), and the
  // first point changed since the last drawing.
  struct Drawn {
    int Ohms = -1;
    int Degrees = -1;
  };
  std::vector<Drawn> Drawn_;
  static constexpr size_t NothingPending = SIZE_MAX;
  size_t Pending_ = NothingPending;

  QChart *Chart_ = nullptr;
  QChartView *View_ = nullptr;
  QTableView *Table_ = nullptr;
  SweepTableModel *Model_ = nullptr;
  QCheckBox *LogAxis_ = nullptr;
  QPushButton *CsvButton_ = nullptr;
  QPushButton *PngButton_ = nullptr;
  QPushButton *SvgButton_ = nullptr;
  QTimer *RedrawTimer_ = nullptr;
  QAbstractAxis *FrequencyAxis_ = nullptr;
  QValueAxis *OhmAxis_ = nullptr;
  QValueAxis *PhaseAxis_ = nullptr;
  std::unique_ptr<SegmentedLine> Impedance_;
  std::unique_ptr<SegmentedLine> Phase_;
  // The steps marked as heard at another frequency, in order, and their
  // marks on an axis of their own (hidden, 0..1), so that they sit at the
  // chart's foot whatever |Z| does.
  std::vector<size_t> Foreign_;
  QValueAxis *MarkAxis_ = nullptr;
  QScatterSeries *ForeignMarks_ = nullptr;
  std::vector<QGraphicsSimpleTextItem *> ForeignLabels_;
  // The ranges the axes show now, widened as points need it.
  double OhmTop_ = 0.0;
  double PhaseLimit_ = 0.0;
  double LowestHz_ = 0.0;
  double HighestHz_ = 0.0;
  QString Error_;
};
