// Cost of the meter painting that runs inside the measurement cycle: a pointer
// move on every pass where the position changes, a scale on a range change, a
// face on a mode change.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "app/controls/controls.h"
#include "meters/face_painter.h"
#include "meters/needle_painter.h"
#include "meters/scale_painter.h"

namespace {
QImage MeterImage() {
  QImage image(800, 165, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

void BM_PaintMeterFace(benchmark::State &State) {
  QImage image = MeterImage();
  TCanvas canvas(image);
  for (auto _ : State)
    PaintMeterFace(canvas, MeterHue::Yellow);
}
BENCHMARK(BM_PaintMeterFace);

void BM_PaintScale(benchmark::State &State) {
  QImage image = MeterImage();
  TCanvas canvas(image);
  PaintMeterFace(canvas, MeterHue::Cyan);
  const ScaleLayout &layout = VoltageScales[static_cast<size_t>(State.range(0))];
  for (auto _ : State)
    PaintScale(canvas, MeterHue::Cyan, layout);
}
BENCHMARK(BM_PaintScale)->DenseRange(0, 4);

void BM_MoveNeedle(benchmark::State &State) {
  QImage image = MeterImage();
  TCanvas canvas(image);
  PaintMeterFace(canvas, MeterHue::Yellow);
  int oldX = 300;
  for (auto _ : State)
    MoveNeedle(canvas, MeterHue::Yellow, DarkEdge::Long, oldX, oldX == 300 ? 600 : 300);
}
BENCHMARK(BM_MoveNeedle);
}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the numerals
  InstallFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
