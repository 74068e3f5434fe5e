// A CUSTOMER worksheet's cells for the clipboard, asked of its view window as the clipboard asks:
// with nothing selected the whole grid as text, a block with its column headings, every cell and
// heading followed by a tab and every line by CR LF, the text read by gnumeric's ssconvert giving
// python3-dbfread's cells; the picture without the record selector column, as wide as the selected
// columns, its extents positive, read by libwmf's wmf2svg; the grid put back as it was.
#include <fstream>
#include <regex>
#include <sstream>

#include "winmgr/grids/panescrolling.h"
#include "winmgr/views/gridclipboard.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridviewmessages.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/tests/gridclipboard_testing.h"
#include "winmgr/views/tests/wmfsvg_testing.h"

namespace {

namespace fs = std::filesystem;
using gridcliptest::Cells;
using gridcliptest::kColumns;
using gridcliptest::kHeader;
using gridcliptest::kRowHeader;
using gridcliptest::kWidths;

class GridClipboard : public gridcliptest::WorksheetGrid {};

TEST_F(GridClipboard, NothingSelectedCopiesTheWholeGridWithItsHeadings) {
  ClearCellSelection();
  const std::string text = RenderText();
  const auto lines = Cells(text);
  ASSERT_EQ(lines.size(), static_cast<size_t>(kRecords + 1)) << text;
  EXPECT_EQ(lines[0], (std::vector<std::string>{"ID", "NAME", "AMOUNT", "GRP"}));
  const auto rows = DbfreadRows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(kRecords));
  for (int r = 0; r < kRecords; ++r) {
    SCOPED_TRACE(r);
    ASSERT_EQ(lines[r + 1].size(), static_cast<size_t>(kColumns));
    EXPECT_EQ(lines[r + 1][1], rows[r][1]);
    for (int c : {0, 2, 3}) EXPECT_DOUBLE_EQ(std::stod(lines[r + 1][c]), std::stod(rows[r][c])) << c;
  }
  const std::string heading = "ID\tNAME\tAMOUNT\tGRP\t\r\n";
  EXPECT_EQ(text.substr(0, heading.size()), heading) << "the heading line's last tab before CR LF";
  ExpectGridAsItWas();
}

TEST_F(GridClipboard, ABlockOfCellsIsCopiedWithItsColumnHeadingsOnly) {
  struct Case {
    int left, top, right, bottom;
  } cases[] = {{1, 2, 2, 4}, {0, 0, 0, 0}, {3, 9, 3, 11}, {0, 5, 3, 5}};
  const auto rows = DbfreadRows();
  const char* titles[kColumns] = {"ID", "NAME", "AMOUNT", "GRP"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    SelectBlock(c.left, c.top, c.right, c.bottom);
    const std::string text = RenderText();
    const auto lines = Cells(text);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.bottom - c.top + 2)) << text;
    std::vector<std::string> heading;
    for (int col = c.left; col <= c.right; ++col) heading.emplace_back(titles[col]);
    EXPECT_EQ(lines[0], heading);
    for (int r = c.top; r <= c.bottom; ++r) {
      const auto& line = lines[r - c.top + 1];
      ASSERT_EQ(line.size(), static_cast<size_t>(c.right - c.left + 1)) << text;
      for (int col = c.left; col <= c.right; ++col) {
        if (col == 1)
          EXPECT_EQ(line[col - c.left], rows[r][col]);
        else
          EXPECT_DOUBLE_EQ(std::stod(line[col - c.left]), std::stod(rows[r][col]));
      }
    }
    ExpectGridAsItWas();
  }
}

TEST_F(GridClipboard, TheTextReadBySsconvertGivesTheTablesCells) {
  VELQ_REQUIRE_TOOL(std::system("command -v ssconvert >/dev/null 2>&1") == 0, "ssconvert (gnumeric)");
  ClearCellSelection();
  const std::string text = RenderText();
  const fs::path txt = folder_ / "copied.txt";
  const fs::path csv = folder_ / "copied.csv";
  std::ofstream(txt, std::ios::binary) << text;
  ASSERT_EQ(
      std::system(("ssconvert --import-type=Gnumeric_stf:stf_csvtab --export-type=Gnumeric_stf:stf_csv " +
                   txt.string() + " " + csv.string() + " >/dev/null 2>&1")
                      .c_str()),
      0);
  std::ifstream in(csv);
  std::vector<std::vector<std::string>> read;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, ',');)
      cells.push_back(cell.size() >= 2 && cell.front() == '"' ? cell.substr(1, cell.size() - 2) : cell);
    read.push_back(cells);
  }
  ASSERT_EQ(read.size(), static_cast<size_t>(kRecords + 1));
  EXPECT_EQ(read[0], (std::vector<std::string>{"ID", "NAME", "AMOUNT", "GRP"}));
  const auto rows = DbfreadRows();
  for (int r = 0; r < kRecords; ++r) {
    SCOPED_TRACE(r);
    ASSERT_GE(read[r + 1].size(), static_cast<size_t>(kColumns));
    EXPECT_EQ(read[r + 1][1], rows[r][1]);
    for (int c : {0, 2, 3}) EXPECT_DOUBLE_EQ(std::stod(read[r + 1][c]), std::stod(rows[r][c]));
  }
}

