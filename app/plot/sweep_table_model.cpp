#include "app/plot/sweep_table_model.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace {
constexpr double MilliamperesPerAmpere = 1000.0;
// The values of a step measured at a frequency other than its own.
const QColor ForeignInputColor(128, 128, 128);

QString Number(const std::optional<double> &Value, char Format, int Precision) {
  return Value ? QString::number(*Value, Format, Precision) : NoReadingText;
}

QString Number(const std::optional<MeasuredValue> &Value, char Format, int Precision) {
  return Value ? QString::number(Value->Value, Format, Precision) : NoReadingText;
}

// "159.2 µH": four significant digits with the prefix that keeps the number
// between 1 and 1000, so that µH and nF read at a glance.
QString Prefixed(const std::optional<double> &Value, const QString &Unit) {
  if (!Value)
    return NoReadingText;
  static const QString prefixes[] = {QStringLiteral("p"), QStringLiteral("n"), QStringLiteral("µ"),
                                     QStringLiteral("m"), QString(),           QStringLiteral("k"),
                                     QStringLiteral("M")};
  constexpr int LowestPower = -12;
  const int power = *Value > 0.0 ? static_cast<int>(std::floor(std::log10(*Value) / 3.0)) * 3 : 0;
  const int index = std::clamp((power - LowestPower) / 3, 0, int(std::size(prefixes)) - 1);
  const double scaled = *Value / std::pow(10.0, LowestPower + 3 * index);
  return QString::number(scaled, 'g', 4) + QLatin1Char(' ') + prefixes[index] + Unit;
}
}  // namespace

const QString NoReadingText = QStringLiteral("—");

QString SweepCellText(const SweepPoint &Point, int Column) {
  if (Column == SweepTableModel::Frequency)
    return QString::number(Point.FrequencyHz);
  if (Column == SweepTableModel::Note)
    return QString::fromStdString(SweepPointNote(Point));
  if (Column < 0 || Column >= SweepTableModel::Columns)
    return {};
  // A reading with nothing in it: every value none.
  const PhasorReading p = Point.Phasor().value_or(PhasorReading{});
  switch (Column) {
    case SweepTableModel::Volts:
      return Number(p.Volts, 'f', 4);
    case SweepTableModel::Milliamperes:
      return p.Amperes ? QString::number(p.Amperes->Value * MilliamperesPerAmpere, 'f', 3)
                       : NoReadingText;
    case SweepTableModel::Degrees:
      return Number(p.PhaseDegrees, 'f', 1);
    case SweepTableModel::Ohms:
      return Number(Point.Ohms(), 'g', 4);
    case SweepTableModel::Resistance:
      return Number(p.ResistanceOhms(), 'g', 4);
    case SweepTableModel::Reactance:
      return Number(p.ReactanceOhms(), 'g', 4);
    case SweepTableModel::Inductance:
      return Prefixed(p.SeriesInductanceHenries(), QStringLiteral("H"));
    case SweepTableModel::Capacitance:
      return Prefixed(p.SeriesCapacitanceFarads(), QStringLiteral("F"));
    default:
      return {};
  }
}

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
  const SweepPoint &point = Points_[static_cast<size_t>(Index.row())];
  if (Role == Qt::TextAlignmentRole && Index.column() != Note)
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (Role == Qt::ForegroundRole && point.ForeignInputHz())
    return ForeignInputColor;
  if (Role != Qt::DisplayRole)
    return {};
  return SweepCellText(point, Index.column());
}

QVariant SweepTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(Section, Orientation, Role);
  static const char *const titles[Columns] = {"frekvence [Hz]", "U1 [V]", "I1 [mA]", "φ [°]",
                                              "|Z| [Ω]",        "R [Ω]",  "X [Ω]",   "L",
                                              "C",              "poznámka"};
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
  if (first < Rows_)
    emit dataChanged(index(first, 0), index(std::min(Rows_, count) - 1, Columns - 1));
  if (count > Rows_) {
    beginInsertRows({}, Rows_, count - 1);
    Rows_ = count;
    endInsertRows();
  }
}
