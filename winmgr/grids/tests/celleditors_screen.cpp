// Cells edited in place on a real X screen (run under Xvfb with openbox by screen_test.sh,
// VELQ_GRIDS_XVFB naming the screen's PNG): a CUSTOMER grid's headings and cells painted by the
// grid's painters, a combo editor over a CITY cell, and xdotool opening its list and choosing a
// city, which the cell then shows; an edit's alignment moving its text across its cell.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "display.h"
#include "user.h"
#include "user/controls.h"
#include "user/testing.h"
#include "winmgr/grids/celltext.h"
#include "winmgr/grids/inplaceeditors.h"
#include "winmgr/grids/tests/screen_testing.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/viewcontext.h"

namespace {

constexpr int kTwips = 15;
constexpr int kColumns = 3;
constexpr int kRows = 5;
constexpr int kWidths[kColumns] = {60, 140, 110};
constexpr int kRow = 22;
const char* const kTitles[kColumns] = {"CUSTNO", "NAME", "CITY"};
const char* const kCells[kRows][kColumns] = {{"1001", "Hansen AS", "Oslo"},
                                             {"1002", "Berg og Sonn", "Bergen"},
                                             {"1003", "Nordlys", "Tromso"},
                                             {"1004", "Fjord Import", "Bergen"},
                                             {"1005", "Vik Handel", "Oslo"}};

struct Screen {
  std::vector<std::unique_ptr<StringListCellSource>> sources;
  std::vector<std::unique_ptr<TableColumn>> columns;
  RTextStyle cells{false};
  RTextStyle headings{false};
  ValueItem row;
};
Screen* g_screen = nullptr;

int ColumnLeft(int column) {
  int left = 0;
  for (int c = 0; c < column; ++c) left += kWidths[c];
  return left;
}

void Paint(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1440, 1440, nullptr);
  SetViewportExtEx(dc, 96, 96, nullptr);
  ClearDrawCache(nullptr, nullptr, nullptr);
  const GridTextDrawing drawing{dc, nullptr, kTwips};
  for (int c = 0; c < kColumns; ++c) {
    const RECT cell{ColumnLeft(c) * kTwips, 0, ColumnLeft(c + 1) * kTwips, kRow * kTwips};
    DrawHeadingText(drawing, cell, *g_screen->columns[static_cast<std::size_t>(c)], g_screen->headings);
    for (int r = 0; r < kRows; ++r) {
      PartPosition at;
      at.value = static_cast<DWORD>(r);
      DrawCellText(drawing, POINT{ColumnLeft(c) * kTwips, (r + 1) * kRow * kTwips}, g_screen->row,
                   *g_screen->columns[static_cast<std::size_t>(c)],
                   g_screen->sources[static_cast<std::size_t>(c)].get(), &at, nullptr, g_screen->cells);
    }
  }
  ClearDrawCache(nullptr, nullptr, nullptr);
}

LRESULT CALLBACK GridProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && g_screen != nullptr) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    Paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

using gridscreen::Pump;

// The CITY cell of the second row: what the editor edits.
class CityCell : public InPlaceCell {
 public:
  BOOL CellRect(RECT* logical) override {
    *logical = RECT{ColumnLeft(2) * kTwips, 2 * kRow * kTwips, ColumnLeft(3) * kTwips, 3 * kRow * kTwips};
    return TRUE;
  }
  const RTextStyle* CurrentStyle() override { return &g_screen->cells; }
  LONG TakeText(LPCSTR text) override { return g_screen->sources[2]->SetCellText(1, text); }
};

// The NAME cell of the second row.
class NameCell : public InPlaceCell {
 public:
  BOOL CellRect(RECT* logical) override {
    *logical = RECT{ColumnLeft(1) * kTwips, 2 * kRow * kTwips, ColumnLeft(2) * kTwips, 3 * kRow * kTwips};
    return TRUE;
  }
  const RTextStyle* CurrentStyle() override { return &g_screen->cells; }
  LONG TakeText(LPCSTR) override { return 1; }
};

