// The properties panel's full refresh with all 200 objects of a form selected (the page set asked,
// then every shown control's property asked of the program) beside one full repaint of the form in
// the same run. Prints how many full repaints the refresh costs (the aim is at most one), how many
// controls the refresh asked and the page set shown; the same for the form's own page set (nothing
// selected), whose pages hold more controls while the selection's getters are still to come.
#include <benchmark/benchmark.h>

#include "bench/object_form_support.h"
#include "bench/ratio_reporter.h"
#include "platform/components/proptile/orxibx02.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/propselection.h"
#include "utils/components.h"

namespace {

using bench::Form;

HWND g_frame = nullptr;

// The panel registered and open over the form with every object selected.
class OpenPanel {
 public:
  OpenPanel(Form& form, WORD kind) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchPanelFrame";
    RegisterClass(&wc);
    g_frame = CreateWindow("BenchPanelFrame", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
    PropPanelHost host;
    host.mainFrame = [] { return g_frame; };
    host.designAccess = [](HWND) { return TRUE; };
    SetPropPanelHost(&host);
    ViewObjectTable& page = form.Page();
    const BYTE selected = kind == kPropSelSeveral ? 1 : 0;
    for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].selected = selected;
    CurrentViewRecord()->selectionCount = selected ? page.count : 0;
    GetCurrentViewState()->modeWord = kViewModeDesign;
    PropPanelSelection& s = TrackedPropSelection();
    s.viewWindow = g_frame;
    s.viewState = GetCurrentViewState();
    s.viewMode = kViewModeDesign;
    s.viewRecord = CurrentViewRecord();
    s.kind = kind;
    s.index = selected ? page.count : 0;
    PropPanelLink& link = GetPropPanelLink();
    link.library = LoadComponentLibrary(kComponentPropTile);
    PanelRegistration registration{g_frame, HandlePropPanelQuery, {}};
    link.client = SendPropPanelCommand(kPanelRegister, reinterpret_cast<LPARAM>(&registration));
    InitPropPanelData();
    link.openHandle = SendPropPanelCommand(kPanelOpen, 0);
    link.state = kPanelOpenState;
  }
  ~OpenPanel() {
    SendPropPanelCommand(kPanelClose, 0);
    SendPropPanelCommand(kPanelUnregister, 0);
    PropPanelLink& link = GetPropPanelLink();
    FreeComponentLibrary(link.library);
    link = PropPanelLink{};
    FreePropPanelData();
    SetPropPanelHost(nullptr);
    TrackedPropSelection() = PropPanelSelection{};
    DestroyWindow(g_frame);
  }
  OpenPanel(const OpenPanel&) = delete;
  OpenPanel& operator=(const OpenPanel&) = delete;
};

void Refresh(benchmark::State& state, WORD kind) {
  Form form;
  OpenPanel panel(form, kind);
  for (auto _ : state) SendPropPanelCommand(kPanelRefresh, 0);
  state.counters["controls"] = PanelControlCount();
  state.counters["key"] = PanelShownKey();
}

void BM_PanelRefresh(benchmark::State& state) {
  Refresh(state, kPropSelSeveral);
}

void BM_PanelRefreshOfTheForm(benchmark::State& state) {
  Refresh(state, kPropSelView);
}

void BM_FullRepaint(benchmark::State& state) {
  Form form;
  for (auto _ : state) form.PaintAll();
}

BENCHMARK(BM_PanelRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRefreshOfTheForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_PanelRefresh", "BM_FullRepaint",
                                "panel refresh over 200 selected / one full repaint", "at most 1");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
