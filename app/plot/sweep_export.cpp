/*
 * Turns a sweep into bytes for a file and writes such bytes to disk. CSV comes straight from the
 * points; PNG and SVG share PaintPicture, which draws the heading and then the chart view, so both
 * have the same layout. PictureSize and PaintPicture both take the heading's height from
 * HeadingHeight, and the text is drawn in the same fonts that were measured there. SaveFileSafely
 * knows nothing of the format it writes.
 */
#include "app/plot/sweep_export.h"

#include <QBuffer>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtCharts/QChartView>
#include <algorithm>

#include "record/csv_text.h"

namespace {
constexpr int Margin = 12;
constexpr int PngScale = 2;  // pixels per point of the view

QString Seconds(int32_t Milliseconds) { return QString::number(Milliseconds / 1000.0, 'g', 6); }

QFont HeadingFont(bool Title) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSize(Title ? 13 : 10);
  font.setBold(Title);
  return font;
}

// A margin of 12 above the lines, each line's own spacing, and 6 below them; an empty heading
// still takes 18.
int HeadingHeight(const QStringList &Heading) {
  int height = Margin;
  for (int i = 0; i < Heading.size(); ++i)
    height += QFontMetrics(HeadingFont(i == 0)).lineSpacing();
  return height + Margin / 2;
}

QSize PictureSize(const QStringList &Heading, const QChartView &View) {
  const QSize chart = View.viewport()->size();
  return {chart.width(), HeadingHeight(Heading) + chart.height()};
}

// White ground, the heading lines from the top, the chart below them.
void PaintPicture(QPainter &Painter, const QStringList &Heading, QChartView &View) {
  const QSize size = PictureSize(Heading, View);
  Painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  Painter.setPen(Qt::black);
  int y = Margin;
  for (int i = 0; i < Heading.size(); ++i) {
    const QFont font = HeadingFont(i == 0);
    Painter.setFont(font);
    const QFontMetrics metrics(font);
    // drawText wants the baseline, so the ascent is added to the line's top edge.
    Painter.drawText(Margin, y + metrics.ascent(), Heading[i]);
    y += metrics.lineSpacing();
  }
  const QRect chart(0, HeadingHeight(Heading), size.width(), size.height() - HeadingHeight(Heading));
  View.render(&Painter, chart, View.viewport()->rect());
}
}  // namespace

// The first line is the title: HeadingFont sets it larger and bold, and SweepSvg makes it the
// document's title. The line with the range is left out when the step width is not above zero.
QStringList SweepHeading(const SweepSettings &Settings, const std::vector<SweepPoint> &Points) {
  const QDateTime when = Settings.BeganUnixMs > 0
                             ? QDateTime::fromMSecsSinceEpoch(Settings.BeganUnixMs)
                             : QDateTime::currentDateTime();
  const auto measured = std::count_if(Points.begin(), Points.end(),
                                      [](const SweepPoint &p) { return p.Measured(); });
  QStringList heading{QStringLiteral("Průběh rozmítání: impedance |Z| a fáze φ"),
                      QStringLiteral("datum: %1").arg(when.toString(QStringLiteral("d. M. yyyy HH:mm:ss")))};
  if (Settings.StepHz > 0)
    heading << QStringLiteral("od %1 Hz do %2 Hz, krok %3 Hz, prodleva %4 s")
                   .arg(Settings.StartHz)
                   .arg(Settings.EndHz)
                   .arg(Settings.StepHz)
                   .arg(Seconds(Settings.IntervalMs));
  QString counts = QStringLiteral("kroků: %1, změřeno: %2").arg(Points.size()).arg(measured);
  const auto foreign = std::count_if(Points.begin(), Points.end(),
                                     [](const SweepPoint &p) { return p.ForeignInputHz().has_value(); });
  if (foreign > 0)
    counts += QStringLiteral(", jiná frekvence na vstupu: %1").arg(foreign);
  heading << counts;
  return heading;
}

bool SaveFileSafely(const QString &Path, const QByteArray &Bytes, QString &Error) {
  QSaveFile file(Path);
  if (!file.open(QIODevice::WriteOnly)) {
    Error = file.errorString();
    return false;
  }
  // A short write is retried: only a write that fails outright tells why.
  for (qint64 done = 0; done < Bytes.size();) {
    const qint64 written = file.write(Bytes.constData() + done, Bytes.size() - done);
    // Zero counts as failure too, else the loop might never end.
    if (written <= 0) {
      Error = file.errorString();
      file.cancelWriting();
      return false;
    }
    done += written;
  }
  if (!file.commit()) {
    Error = file.errorString();
    return false;
  }
  return true;
}

QByteArray SweepCsv(const std::vector<SweepPoint> &Points) {
  // The header is written even when there are no points.
  std::string text = CsvLine(SweepTableHeader());
  for (const SweepPoint &point : Points)
    text += CsvLine(SweepTableRow(point));
  return QByteArray::fromStdString(text);
}

QByteArray SweepPng(const QStringList &Heading, QChartView &View) {
  const QSize size = PictureSize(Heading, View);
  // A view of 400 by 300 points with a heading 60 high gives 800 by 720 pixels; the device pixel
  // ratio lets PaintPicture go on counting in view points.
  QImage image(size * PngScale, QImage::Format_RGB32);
  image.setDevicePixelRatio(PngScale);
  {
    // The block ends the painter before the image is saved.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintPicture(painter, Heading, View);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray SweepSvg(const QStringList &Heading, QChartView &View) {
  const QSize size = PictureSize(Heading, View);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(Heading.value(0));
  svg.setDescription(Heading.mid(1).join(QLatin1Char('\n')));
  QPainter painter(&svg);
  PaintPicture(painter, Heading, View);
  // The generator finishes the SVG when painting ends, so this must come before the bytes are
  // returned.
  painter.end();
  return bytes;
}
