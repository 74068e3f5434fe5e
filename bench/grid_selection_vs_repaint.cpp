// A worksheet grid of 20 columns by 50 rows in a window: a block of cells extended by the pressed
// mouse over the data pane, one move onto another cell at a time (100 moves growing the block from
// one cell to all 1,000 and back), each shown by inverting only what changed; beside one full
// repaint of the grid's window in the same run. Prints how many repaints one move costs (the aim is
// under 0.2).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/desktop_backend.h"
#include "bench/ratio_reporter.h"
#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/views/gridpanes.h"

namespace {

constexpr int kColumns = 20, kRows = 50, kColumnPixels = 40, kRowPixels = 16;
constexpr int kHeader = 22, kRowHeader = 40;
constexpr int kWidth = kRowHeader + kColumns * kColumnPixels;
constexpr int kHeight = kHeader + kRows * kRowPixels;
constexpr int kMoves = 100;

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetRootWin(hwnd) != nullptr && message != WM_DESTROY)
    return RouteToRootWin(hwnd, message, wParam, lParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

// The grid in its window, its header panes and one data pane over every cell.
struct GridWindow {
  GridWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = GridProc;
    wc.cbWndExtra = kRootWinBytes;
    wc.lpszClassName = "BenchGridSelection";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClass(&wc);
    window = CreateWindow("BenchGridSelection", "grid", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                          nullptr, nullptr, nullptr);
    auto* across = new RTablePart;
    for (int c = 0; c < kColumns; ++c)
      across->AddTail(
          new TableColumn(kNoFieldId, ("FIELD" + std::to_string(c + 1)).c_str(), Twips(kColumnPixels)));
    auto* down = new RTablePart;
    for (int r = 0; r < kRows; ++r)
      down->AddTail(new TableColumn(kNoFieldId, std::to_string(r + 1).c_str(), Twips(kRowPixels)));
    GridSpec spec(across, down, new GridDataPart, true);
    grid = ConstructGrid(window, &spec, false);
    grid->rect = RECT{0, 0, kWidth, kHeight};
    auto* columns = new HeaderPane(grid, RECT{kRowHeader, 0, kWidth, kHeader}, grid->axisParts[0], TRUE);
    columns->firstVisible = new PartPosition(*columns->axis->WalkFromFirst());
    auto* rows = new HeaderPane(grid, RECT{0, kHeader, kRowHeader, kHeight}, grid->axisParts[1], FALSE);
    rows->firstVisible = new PartPosition(*rows->axis->WalkFromFirst());
    grid->dataPanes[0] = new DataPane(grid, RECT{kRowHeader, kHeader, kWidth, kHeight}, columns, rows);
    grid->columnHeaders[0] = columns;
    grid->rowHeaders[0] = rows;
    SetRootWin(window, grid);
    Repaint();
  }
  ~GridWindow() {
    SendMessage(window, WM_LBUTTONUP, 0, 0);
    SetRootWin(window, nullptr);
    delete grid;
    DestroyWindow(window);
  }
  void Repaint() const {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  // The middle of cell (c, r) in the window.
  static LPARAM Cell(int c, int r) {
    return MAKELPARAM(kRowHeader + c * kColumnPixels + kColumnPixels / 2,
                      kHeader + r * kRowPixels + kRowPixels / 2);
  }
  HWND window = nullptr;
  Grid* grid = nullptr;
};

void BM_SelectionMove(benchmark::State& state) {
  bench::UseHeadlessDisplay();
  GridWindow grid;
  SendMessage(grid.window, WM_LBUTTONDOWN, MK_LBUTTON, GridWindow::Cell(0, 0));
  int step = 0;
  for (auto _ : state) {
    // Out to the far corner in kMoves steps and back again.
    const int phase = step % (2 * kMoves);
    const int i = phase < kMoves ? phase : 2 * kMoves - 1 - phase;
    SendMessage(grid.window, WM_MOUSEMOVE, MK_LBUTTON,
                GridWindow::Cell(i * (kColumns - 1) / (kMoves - 1), i * (kRows - 1) / (kMoves - 1)));
    ++step;
  }
  SendMessage(grid.window, WM_LBUTTONUP, 0, GridWindow::Cell(0, 0));
  state.counters["cells"] = kColumns * kRows;
}

void BM_FullRepaint(benchmark::State& state) {
  bench::UseHeadlessDisplay();
  GridWindow grid;
  for (auto _ : state) grid.Repaint();
}

BENCHMARK(BM_SelectionMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter("BM_SelectionMove", "BM_FullRepaint", "one selecting move / one full repaint",
                                "under 0.2");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
