#pragma once
// The table of the plot window: one row per sweep step, read straight from
// the window's points; a value there is no reading of shows "—", and a step
// whose input heard another frequency is greyed and says which. Rows are only ever added at the end, or all dropped
// for a new sweep, so the view grows by rows and repaints only what changed.

#include <QAbstractTableModel>
#include <vector>

#include "record/sweep_record.h"

class SweepTableModel : public QAbstractTableModel {
  Q_OBJECT
public:
  enum Column {
    Frequency,
    Volts,
    Milliamperes,
    Degrees,
    Ohms,
    Resistance,
    Reactance,
    Inductance,
    Capacitance,
    Note,
    Columns
  };

  explicit SweepTableModel(const std::vector<SweepPoint> &Points, QObject *Parent = nullptr);

  int rowCount(const QModelIndex &Parent = {}) const override;
  int columnCount(const QModelIndex &Parent = {}) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

  // The points were dropped (a new sweep).
  void Reset();
  // Rows from First on changed or were added, up to the points' count.
  void Changed(size_t First);

private:
  const std::vector<SweepPoint> &Points_;
  int Rows_ = 0;
};

// The text of one cell, as the table shows it.
QString SweepCellText(const SweepPoint &Point, int Column);

// What a cell shows where there is no reading.
extern const QString NoReadingText;
