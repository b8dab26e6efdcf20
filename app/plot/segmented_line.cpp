/*
 * Maps one running point index onto a chain of chart series and keeps the points that neighbouring
 * series share equal. Set appends or replaces, making a new piece when the index crosses a
 * boundary, and Truncate shortens the line while leaving the emptied series in the chart. Name,
 * colour, marker state and axes are kept here so that a piece made later looks like the earlier
 * ones.
 */
#include "app/plot/segmented_line.h"

#include <QPen>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>

SegmentedLine::SegmentedLine(QChart *Chart, const QString &Name, const QColor &Color,
                             QAbstractAxis *XAxis, QAbstractAxis *YAxis)
    : Chart_(Chart), Name_(Name), Color_(Color), XAxis_(XAxis), YAxis_(YAxis) {
  // The first piece exists from the start, so that the legend names the line
  // before it has points.
  Piece(0);
}

int SegmentedLine::PositionIn(int Index) {
  // Index 255 is position 255 of piece 0; index 256 is position 1 of piece 1, because position 0
  // there repeats point 255.
  const int piece = Index / PieceLength;
  return Index - piece * PieceLength + (piece > 0 ? 1 : 0);
}

QLineSeries *SegmentedLine::Piece(size_t Index) {
  while (Pieces_.size() <= Index) {
    auto *series = new QLineSeries;
    series->setName(Name_);
    QPen pen(Color_);
    pen.setWidth(2);
    series->setPen(pen);
    series->setColor(Color_);
    series->setPointsVisible(Markers_);
    // The series has to be in the chart before axes can be attached, and before the legend has a
    // marker for it to hide.
    Chart_->addSeries(series);
    series->attachAxis(XAxis_);
    series->attachAxis(YAxis_);
    if (!Pieces_.empty())
      for (QLegendMarker *marker : Chart_->legend()->markers(series))
        marker->setVisible(false);
    Pieces_.push_back(series);
  }
  return Pieces_[Index];
}

QPointF SegmentedLine::At(int Index) const {
  return Pieces_[PieceOf(Index)]->at(PositionIn(Index));
}

void SegmentedLine::Set(int Index, const QPointF &Point) {
  const size_t piece = PieceOf(Index);
  if (Index == Count_) {
    QLineSeries *series = Piece(piece);
    // Covers a new piece as well as one emptied by Truncate: at index 256, point 255 goes in
    // first.
    if (piece > 0 && series->count() == 0)
      series->append(At(Index - 1));
    series->append(Point);
    Count_ += 1;
    return;
  }
  QLineSeries *series = Pieces_[piece];
  const int position = PositionIn(Index);
  if (series->at(position) == Point)
    return;
  series->replace(position, Point);
  // The last point of a piece is also the first of the next one.
  if (Index % PieceLength == PieceLength - 1 && piece + 1 < Pieces_.size() &&
      Pieces_[piece + 1]->count() > 0)
    Pieces_[piece + 1]->replace(0, Point);
}

void SegmentedLine::Truncate(int Count) {
  if (Count >= Count_)
    return;
  for (size_t piece = 0; piece < Pieces_.size(); ++piece) {
    QLineSeries *series = Pieces_[piece];
    const int first = static_cast<int>(piece) * PieceLength;
    if (Count <= first) {
      if (series->count() > 0)
        series->clear();
    } else if (Count < first + PieceLength) {
      // Cut to 300 points, piece 1 keeps PositionIn(299) + 1 = 45: the shared one and points 256
      // to 299.
      const int keep = PositionIn(Count - 1) + 1;
      if (series->count() > keep)
        series->removePoints(keep, series->count() - keep);
    }
  }
  Count_ = Count;
}

void SegmentedLine::SetMarkersVisible(bool Visible) {
  if (Visible == Markers_)
    return;
  Markers_ = Visible;
  for (QLineSeries *series : Pieces_)
    series->setPointsVisible(Visible);
}

void SegmentedLine::SetXAxis(QAbstractAxis *XAxis) {
  for (QLineSeries *series : Pieces_) {
    series->detachAxis(XAxis_);
    series->attachAxis(XAxis);
  }
  XAxis_ = XAxis;
}