// The first SetWindowExt record's (x, y), and the x of every SetWindowOrg record, of the metafile.
struct Recorded {
  int extentX = -1;
  int extentY = -1;
  std::vector<int> origins;
};
int Note(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data) {
  auto* seen = reinterpret_cast<Recorded*>(data);
  if (record->rdFunction == kSetWindowExtRecord && seen->extentX < 0) {
    seen->extentY = static_cast<SHORT>(record->rdParm[0]);
    seen->extentX = static_cast<SHORT>(record->rdParm[1]);
  }
  if (record->rdFunction == 0x020B) seen->origins.push_back(-static_cast<SHORT>(record->rdParm[1]));
  return 1;
}

TEST_F(GridClipboard, ThePictureIsTheSelectedColumnsWithoutTheSelectorColumnItsExtentsPositive) {
  VELQ_REQUIRE_TOOL(std::system("command -v wmf2svg >/dev/null 2>&1") == 0, "wmf2svg (libwmf-bin)");
  SelectBlock(1, 0, 2, 3);
  HANDLE block = Render(CF_METAFILEPICT);
  ASSERT_NE(block, nullptr);
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(block));
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->mm, MM_ANISOTROPIC);
  EXPECT_GT(picture->xExt, 0);
  EXPECT_GT(picture->yExt, 0);
  Recorded seen;
  EnumMetaFile(nullptr, picture->hMF, Note, reinterpret_cast<LPARAM>(&seen));
  const int width = kWidths[1] + kWidths[2];
  const int height = kHeader + 4 * gridcliptest::kRow;
  EXPECT_EQ(seen.extentX, width) << "the two selected columns only";
  EXPECT_EQ(seen.extentY, height) << "the heading and four rows";
  // 0.01 mm of the extent at the screen's pixels per inch, both ways.
  const int perInch = GetDeviceCaps(CurrentViewDC, LOGPIXELSX);
  EXPECT_NEAR(picture->xExt, width * 2540.0 / perInch, 30);
  EXPECT_NEAR(picture->yExt, height * 2540.0 / GetDeviceCaps(CurrentViewDC, LOGPIXELSY), 30);
  // The column heading and the cells start at the picture's left edge: no selector column.
  for (int x : seen.origins) EXPECT_LE(x, 0) << "a pane starting inside the picture's left";
  const std::string svg = wmftest::PictureAsSvg(block, folder_, "grid");
  GlobalUnlock(block);
  ASSERT_FALSE(svg.empty());
  EXPECT_NE(svg.find(">NAME<"), std::string::npos) << svg.substr(0, 2000);
  EXPECT_NE(svg.find(">Person 3<"), std::string::npos) << "the fourth row's name";
  EXPECT_EQ(svg.find(">Person 4<"), std::string::npos) << "past the block";
  EXPECT_EQ(svg.find(">GRP<"), std::string::npos) << "a column outside the block";
  const std::regex size(R"re(<svg[^>]*width="([0-9.]+)[a-z]*"[^>]*height="([0-9.]+))re");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(svg, found, size)) << svg.substr(0, 400);
  EXPECT_NEAR(std::stod(found[1]) / std::stod(found[2]), static_cast<double>(width) / height, 0.05);
  DeleteMetaFile(picture->hMF);
  GlobalFree(block);
  ExpectGridAsItWas();
}

