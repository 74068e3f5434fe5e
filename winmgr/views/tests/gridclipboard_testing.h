// A worksheet on a CUSTOMER table (made by python3-dbf) shown in grid mode with a grid of its four
// fields: a column heading pane, a record selector pane and a data pane, as the grid windows lay
// them out. Its clipboard data is asked of the view window as the clipboard asks for it.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "heap.h"
#include "kernel/memory.h"
#include "winmgr/grids/grid.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/objectclipboard.h"
#include "winmgr/views/tests/reportwindow_testing.h"

namespace gridcliptest {

namespace fs = std::filesystem;

inline constexpr int kColumns = 4;  // ID, NAME, AMOUNT, GRP
inline constexpr int kHeader = 22;
inline constexpr int kRowHeader = 30;
inline constexpr int kRow = 20;
inline constexpr int kWidths[kColumns] = {50, 110, 80, 50};
inline constexpr const char* kTitles[kColumns] = {"ID", "NAME", "AMOUNT", "GRP"};

inline WORD Twips(int pixels) {
  return static_cast<WORD>(pixels * GetTwipsPerPixel());
}

// What a render must leave as it found: the first visible items, the selections, the flags.
struct GridLook {
  LONG columnFirst = -1;
  LONG rowFirst = -1;
  LONG axisSelection[2][2] = {{-1, -1}, {-1, -1}};
  LONG block[4] = {-1, -1, -1, -1};
  WORD flags = 0;
  bool operator==(const GridLook&) const = default;
};

inline LONG IndexOf(const VPos* at) {
  return at != nullptr ? at->SignedIndex() : -1;
}

// The cells of a text: its lines at CR LF, each line's cells at the tabs that end them.
inline std::vector<std::vector<std::string>> Cells(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back({"unended: " + text.substr(at)});
      break;
    }
    std::vector<std::string> cells;
    std::string line = text.substr(at, end - at);
    size_t from = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
      cells.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    if (from != line.size()) cells.push_back("unended: " + line.substr(from));
    lines.push_back(cells);
    at = end + 2;
  }
  return lines;
}

class WorksheetGrid : public reporttest::ReportWindow {
 protected:
  static constexpr int kRecords = 12;
  void SetUp() override {
    ReportWindow::SetUp();
    if (IsSkipped()) return;
    BeforeOpen();
    if (IsSkipped()) return;
    ASSERT_TRUE(OpenPeopleAs("CUSTOMER.DBF", Records()));
    SetCurrentView(child_);
    worksheet_ = NthView(Document(), 2);
    ASSERT_NE(worksheet_, nullptr);
    ViewRecord* v = LockViewRecord(worksheet_);
    ASSERT_EQ(ViewKindOf(v->kindFlags), kViewWorksheet);
    auto* columns = new RTablePart;
    for (int i = 0; i < kColumns; ++i)
      columns->AddTail(new TableColumn(MakeFieldId(reporttest::kPeople, static_cast<WORD>(i + 1)), kTitles[i],
                                       Twips(kWidths[i])));
    GridSpec spec(columns, new RowPart(Twips(kRow)), new GridDataPart, true);
    grid_ = ConstructGrid(GetViewPane(child_), &spec, false);
    ASSERT_NE(grid_, nullptr);
    v->gridObject = grid_;
    UnlockViewRecord(worksheet_);
    ASSERT_EQ(SwitchView(0, worksheet_, FALSE), 1);
    SetCurrentView(child_);
    ASSERT_NE(State()->modeWord & kViewModeGrid, 0);
    auto* across = new HeaderPane(grid_, RECT{}, grid_->axisParts[0], TRUE);
    auto* down = new HeaderPane(grid_, RECT{}, grid_->axisParts[1], FALSE);
    auto* data = new DataPane(grid_, RECT{}, across, down);
    across->firstVisible = grid_->axisParts[0]->WalkFromFirst()->ClonePosition();
    RecordItem* first = ConstructRecordItem(grid_->axisParts[1]);
    ASSERT_NE(first, nullptr);
    ResetRecordItem(first);
    down->firstVisible = first;
    grid_->columnHeaders[0] = across;
    grid_->rowHeaders[0] = down;
    grid_->dataPanes[0] = data;
    FitPanes();
  }
  // The grid takes the view pane's client area (at least 600 by 400 pixels), its panes laid out in it.
  void FitPanes() {
    RECT client{};
    GetClientRect(GetViewPane(child_), &client);
    const int right = client.right > 600 ? client.right : 600;
    const int bottom = client.bottom > 400 ? client.bottom : 400;
    grid_->rect = RECT{0, 0, right, bottom};
    grid_->columnHeaders[0]->rect = RECT{kRowHeader, 0, right, kHeader};
    grid_->rowHeaders[0]->rect = RECT{0, kHeader, kRowHeader, bottom};
    grid_->dataPanes[0]->rect = RECT{kRowHeader, kHeader, right, bottom};
  }
  virtual int Records() const { return kRecords; }
  // What a test needs before the table opens (a display to show it on).
  virtual void BeforeOpen() {}
  Grid* TheGrid() { return grid_; }
  Grid* grid_ = nullptr;  // the worksheet's, which frees it
  HANDLE worksheet_ = nullptr;

