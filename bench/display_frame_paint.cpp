// The frame with a form in its MDI client (labels, fields and buttons, maximised), sized anew and
// painted until the queue is idle: headless, and as a desktop window (SDL on the X display), where
// the painted rows are also shown. Prints how many times longer the desktop takes (the aim is within
// 1.3). Run it under a display (xvfb-run -a bench_display_frame_paint); without one only the
// headless time is taken.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/desktop_backend.h"
#include "bench/ratio_reporter.h"
#include "display.h"
#include "user.h"

namespace {

constexpr int kFields = 36;

HWND gFrame = nullptr;
HWND gClient = nullptr;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefFrameProc(hwnd, gClient, msg, wParam, lParam);
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

// The frame, its menu bar and MDI client, and a maximised form of labelled fields and buttons.
void MakeFrame() {
  if (gFrame) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "BenchFrame";
  RegisterClass(&wc);
  wc.lpfnWndProc = FormProc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "BenchForm";
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  for (const char* item : {"&File", "&Edit", "&View", "&Create", "&Browse", "&Tools", "&Window", "&Help"}) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 100, "&Item");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item);
  }
  gFrame = CreateWindow("BenchFrame", "Orvex Velquist", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 840,
                        680, nullptr, bar, nullptr, nullptr);
  CLIENTCREATESTRUCT ccs{nullptr, 1000};
  gClient = CreateWindow("MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, gFrame,
                         nullptr, nullptr, &ccs);
  MDICREATESTRUCT mcs{"BenchForm",   "Contacts", nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, 0,          0};
  auto form = reinterpret_cast<HWND>(SendMessage(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  SendMessage(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(form), 0);
  for (int i = 0; i < kFields; ++i) {
    int x = 10 + (i % 3) * 260, y = 10 + (i / 3) * 40;
    std::string label = "Field " + std::to_string(i + 1);
    CreateWindow("STATIC", label.c_str(), WS_CHILD | WS_VISIBLE, x, y + 3, 80, 16, form, nullptr, nullptr,
                 nullptr);
    CreateWindow("EDIT", ("Value of " + label).c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER, x + 85, y, 160, 24,
                 form, nullptr, nullptr, nullptr);
  }
  for (int i = 0; i < 4; ++i) {
    CreateWindow("BUTTON", i ? "Next" : "First", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10 + i * 90, 500, 80,
                 26, form, nullptr, nullptr, nullptr);
  }
  ShowWindow(gFrame, SW_SHOWNORMAL);
  UserPumpUntilIdle();
}

// Sizes the frame anew each time (two sizes in turn) and paints everything that needs it.
void PaintAfterResizes(benchmark::State& state) {
  MakeFrame();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    SetWindowPos(gFrame, nullptr, 0, 0, wide ? 840 : 820, wide ? 680 : 660,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UserPumpUntilIdle();
  }
}

void BM_Headless(benchmark::State& state) {
  bench::UseHeadlessDisplay();
  PaintAfterResizes(state);
}

void BM_Desktop(benchmark::State& state) {
  if (bench::UseDesktopDisplay(state)) PaintAfterResizes(state);
}

BENCHMARK(BM_Headless)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Desktop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_Desktop", "BM_Headless", "desktop / headless", "within 1.3x");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  DisplaySetBackend(nullptr);
  return 0;
}
