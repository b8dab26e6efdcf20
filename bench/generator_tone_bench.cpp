// Filling one output buffer of the tone: 4096 samples of the sine. A
// buffer must be ready well within the 0.56 s of sound still queued when the
// next one is asked for, together with everything else the UI thread does.
#include <benchmark/benchmark.h>

#include <vector>

#include "generator/tone.h"

namespace {
void FillOneBuffer(benchmark::State &State, int64_t FilledBuffers) {
  constexpr int32_t Samples = 4096;
  std::vector<int16_t> buffer(Samples);
  for (auto _ : State) {
    for (int32_t i = 0; i < Samples; ++i)
      buffer[i] = ToneSample(ToneIndex(Samples, FilledBuffers, i), 22050, 999, 32700);
    benchmark::DoNotOptimize(buffer.data());
  }
  State.SetItemsProcessed(State.iterations() * Samples);
}

// Early in the stream, and late, where the sine's argument is about 6e8 rad.
void BM_ToneBufferAtStart(benchmark::State &State) { FillOneBuffer(State, 0); }
void BM_ToneBufferAfter27Hours(benchmark::State &State) { FillOneBuffer(State, 524287); }
}  // namespace

BENCHMARK(BM_ToneBufferAtStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToneBufferAfter27Hours)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
