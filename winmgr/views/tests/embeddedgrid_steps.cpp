// A form holding two embedded worksheets over a table python3-dbf wrote, stepped through its records
// in browse: the pane paints around the grids' windows, a step that saved nothing leaves the shown
// grids as they are drawn (no paint of theirs, the same pixels a fresh paint gives), a step from an
// edited record draws them again with what was saved, and each grid lives as long as its object.
#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "datamgr/builtin/tests/dbf_testfiles.h"
#include "datamgr/documents/documentdata.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/embeddedgrid.h"
#include "winmgr/views/fieldedits.h"
#include "winmgr/views/fieldtabbing.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/tests/reportwindow_testing.h"
#include "winmgr/views/viewpaint.h"

namespace {

constexpr int kRecords = 6;
// Side by side below the form's fields.
constexpr LongRect kLeft{reporttest::kInch / 4, reporttest::kInch * 9 / 4, reporttest::kInch * 11 / 4,
                         reporttest::kInch * 17 / 4};
constexpr LongRect kRight{reporttest::kInch * 3, reporttest::kInch * 9 / 4, reporttest::kInch * 11 / 2,
                          reporttest::kInch * 17 / 4};

// The grid windows' paints, counted on the way to their own procedure.
std::map<HWND, WNDPROC>& Procedures() {
  static std::map<HWND, WNDPROC> procedures;
  return procedures;
}
std::map<HWND, int>& Paints() {
  static std::map<HWND, int> paints;
  return paints;
}

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) ++Paints()[window];
  return CallWindowProc(Procedures()[window], window, message, wParam, lParam);
}

