/*
 * Reads a whole CSV file into memory and splits it at line feeds and commas, skipping empty lines;
 * both readers share RowsOf and differ only in how they treat an unfinished last line.
 */
#include "tests/e2e/csv_rows.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

std::vector<std::vector<std::string>> RowsOf(QByteArray Text) {
  std::vector<std::vector<std::string>> rows;
  for (const QByteArray &line : Text.split('\n')) {
    if (line.isEmpty())
      continue;
    EXPECT_TRUE(line.endsWith('\r')) << "lines end in CR LF";
    std::vector<std::string> fields;
    for (const QByteArray &field : line.chopped(line.endsWith('\r') ? 1 : 0).split(','))
      fields.push_back(field.toStdString());
    rows.push_back(fields);
  }
  return rows;
}

// Empty when the file cannot be read.
QByteArray Contents(const QString &Path) {
  QFile file(Path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

std::vector<std::vector<std::string>> CsvRows(const QString &Path) {
  return RowsOf(Contents(Path));
}

std::vector<std::vector<std::string>> CsvRowsSoFar(const QString &Path) {
  QByteArray text = Contents(Path);
  // Keeps everything through the last line feed: "a,b\r\n1," is cut to 5 bytes. With no line feed,
  // -1 + 1 leaves nothing.
  text.truncate(text.lastIndexOf('\n') + 1);
  return RowsOf(text);
}
