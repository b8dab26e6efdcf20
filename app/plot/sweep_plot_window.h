#pragma once
// The window "průběh rozmítání": draws a sweep point by point (U, I and
// |Z| = U / I against frequency, each on an axis of its own), lists the
// steps in a table (a step without a clean buffer reads "bez měření") and
// exports the sweep as CSV or as a PNG picture.

#include <QString>
#include <QWidget>
#include <vector>

#include "record/sweep_record.h"

class QChart;
class QChartView;
class QCheckBox;
class QLineSeries;
class QTableWidget;
class QAbstractAxis;

class SweepPlotWindow : public QWidget {
  Q_OBJECT
public:
  explicit SweepPlotWindow(QWidget *Parent = nullptr);

  // Draws these points in place of what was drawn.
  void ShowPoints(const std::vector<SweepPoint> &Points);
  const std::vector<SweepPoint> &Points() const { return Points_; }

  // Frequency axis logarithmic (true) or linear.
  void SetLogFrequency(bool Log);

  // Writes the steps as CSV (replacing the file) or the chart as PNG. False,
  // with Error() telling why, when the file cannot be written.
  bool ExportCsv(const QString &Path);
  bool ExportPicture(const QString &Path);
  const QString &Error() const { return Error_; }

  QChartView *ChartView() const { return View_; }
  QTableWidget *Table() const { return Table_; }

private:
  void ExportCsvAsked();
  void ExportPictureAsked();
  void Redraw();
  void ReportExportFailure();

  std::vector<SweepPoint> Points_;
  QChart *Chart_ = nullptr;
  QChartView *View_ = nullptr;
  QTableWidget *Table_ = nullptr;
  QCheckBox *LogAxis_ = nullptr;
  QLineSeries *Voltage_ = nullptr;
  QLineSeries *Current_ = nullptr;
  QLineSeries *Impedance_ = nullptr;
  QAbstractAxis *FrequencyAxis_ = nullptr;
  QString Error_;
};