// The screen's backend and the CUSTOMER window painted on it (null when it cannot be made).
HWND OpenCustomerWindow(Screen* screen) {
  DisplayBackend* backend = DisplayCreateSdlBackend("Velquist");
  if (backend == nullptr) return nullptr;
  DisplaySetBackend(backend);
  g_screen = screen;
  screen->cells.attributes.font = FontSpec{200, 0, 0};
  screen->cells.attributes.fillColour = 0x00FFFFFF;
  screen->cells.attributes.textColour = 0;
  screen->headings = screen->cells;
  screen->headings.attributes.fillColour = 0x00C0C0C0;
  screen->row.size = static_cast<WORD>(kRow * kTwips);
  for (int c = 0; c < kColumns; ++c) {
    screen->sources.push_back(std::make_unique<StringListCellSource>(nullptr, nullptr));
    for (int r = 0; r < kRows; ++r) screen->sources.back()->SetCellText(static_cast<DWORD>(r), kCells[r][c]);
    screen->columns.push_back(
        std::make_unique<TableColumn>(kNoFieldId, kTitles[c], static_cast<WORD>(kWidths[c] * kTwips)));
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = GridProc;
  wc.lpszClassName = "CellEditorsScreenTest";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  HWND window =
      CreateWindow("CellEditorsScreenTest", "CUSTOMER", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                   ColumnLeft(kColumns) + 40, (kRows + 1) * kRow + 160, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return nullptr;
  UpdateWindow(window);
  Pump(5);
  return window;
}

void CloseCustomerWindow(HWND window) {
  g_screen = nullptr;
  DestroyWindow(window);
  PurgeUnusedCachedFonts();
  DisplaySetBackend(nullptr);
}

TEST(CellEditorsOnARealScreen, AComboOverACellOpensAndItsChoiceIsWhatTheCellShows) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  Screen screen;
  HWND window = OpenCustomerWindow(&screen);
  ASSERT_NE(window, nullptr);

  CellEditorChoice choice;
  choice.kind = kEditorCombo;
  choice.values = {"Bergen", "Oslo", "Stavanger", "Tromso"};
  CityCell cell;
  std::unique_ptr<InPlaceEditor> editor(ConstructInPlaceEditor(kEditorCombo, window, &cell, &choice, kTwips));
  ASSERT_NE(editor, nullptr);
  editor->SetEditText(kCells[1][2]);
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  ASSERT_TRUE(editor->active);
  RECT place{};
  GetWindowRect(editor->window, &place);
  Pump(3);
  EXPECT_EQ(SendMessage(editor->window, CB_GETCURSEL, 0, 0), 0) << "Bergen is selected";

  // xdotool opens the list by its arrow and chooses the third city.
  const int itemHeight = static_cast<int>(SendMessage(editor->window, CB_GETITEMHEIGHT, 0, 0));
  const POINT arrow{place.right - 6, (place.top + place.bottom) / 2};
  const POINT third{(place.left + place.right) / 2, place.bottom + itemHeight * 2 + itemHeight / 2 + 1};
  const std::string open = "xdotool mousemove " + std::to_string(arrow.x) + " " + std::to_string(arrow.y) +
                           "; sleep 0.3; xdotool click 1";
  ASSERT_EQ(std::system(("(" + open + ") &").c_str()), 0);
  for (int i = 0; i < 30 && SendMessage(editor->window, CB_GETDROPPEDSTATE, 0, 0) == 0; ++i) Pump(1);
  EXPECT_NE(SendMessage(editor->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "the list is open";
  Pump(3);
  const char* kept = getenv("VELQ_GRIDS_XVFB_OPEN");
  const std::string open_png = kept != nullptr ? kept : std::string(png) + ".open.png";
  EXPECT_EQ(std::system((std::string("import -window root ") + open_png).c_str()), 0);
  const std::string choose = "xdotool mousemove " + std::to_string(third.x) + " " + std::to_string(third.y) +
                             "; sleep 0.3; xdotool click 1";
  ASSERT_EQ(std::system(("(" + choose + ") &").c_str()), 0);
  for (int i = 0; i < 30 && SendMessage(editor->window, CB_GETCURSEL, 0, 0) != 2; ++i) Pump(1);
  for (int i = 0; i < 30 && SendMessage(editor->window, CB_GETDROPPEDSTATE, 0, 0) != 0; ++i) Pump(1);
  EXPECT_EQ(SendMessage(editor->window, CB_GETDROPPEDSTATE, 0, 0), 0) << "choosing closes the list";
  EXPECT_EQ(SendMessage(editor->window, CB_GETCURSEL, 0, 0), 2) << "Stavanger chosen";
  EXPECT_EQ(editor->EndEdit(FALSE), 1);
  InvalidateRect(window, nullptr, TRUE);
  Pump(5);
  char shown[kCellTextRoom] = {};
  PartPosition second;
  second.value = 1;
  screen.sources[2]->GetCellText(&second, nullptr, shown, sizeof shown);
  EXPECT_STREQ(shown, "Stavanger");
  EXPECT_EQ(std::system((std::string("import -window root ") + png).c_str()), 0);
  editor.reset();
  CloseCustomerWindow(window);
}

// An edit over the NAME cell of the second row given the right alignment: its text stands at the
// cell's right edge on the screen (the dark pixels of the screenshot inside the edit lie in its right
// half), and the alignment back to the left brings it to the left half.
TEST(EditorAlignmentOnARealScreen, AnEditsAlignmentMovesItsTextAcrossTheCell) {
  const char* png = getenv("VELQ_GRIDS_XVFB");
  if (!png || !getenv("DISPLAY")) GTEST_SKIP() << "set VELQ_GRIDS_XVFB and run under Xvfb";
  Screen screen;
  HWND window = OpenCustomerWindow(&screen);
  ASSERT_NE(window, nullptr);
  NameCell cell;
  std::unique_ptr<InPlaceEditor> editor(ConstructInPlaceEditor(kEditorEdit, window, &cell, nullptr, kTwips));
  ASSERT_NE(editor, nullptr);
  editor->SetEditText("Berg");
  editor->Update(kEditorUpdateText | kEditorUpdateStyle);
  ASSERT_TRUE(editor->active);
  RECT place{};
  GetWindowRect(editor->window, &place);
  const std::string box = std::to_string(place.left) + " " + std::to_string(place.top) + " " +
                          std::to_string(place.right) + " " + std::to_string(place.bottom);
  // Which half of the edit the text's dark pixels lie in: "left", "right", or "none".
  auto textSide = [&](const std::string& shot) {
    EXPECT_EQ(std::system(("import -window root " + shot).c_str()), 0);
    const std::string script =
        "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1]).convert('L')\n"
        "l,t,r,b=map(int,sys.argv[2:6])\nxs=[x for x in range(l+2,r-2) for y in range(t+2,b-2) "
        "if im.getpixel((x,y))<96]\nm=(l+r)/2\nprint('none' if not xs else 'left' if max(xs)<m else "
        "'right' if min(xs)>m else 'both',end='')\" " +
        shot + " " + box + " > " + shot + ".side";
    EXPECT_EQ(std::system(script.c_str()), 0);
    char side[16] = {};
    if (FILE* file = std::fopen((shot + ".side").c_str(), "r")) {
      if (std::fgets(side, sizeof side, file) == nullptr) side[0] = 0;
      std::fclose(file);
    }
    return std::string(side);
  };
  editor->alignment = 2;
  editor->ApplyEditorFont();
  // Laid out again for the alignment (the room beside the text is on its other side).
  editor->Update(kEditorUpdateText);
  InvalidateRect(editor->window, nullptr, TRUE);
  Pump(5);
  EXPECT_EQ(GetWindowLong(editor->window, GWL_STYLE) & (ES_CENTER | ES_RIGHT), ES_RIGHT);
  EXPECT_EQ(textSide(std::string(png) + ".right.png"), "right");
  editor->alignment = 0;
  editor->ApplyEditorFont();
  // Laid out again for the alignment (the room beside the text is on its other side).
  editor->Update(kEditorUpdateText);
  InvalidateRect(editor->window, nullptr, TRUE);
  Pump(5);
  EXPECT_EQ(textSide(png), "left");
  editor.reset();
  CloseCustomerWindow(window);
}

}  // namespace