  // A position on the column or on the n-th record.
  VPos* Column(int n) { return grid_->axisParts[0]->SeekIndex(static_cast<DWORD>(n))->ClonePosition(); }
  VPos* Row(int n) {
    RecordItem* row = ConstructRecordItem(grid_->axisParts[1]);
    ResetRecordItem(row);
    for (int i = 0; i < n; ++i) StepRowInUse(row);
    return row;
  }
  void ClearCellSelection() {
    AssignItemRange(&grid_->dataPart->selection, nullptr, nullptr, nullptr, nullptr);
  }
  void SelectBlock(int left, int top, int right, int bottom) {
    VPos* ends[4] = {Column(left), Row(top), Column(right), Row(bottom)};
    AssignItemRange(&grid_->dataPart->selection, ends[0], ends[1], ends[2], ends[3]);
    for (VPos* end : ends) delete end;
  }
  GridLook Look() {
    GridLook look;
    look.columnFirst = IndexOf(grid_->columnHeaders[0]->firstVisible);
    look.rowFirst = IndexOf(grid_->rowHeaders[0]->firstVisible);
    for (int i = 0; i < 2; ++i) {
      look.axisSelection[i][0] = IndexOf(grid_->axisParts[i]->selection.first);
      look.axisSelection[i][1] = IndexOf(grid_->axisParts[i]->selection.second);
    }
    const ItemRange& block = grid_->dataPart->selection;
    const VPos* ends[4] = {block.left, block.top, block.right, block.bottom};
    for (int i = 0; i < 4; ++i) look.block[i] = IndexOf(ends[i]);
    // Whether the cell attributes are selected follows the screen's own painting.
    look.flags = static_cast<WORD>(grid_->flags & ~kGridAttrsSelected);
    return look;
  }
  // The view window's answer to the clipboard's request, the grid's look before and after noted.
  HANDLE Render(UINT format) {
    before_ = Look();
    auto data = reinterpret_cast<HANDLE>(SendMessage(child_, kViewRenderFormatMessage, format, 0));
    SetCurrentView(child_);
    after_ = Look();
    return data;
  }
  std::string RenderText() {
    HANDLE data = Render(CF_TEXT);
    if (data == nullptr) return "(no text)";
    std::string text(static_cast<const char*>(GlobalLock(data)));
    GlobalUnlock(data);
    GlobalFree(data);
    return text;
  }
  void ExpectGridAsItWas() const {
    EXPECT_EQ(after_.columnFirst, before_.columnFirst);
    EXPECT_EQ(after_.rowFirst, before_.rowFirst);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(after_.axisSelection[i][0], before_.axisSelection[i][0]) << i;
      EXPECT_EQ(after_.axisSelection[i][1], before_.axisSelection[i][1]) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after_.block[i], before_.block[i]) << i;
    EXPECT_EQ(after_.flags, before_.flags);
  }
  // The table's rows as python3-dbfread reads them, each value as Python writes it.
  std::vector<std::vector<std::string>> DbfreadRows() {
    const std::string command =
        "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]):\n"
        "    print('\\t'.join(str(v) for v in r.values()))\" " +
        (folder_ / "CUSTOMER.DBF").string();
    std::vector<std::vector<std::string>> rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return rows;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) {
      std::string text(line);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      std::vector<std::string> cells;
      size_t from = 0;
      for (size_t tab = text.find('\t'); tab != std::string::npos; tab = text.find('\t', from)) {
        cells.push_back(text.substr(from, tab - from));
        from = tab + 1;
      }
      cells.push_back(text.substr(from));
      rows.push_back(cells);
    }
    pclose(pipe);
    return rows;
  }
  GridLook before_;
  GridLook after_;
};

}  // namespace gridcliptest
