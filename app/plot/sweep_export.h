#pragma once
// The sweep's exports as files a user keeps: the CSV table, and the chart as
// a PNG or SVG picture with a heading that says what it shows (title, date,
// the sweep's settings). Every file is written to a temporary file beside it
// and renamed over the old one only when complete, so a failed export (disk
// full, no permission) leaves the old file as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "record/sweep_record.h"

class QChartView;

// The heading of an exported picture. When the settings have no start time
// (a sweep from before they were kept), the export's own time is given.
QStringList SweepHeading(const SweepSettings &Settings, const std::vector<SweepPoint> &Points);

// Writes Bytes to Path, replacing it only when all of them were written
// and kept; else false with Error telling why.
bool SaveFileSafely(const QString &Path, const QByteArray &Bytes, QString &Error);

// The files' contents. The pictures: the heading above the chart as the view
// shows it now; PNG at twice the view's size for a sharp print, SVG as
// vectors.
QByteArray SweepCsv(const std::vector<SweepPoint> &Points);
QByteArray SweepPng(const QStringList &Heading, QChartView &View);
QByteArray SweepSvg(const QStringList &Heading, QChartView &View);