TEST_F(GridClipboard, TheGridItselfAnswersThePictureMessageWithTheHandleItKept) {
  VELQ_REQUIRE_TOOL(std::system("command -v wmf2svg >/dev/null 2>&1") == 0, "wmf2svg (libwmf-bin)");
  SelectBlock(1, 0, 1, 1);
  SetCurrentView(child_);
  WinMessage ask{0, CF_METAFILEPICT, kViewRenderFormatMessage, TheGrid()->window};
  const LONG answer = HandleGridViewMessage(&ask, TheGrid());
  EXPECT_EQ(answer, 1) << "a window object's answer holds no handle";
  auto block = reinterpret_cast<HANDLE>(GridWindowAnswer(kViewRenderFormatMessage, answer));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(TakeGridPicture(), nullptr) << "taken once";
  const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(block));
  ASSERT_NE(picture, nullptr);
  Recorded seen;
  EnumMetaFile(nullptr, picture->hMF, Note, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen.extentX, kWidths[1]) << "the selected column";
  const std::string svg = wmftest::PictureAsSvg(block, folder_, "own");
  GlobalUnlock(block);
  EXPECT_NE(svg.find(">NAME<"), std::string::npos) << svg.substr(0, 2000);
  EXPECT_NE(svg.find(">Person 1<"), std::string::npos) << "the second row's name";
  EXPECT_EQ(svg.find(">Person 2<"), std::string::npos) << "past the block";
  DeleteMetaFile(picture->hMF);
  GlobalFree(block);
  // A format the grid has no picture of is left to the view window.
  WinMessage bitmap{0, CF_BITMAP, kViewRenderFormatMessage, TheGrid()->window};
  EXPECT_EQ(HandleGridViewMessage(&bitmap, TheGrid()), 0);
  EXPECT_EQ(GridWindowAnswer(kViewRenderFormatMessage, 0), 0);
}

TEST_F(GridClipboard, OtherFormatsGetNothingAndATextThatFindsNoMemoryIsNotHandedOver) {
  ClearCellSelection();
  EXPECT_EQ(Render(CF_BITMAP), nullptr);
  int refused = 0;
  for (int n = 0; n < 40; ++n) {
    MemDebugFailureGuard guard;
    MemDebugFailAfter(n);
    HGLOBAL text = RenderGridData(CF_TEXT, TheGrid());
    MemDebugFailAfter(-1);
    if (text == nullptr) {
      ++refused;
      continue;
    }
    // What is handed over is the whole text, never a part of it.
    const std::string whole(static_cast<const char*>(GlobalLock(text)));
    GlobalUnlock(text);
    GlobalFree(text);
    EXPECT_EQ(Cells(whole).size(), static_cast<size_t>(kRecords + 1)) << n;
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(TheGrid()->flags & kGridWritesCellText, 0);
  after_ = Look();
  ExpectGridAsItWas();
}

// The worksheet as the program shows it: its own grid window and the panes the grid windows lay out
// (those of the splits laid out empty), the current cell on the first row's ID. Its copy holds each
// cell once: the current cell alone with its heading, after Select All every record.
class ProgramWorksheet : public reporttest::ReportWindow {
 protected:
  std::string Copied() {
    auto data = reinterpret_cast<HANDLE>(SendMessage(child_, kViewRenderFormatMessage, CF_TEXT, 0));
    SetCurrentView(child_);
    if (data == nullptr) return "(no text)";
    std::string text(static_cast<const char*>(GlobalLock(data)));
    GlobalUnlock(data);
    GlobalFree(data);
    return text;
  }
};

TEST_F(ProgramWorksheet, EachCellIsCopiedOnceFromTheProgramsOwnGrid) {
  constexpr int kRecords = 12;
  ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", kRecords));
  Grid* grid = ShowWorksheetGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(Copied(), "ID\t\r\n1\t\r\n") << "the current cell is the block";
  // Select All takes every row; a second lets them go, and nothing selected is the whole grid again.
  for (const char* round : {"all selected", "nothing selected"}) {
    SCOPED_TRACE(round);
    SendMessage(MainFrameWindow, WM_COMMAND, IDM_SELECT_ALL, 0);
    UserPumpUntilIdle();
    const std::string text = Copied();
    const auto lines = Cells(text);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kRecords + 1)) << text;
    EXPECT_EQ(lines[0], (std::vector<std::string>{"ID", "NAME", "AMOUNT", "GRP"}));
    for (int r = 0; r < kRecords; ++r) {
      ASSERT_EQ(lines[r + 1].size(), static_cast<size_t>(kColumns)) << r;
      EXPECT_EQ(lines[r + 1][0], std::to_string(r + 1));
      EXPECT_EQ(lines[r + 1][1], "Person " + std::to_string(r));
    }
  }
}

}  // namespace
