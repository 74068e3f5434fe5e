// Painting a page of a report while records are selected: the page's frames are drawn for the
// instances whose records are in the selection, which is asked once per instance painted. The
// program's frame opens a table of 1,000,000 records (or the count given as the first argument) into
// its window, which shows a report of a quarter-inch line a record holding three field texts (ID,
// NAME, AMOUNT). Select All, then 100 Ctrl+clicks sent to the pane
// beside the texts of every third line from the top, a page down when the lines shown are used up,
// then back to the top; the pane's page is painted 1,000 times (invalidated and updated). The peer
// in the same run is the same paint with no selection, the current record's frame alone. Best of
// five rounds; prints both times and the ratio (aim: within 1.2x). Not run by CTest.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/customer_table_support.h"
#include "bench/engine_bench_support.h"
#include "bench/frame_view_support.h"
#include "bench/report_frame_support.h"
#include "bench/stopwatch.h"
#include "user.h"
#include "user/testing.h"
#include "winmgr/frame/tests/frame_teardown.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/recordselection.h"

namespace fs = std::filesystem;

namespace {

using bench::Clock;
using bench::Seconds;

constexpr int kRounds = 5;
constexpr int kPaints = 1000;
constexpr int kClicks = 100;
constexpr int kClickEvery = 3;
// Right of the third text, inside the line: a click there finds the record instance, no object.
constexpr LONG kClickX = 960 + 6 * bench::kReportInch;

class SelectedReport {
 public:
  bool Open(const std::string& path) {
    child_ = bench::OpenTableInFrame(path);
    if (!child_ || !bench::ShowFieldReport(child_)) return false;
    pane_ = GetViewPane(child_);
    RECT client{};
    GetClientRect(pane_, &client);
    height_ = client.bottom;
    return client.right > 0 && height_ > 0;
  }

  void Close() { TearDownMainFrame(); }

  // Select All, then the Ctrl+clicks: the records selected, -1 when the pane went away.
  LONG SelectAllButClicked() {
    SendMessage(pane_, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    UserPumpUntilIdle();
    // The command selects all only while a field is edited, which the benchmark's texts never are:
    // its selection is made as the command makes it.
    const ViewRecord* view = CurrentViewRecord();
    if (!view || !AddRecordToSelection(nullptr, TRUE, view->mainLayout)) return -1;
    RepaintSelectedRecords();
    UserPumpUntilIdle();
    const int pixelsPerUnit = 16 * (TwipsPerPixel > 0 ? TwipsPerPixel : 1);
    const int line = static_cast<int>(bench::kReportLine / pixelsPerUnit);
    const int x = static_cast<int>(kClickX / pixelsPerUnit);
    const int lines = height_ / line;
    int clicked = 0;
    while (clicked < kClicks && IsWindow(pane_)) {
      // The first line of the pane is the current record's after a page down: the clicks skip it.
      for (int row = 1; row < lines && clicked < kClicks; row += kClickEvery, ++clicked) {
        const LPARAM at = MAKELPARAM(x, row * line + line / 2);
        SendMessage(pane_, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, at);
        SendMessage(pane_, WM_LBUTTONUP, MK_CONTROL, at);
        UserPumpUntilIdle();
      }
      SendMessage(pane_, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
      UserPumpUntilIdle();
    }
    SendMessage(pane_, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    UserPumpUntilIdle();
    return IsWindow(pane_) ? CountSelectedRecords() : -1;
  }

  void SelectNone() {
    ClearRecordSelection(TRUE);
    UserPumpUntilIdle();
  }

  double Paint() {
    const auto start = Clock::now();
    for (int i = 0; i < kPaints && IsWindow(pane_); ++i) {
      InvalidateRect(pane_, nullptr, TRUE);
      UpdateWindow(pane_);
    }
    return Seconds(start);
  }

  bool SavePicture(const std::string& path) const { return UserSaveWindowPNG(pane_, path.c_str()) != 0; }

 private:
  HWND child_ = nullptr;
  HWND pane_ = nullptr;
  int height_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const DWORD records = bench::BenchRecordCount(argc, argv, 1000000);
  const std::string dir = bench::BenchSettingsFolder("velq-bench-selection-paint");
  const std::string path = dir + "/N" + std::to_string(records) + ".DBF";
  if (!bench::EnsureCustomerTable(path, records)) return 1;
  SelectedReport report;
  bool ok = report.Open(path);
  const LONG selected = ok ? report.SelectAllButClicked() : -1;
  ok = ok && selected > 0;
  double framed = 1e30, plain = 1e30;
  for (int i = 0; i < kRounds && ok; ++i) framed = std::min(framed, report.Paint());
  const std::string picture = (fs::temp_directory_path() / "velq-selection-paint.png").string();
  if (ok) report.SavePicture(picture);
  if (ok) report.SelectNone();
  for (int i = 0; i < kRounds && ok; ++i) plain = std::min(plain, report.Paint());
  report.Close();
  if (!ok) {
    std::fprintf(stderr, "the report could not be shown or its records selected\n");
    return 1;
  }
  std::printf("%d paints of a report's page over %u records, best of %d rounds (picture: %s)\n", kPaints,
              records, kRounds, picture.c_str());
  std::printf("  %ld selected %9.3f ms   none selected %9.3f ms   %5.2fx  (aim: within 1.2x)\n",
              static_cast<long>(selected), framed * 1e3, plain * 1e3, framed / plain);
  return 0;
}
