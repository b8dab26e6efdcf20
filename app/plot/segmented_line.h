#pragma once
// One line of the sweep plot, drawn as a chain of short QLineSeries. Qt Charts
// recomputes a series' whole geometry (and its outline for hit tests) on
// every point added or replaced, so a single series of 20,000 steps would
// cost each new point a pass over all of them; a chain of short pieces costs
// a point one piece. Each piece after the first starts with the last point of
// the one before, so the line has no gaps; only the first shows in the legend.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QAbstractAxis;
class QChart;
class QLineSeries;

class SegmentedLine {
public:
  SegmentedLine(QChart *Chart, const QString &Name, const QColor &Color, QAbstractAxis *XAxis,
                QAbstractAxis *YAxis);

  int Count() const { return Count_; }
  QPointF At(int Index) const;
  // Replaces the point at Index, or appends it when Index is Count().
  void Set(int Index, const QPointF &Point);
  // Keeps the first Count points. Pieces left empty stay for reuse.
  void Truncate(int Count);
  void SetMarkersVisible(bool Visible);
  // The line is drawn against XAxis from now on (linear or logarithmic).
  void SetXAxis(QAbstractAxis *XAxis);

  const std::vector<QLineSeries *> &Pieces() const { return Pieces_; }

  // Points per piece, the one shared with the piece before not counted.
  static constexpr int PieceLength = 256;

private:
  QLineSeries *Piece(size_t Index);
  // Where global Index sits: the piece and the position in it.
  static size_t PieceOf(int Index) { return static_cast<size_t>(Index / PieceLength); }
  static int PositionIn(int Index);

  QChart *Chart_;
  QString Name_;
  QColor Color_;
  QAbstractAxis *XAxis_;
  QAbstractAxis *YAxis_;
  bool Markers_ = true;
  int Count_ = 0;
  std::vector<QLineSeries *> Pieces_;
};