class EmbeddedGridSteps : public reporttest::ReportWindow {
 protected:
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeople(kRecords));
    std::vector<WORD> objects;
    for (const LongRect& place : {kLeft, kRight}) {
      SetCurrentView(child_);
      objects.push_back(PlaceEmbeddedWorksheet(Pane(), nullptr, 0, place));
      ASSERT_NE(objects.back(), 0);
    }
    RedrawWindow(Pane(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UserPumpUntilIdle();
    for (WORD index : objects) {
      SetCurrentView(child_);
      grids_.push_back(GetEmbeddedLiveGrid(CurrentPageEntry(index)));
      ASSERT_NE(grids_.back(), nullptr);
    }
  }
  void TearDown() override {
    for (auto& [window, procedure] : Procedures())
      if (IsWindow(window)) SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    Procedures().clear();
    Paints().clear();
    ReportWindow::TearDown();
  }
  HWND Pane() const { return GetViewPane(child_); }
  void CountPaints() {
    for (const Grid* grid : grids_) {
      Procedures()[grid->window] = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(grid->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    }
    Paints().clear();
  }
  // The window's pixels as the screen shows them, PNG-encoded.
  std::string Picture(HWND window, const char* name) {
    const std::string path = (folder_ / name).string();
    EXPECT_NE(UserSaveWindowPNG(window, path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // How many of the window's pixels are dark (text and lines): a blank grid has none.
  int DarkPixels(HWND window) {
    const std::string path = (folder_ / "dark.png").string();
    EXPECT_NE(UserSaveWindowPNG(window, path.c_str()), 0);
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    int dark = 0;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
      const unsigned char* data = cairo_image_surface_get_data(image);
      const int stride = cairo_image_surface_get_stride(image);
      for (int y = 0; y < cairo_image_surface_get_height(image); ++y) {
        for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
          const unsigned char* pixel =
              data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4;
          if (pixel[0] < 64 && pixel[1] < 64 && pixel[2] < 64) ++dark;
        }
      }
    }
    cairo_surface_destroy(image);
    return dark;
  }
  // What a paint of the grid's own gives now.
  std::string Repainted(const Grid* grid, const char* name) {
    RedrawWindow(grid->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return Picture(grid->window, name);
  }
  void Step() {
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_NEXT_RECORD, 0);
    UserPumpUntilIdle();
    SetCurrentView(child_);
  }
  DWORD Record() {
    SetCurrentView(child_);
    return IdOf(GetCurrentViewState()->currentRecord);
  }
  std::string OnFile(int record, const char* field) {
    return dbftest::RunCommand(
        "/usr/bin/python3 -c \"import dbfread,sys\nr=list(dbfread.DBF(sys.argv[1]))[int(sys.argv[2])-1]\n"
        "print(r[sys.argv[3]], end='')\" " +
        (folder_ / "PEOPLE.DBF").string() + " " + std::to_string(record) + " " + field);
  }

  std::vector<Grid*> grids_;
};

TEST_F(EmbeddedGridSteps, EachGridOfTheFormIsItsObjectsAndShownInItsOwnWindow) {
  ASSERT_EQ(grids_.size(), 2U);
  EXPECT_NE(grids_[0], grids_[1]);
  for (const Grid* grid : grids_) {
    ASSERT_TRUE(IsWindow(grid->window)) << "placing the second grid left the first one's window";
    EXPECT_TRUE(IsWindowVisible(grid->window));
    EXPECT_EQ(GetParent(grid->window), Pane());
    EXPECT_GT(DarkPixels(grid->window), 100) << "the grid's headings and cells are drawn";
  }
  EXPECT_NE(GetWindowLong(Pane(), GWL_STYLE) & WS_CLIPCHILDREN, 0) << "the pane paints around its grids";
  // The pane's invalidation does not reach the grids' windows, and its paint does not cover them.
  const std::string before = Picture(grids_[0]->window, "before.png");
  CountPaints();
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  EXPECT_EQ(Picture(grids_[0]->window, "after.png"), before);
}

TEST_F(EmbeddedGridSteps, AStepThatSavedNothingLeavesTheShownGridsAsTheyAreDrawn) {
  std::vector<std::string> shown;
  for (const Grid* grid : grids_) shown.push_back(Picture(grid->window, "shown.png"));
  const std::string form = Picture(Pane(), "form.png");
  CountPaints();
  for (DWORD record = 2; record <= 4; ++record) {
    SCOPED_TRACE(record);
    Step();
    EXPECT_EQ(Record(), record);
    for (size_t i = 0; i < grids_.size(); ++i) {
      EXPECT_EQ(Paints()[grids_[i]->window], 0) << "grid " << i;
      EXPECT_EQ(Picture(grids_[i]->window, "kept.png"), shown[i]) << "grid " << i;
    }
  }
  EXPECT_NE(Picture(Pane(), "stepped.png"), form) << "the form shows the new record";
  // Kept to be looked at.
  UserSaveWindowPNG(Pane(), (std::filesystem::temp_directory_path() / "velq-embeddedgrid-steps.png").c_str());
  // What the grids kept is what they draw now.
  for (size_t i = 0; i < grids_.size(); ++i) EXPECT_EQ(Repainted(grids_[i], "fresh.png"), shown[i]);
  // A paint of the pane that is not a step's draws the grids as before.
  Paints().clear();
  InvalidateRect(Pane(), nullptr, TRUE);
  UserPumpUntilIdle();
  for (const Grid* grid : grids_) EXPECT_EQ(Paints()[grid->window], 1);
}

TEST_F(EmbeddedGridSteps, AStepFromAnEditedRecordDrawsTheGridsAgainWithWhatWasSaved) {
  const std::string shown = Picture(grids_[0]->window, "shown.png");
  SetCurrentView(child_);
  SetFocus(Pane());
  ASSERT_NE(MoveToNextField(), 0);
  UserPumpUntilIdle();
  SetCurrentView(child_);
  HWND editor = GetCurrentViewState()->editWindow;
  ASSERT_NE(editor, nullptr) << "the form's first field is being edited";
  SendMessage(editor, EM_SETSEL, 0, -1);
  for (const char c : std::string("55")) SendMessage(editor, WM_CHAR, static_cast<WPARAM>(c), 0);
  UserPumpUntilIdle();
  CountPaints();
  Step();
  EXPECT_EQ(OnFile(1, "ID"), "55");
  EXPECT_EQ(Record(), 2U);
  for (const Grid* grid : grids_) EXPECT_GE(Paints()[grid->window], 1);
  const std::string saved = Picture(grids_[0]->window, "saved.png");
  EXPECT_NE(saved, shown) << "the first row shows the saved ID";
  EXPECT_EQ(Repainted(grids_[0], "fresh.png"), saved);
}

// A grid whose last column shows a global variable, which the record's macros may set, is drawn again
// on each step; the grid over the form's own table only is left as it is.
TEST_F(EmbeddedGridSteps, AGridShowingWhatTheRowDoesNotHoldIsDrawnAgainOnEachStep) {
  Grid* following = grids_[1];
  DocPartBase* columns = GetFieldAxisPart(following);
  ASSERT_NE(columns, nullptr);
  VPos* at = FirstAxisPosition(columns);
  ValueItem* last = nullptr;
  for (; at != nullptr && !at->IsAtEnd(); at->StepNext())
    if (ValueItem* item = columns->ItemAt(*at)) last = item;
  delete at;
  ASSERT_NE(last, nullptr);
  last->SetField(MakeFieldId(kVariableTableId, 1));
  CountPaints();
  Step();
  EXPECT_EQ(Paints()[grids_[0]->window], 0);
  EXPECT_GE(Paints()[following->window], 1);
}

}  // namespace
