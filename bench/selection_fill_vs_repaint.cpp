// A fill given to 50 selected objects of a 200-object form through the selection's message, the
// changed area painted again as the pane's WM_PAINT would, beside one full repaint of the form in the
// same run. Prints how many full repaints the change costs (the aim is at most 2).
#include <benchmark/benchmark.h>

#include "bench/object_form_support.h"
#include "bench/ratio_reporter.h"

namespace {

using bench::Form;

void BM_FillSelection(benchmark::State& state) {
  Form form;
  form.PaintAll();
  DrawAttributes change{};
  bool grey = false;
  for (auto _ : state) {
    change.fillColour = (grey = !grey) ? RGB(0xC0, 0xC0, 0xC0) : RGB(0xFF, 0xFF, 0xE0);
    SendToSelectedObjects(reinterpret_cast<LPARAM>(&change), kChangeFillColour, 0, form.Head(),
                          kObjectAttributes);
    form.PaintInvalid();
  }
  state.counters["objects"] = bench::kSelected;
}

void BM_FullRepaint(benchmark::State& state) {
  Form form;
  for (auto _ : state) form.PaintAll();
}

BENCHMARK(BM_FillSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_FillSelection", "BM_FullRepaint",
                                "fill of 50 selected / one full repaint", "at most 2");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
