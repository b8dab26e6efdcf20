/*
 * Turns sweep points into table texts and tells the attached views which rows are new or changed.
 * The points belong to the caller and are read through a reference whenever a view asks, so no
 * cell text is stored here. Rows_ is the row count last announced to the views and lags behind the
 * points until Reset or Changed catches up. Whoever changes the points must call one of these two
 * afterwards.
 */
#include "app/plot/sweep_table_model.h"

#include <algorithm>

namespace {
constexpr double MilliamperesPerAmpere = 1000.0;

QString Number(const std::optional<double> &Value, char Format, int Precision) {
  return Value ? QString::number(*Value, Format, Precision) : QString();
}
}  // namespace

QString SweepCellText(const SweepPoint &Point, int Column) {
  // The frequency comes before the check for a measurement, so an unmeasured step still shows
  // which frequency it stands for.
  if (Column == SweepTableModel::Frequency)
    return QString::number(Point.FrequencyHz);
  if (!Point.Measured())
    return Column == SweepTableModel::Note ? QString::fromUtf8(SweepNoMeasurementNote) : QString();
  const std::optional<PhasorReading> phasor = Point.Phasor();
  switch (Column) {
    case SweepTableModel::Volts:
      return phasor && phasor->Volts ? QString::number(phasor->Volts->Value, 'f', 4) : QString();
    case SweepTableModel::Milliamperes:
      // Amperes are shown in mA with three decimals: 0.01234 A reads "12.340".
      return phasor && phasor->Amperes
                 ? QString::number(phasor->Amperes->Value * MilliamperesPerAmpere, 'f', 3)
                 : QString();
    case SweepTableModel::Degrees:
      return phasor && phasor->PhaseDegrees
                 ? QString::number(phasor->PhaseDegrees->Value, 'f', 1)
                 : QString();
    case SweepTableModel::Ohms:
      // Four significant digits, with an exponent for large values: 1234.56 reads "1235", 12346
      // reads "1.235e+04".
      return Number(Point.Ohms(), 'g', 4);
    case SweepTableModel::Resistance:
      return phasor ? Number(phasor->ResistanceOhms(), 'g', 4) : QString();
    case SweepTableModel::Reactance:
      return phasor ? Number(phasor->ReactanceOhms(), 'g', 4) : QString();
    case SweepTableModel::Note:
      return Point.OhmsFromMeters() ? QString::fromUtf8(SweepOhmsFromMetersNote) : QString();
    default:
      return {};
  }
}

// Only the reference is kept, so the vector must outlive the model.
SweepTableModel::SweepTableModel(const std::vector<SweepPoint> &Points, QObject *Parent)
    : QAbstractTableModel(Parent), Points_(Points) {}

int SweepTableModel::rowCount(const QModelIndex &Parent) const {
  return Parent.isValid() ? 0 : Rows_;
}

int SweepTableModel::columnCount(const QModelIndex &Parent) const {
  return Parent.isValid() ? 0 : Columns;
}

QVariant SweepTableModel::data(const QModelIndex &Index, int Role) const {
  if (!Index.isValid() || Index.row() >= Rows_)
    return {};
  if (Role == Qt::TextAlignmentRole && Index.column() != Note)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (Role != Qt::DisplayRole)
    return {};
  return SweepCellText(Points_[static_cast<size_t>(Index.row())], Index.column());
}

QVariant SweepTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  static const char *const titles[Columns] = {"frekvence [Hz]", "U1 [V]", "I1 [mA]", "φ [°]",
                                              "|Z| [Ω]",        "R [Ω]",  "X [Ω]",   "poznámka"};
  return Section >= 0 && Section < Columns ? QString::fromUtf8(titles[Section]) : QVariant();
}

void SweepTableModel::Reset() {
  beginResetModel();
  Rows_ = static_cast<int>(Points_.size());
  endResetModel();
}

void SweepTableModel::Changed(size_t First) {
  const int count = static_cast<int>(Points_.size());
  const int first = static_cast<int>(First);
  // With 3 rows announced, 5 points and First = 2, row 2 is reported as changed and rows 3 and 4
  // are inserted; First = 3 only inserts. Fewer points than before need Reset, as no row is
  // removed here.
  if (first < Rows_)
    emit dataChanged(index(first, 0), index(std::min(Rows_, count) - 1, Columns - 1));
  if (count > Rows_) {
    beginInsertRows({}, Rows_, count - 1);
    // Rows_ grows between the begin and end calls because the views may ask for the row count in
    // both.
    Rows_ = count;
    endInsertRows();
  }
}
