// 10,000,000 view rectangles converted to DC rectangles through ScaleViewRectToDc beside the same
// arithmetic written inline in the loop, in the same run: painting converts every rectangle it
// draws, so the call and its look-up of the current view must cost little beside the divisions.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/ratio_reporter.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr long kRects = 10000000;
// The rectangles cycle through a table that stays in the cache, so that the divisions are timed
// and not the memory.
constexpr size_t kTable = 4096;

std::vector<LongRect> ViewRects() {
  std::vector<LongRect> rects(kTable);
  std::uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Within a few pages either side of the origin, now and then far outside the DC space.
    return static_cast<LONG>((seed >> 8) % 2000000u) - 1000000;
  };
  for (LongRect& r : rects) {
    r.left = next();
    r.top = next();
    r.right = r.left + 3200 + (next() & 0xFFFF);
    r.bottom = r.top + 1600 + (next() & 0x3FFF);
  }
  return rects;
}

// A view state at 75 %, scrolled, made current for the run.
struct Scrolled {
  ViewState state{};
  Scrolled() {
    state.scaleWord = 21;
    state.scrollOriginX = 123456;
    state.scrollOriginY = -98765;
    SetCurrentViewState(&state);
  }
  ~Scrolled() { SetCurrentViewState(nullptr); }
  Scrolled(const Scrolled&) = delete;
  Scrolled& operator=(const Scrolled&) = delete;
};

void BM_ScaleViewRectToDc(benchmark::State& run) {
  const std::vector<LongRect> rects = ViewRects();
  Scrolled view;
  for (auto _ : run) {
    DWORD sum = 0;
    for (long i = 0; i < kRects; ++i) {
      const RECT dc = ScaleViewRectToDc(rects[static_cast<size_t>(i) & (kTable - 1)]);
      sum += static_cast<DWORD>(dc.left + dc.top + dc.right + dc.bottom);
    }
    benchmark::DoNotOptimize(sum);
  }
}

// The peer: the scale and origin taken once, each edge's distance plus half the scale divided
// toward zero and held within the DC space, written out in the loop.
void BM_Inline(benchmark::State& run) {
  const std::vector<LongRect> rects = ViewRects();
  Scrolled view;
  for (auto _ : run) {
    const ViewState* state = GetCurrentViewState();
    const LONG scale = state->scaleWord;
    const LONG originX = state->scrollOriginX;
    const LONG originY = state->scrollOriginY;
    const auto dc = [scale](LONG value, LONG origin) {
      std::int64_t d = std::int64_t{value} - origin + (scale >> 1);
      if (d > INT32_MAX) d = INT32_MAX;
      if (d < INT32_MIN) d = INT32_MIN;
      LONG q = static_cast<LONG>(d) / scale;
      if (q > 32767) q = 32767;
      if (q < -32767) q = -32767;
      return static_cast<SHORT>(q);
    };
    DWORD sum = 0;
    for (long i = 0; i < kRects; ++i) {
      const LongRect& r = rects[static_cast<size_t>(i) & (kTable - 1)];
      sum += static_cast<DWORD>(dc(r.left, originX) + dc(r.top, originY) + dc(r.right, originX) +
                                dc(r.bottom, originY));
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_ScaleViewRectToDc)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Inline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_ScaleViewRectToDc", "BM_Inline", "ScaleViewRectToDc / inline",
                                "within 1.2x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
