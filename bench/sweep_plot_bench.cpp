// What the sweep plot costs the window thread, with this many steps drawn
// already (the argument): a step set and three buffers heard, drawn as the
// window draws them; and one repaint of the chart, the part that grows with
// the steps (the view painted into a picture of its size). Run on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen ./sweep_plot_bench
#include <QApplication>
#include <QtCharts/QChartView>
#include <benchmark/benchmark.h>

#include "app/plot/sweep_plot_window.h"

namespace {
SweepPoint Step(int K, int Buffers) {
  SweepPoint p;
  p.Step = K;
  p.FrequencyHz = 20 + K;
  // A resistor of 10 Ω with a phase that wanders a little.
  const PhasorReading phasor{double(p.FrequencyHz), MeasuredValue{0.5, 1e-4},
                             MeasuredValue{0.05, 1e-5}, MeasuredValue{0.23 * (K % 7), 0.01}};
  for (int b = 0; b < Buffers; ++b)
    p.AddBuffer(0.45, 0.05, phasor);
  return p;
}

void Fill(SweepPlotWindow &Window, int Steps) {
  Window.BeginSweep({20, 20 + Steps, 1, 1000, 0});
  for (int k = 0; k < Steps; ++k)
    Window.ShowPoint(k, Step(k, 3));
  Window.DrawPending();
}

// One step: set, three buffers, each drawn at once (the window draws at
// most every 500 ms, so this is more drawing than a real sweep does).
void BM_SweepPlotStep(benchmark::State &State) {
  SweepPlotWindow window;
  window.show();
  const int steps = static_cast<int>(State.range(0));
  Fill(window, steps);
  int k = steps;
  for (auto _ : State) {
    for (int buffers = 0; buffers <= 3; ++buffers) {
      window.ShowPoint(k, Step(k, buffers));
      window.DrawPending();
    }
    ++k;
  }
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SweepPlotStep)->Arg(10)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_SweepPlotRepaint(benchmark::State &State) {
  SweepPlotWindow window;
  window.show();
  Fill(window, static_cast<int>(State.range(0)));
  QChartView *view = window.ChartView();
  for (auto _ : State)
    benchmark::DoNotOptimize(view->grab());
}
BENCHMARK(BM_SweepPlotRepaint)->Arg(10)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
