// An edited named style applied again across a document of 20 views of 200 objects each (every
// object following the style, its fill changed from light yellow to grey and back), beside one full
// repaint of one such form in the same run. Prints how many full repaints the edit costs (the aim
// is at most 20).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/object_form_support.h"
#include "bench/ratio_reporter.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylesheets.h"
#include "winmgr/objects/objectstyles.h"

namespace {

using bench::Form;

constexpr int kViews = 20;
constexpr DWORD kYellow = RGB(0xFF, 0xFF, 0xE0);
constexpr DWORD kGrey = RGB(0xC0, 0xC0, 0xC0);

// A style giving the object attributes' fill, and nothing else of them.
RStyleSheet FillStyle(DWORD fill) {
  RStyleSheet style;
  ConstructDefaultStyleSheet("Body", &style);
  RObjectStyle& objects = style.styles[RStyleSheet::kObjectAttributes];
  objects.setFlags = RObjectStyle::kColour1;
  objects.colours[RObjectStyle::kFill] = fill;
  return style;
}

void BM_EditStyle(benchmark::State& state) {
  Form form;
  DocumentData document{};
  InstallNamedStyleArrays();
  document.styleSheet = new RStyleArray;
  SetCurrentDocument(&document);
  const int body = AddStyleCopy(FillStyle(kYellow), document.styleSheet);
  const LONG id = MakeStyleId(static_cast<WORD>(body), kDocumentStyleArray);
  std::unique_ptr<RStyleArray> yellow(CopyStyleArray(*document.styleSheet));
  *document.styleSheet->elements[body] = FillStyle(kGrey);
  std::unique_ptr<RStyleArray> grey(CopyStyleArray(*document.styleSheet));
  // The other 19 views' objects are copies of the shown form's, each following the style.
  ViewObjectTable& page = form.Page();
  for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].namedStyle = id;
  std::vector<ViewObjectEntry> others;
  for (int v = 1; v < kViews; ++v)
    for (WORD i = 1; i <= page.count; ++i) others.push_back(page.entries[i - 1]);
  // The edit must reach the objects, or the figure measures nothing.
  ReapplyStyleWithAncestors(&page.entries[0], id, *yellow, *grey);
  if (page.entries[0].attributes.fillColour != kGrey)
    state.SkipWithError("the edit did not reach the objects");
  ReapplyStyleWithAncestors(&page.entries[0], id, *grey, *yellow);
  bool toGrey = true;
  for (auto _ : state) {
    const RStyleArray& before = toGrey ? *yellow : *grey;
    const RStyleArray& edited = toGrey ? *grey : *yellow;
    for (WORD i = 1; i <= page.count; ++i)
      ReapplyStyleWithAncestors(&page.entries[i - 1], id, before, edited);
    for (ViewObjectEntry& o : others) ReapplyStyleWithAncestors(&o, id, before, edited);
    // The shown view is painted again; the others when they are next shown.
    form.PaintAll();
    toGrey = !toGrey;
  }
  SetCurrentDocument(nullptr);
  delete document.styleSheet;
  FreeProgramStyleArray();
  SetStyleArraySlotLookup(nullptr);
}

void BM_FullRepaint(benchmark::State& state) {
  Form form;
  for (auto _ : state) form.PaintAll();
}

BENCHMARK(BM_EditStyle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_EditStyle", "BM_FullRepaint",
                                "style edit over 20 views / one full repaint", "at most 20");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
