// A grid without a window for the grid selection and grid view tests: three columns of 100 pixels
// ("Name", "City", "Phone") and four rows of 20 in a data pane 250 by 80 pixels at (30, 22), its
// column header above it and its row header left of it; the grid's cell moves and shown selections
// are kept, and a child of the grid keeps what it was told of a changed selection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "winmgr/grids/gridhost.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridselection.h"
#include "winmgr/views/gridviewmessages.h"

namespace gridtest {

inline constexpr int kColumnPixels = 100;
inline constexpr int kRowPixels = 20;

// The titles of the grid's columns, in order.
inline std::vector<std::string> ColumnTitles(const Grid& grid) {
  std::vector<std::string> titles;
  const auto* part = static_cast<const RTablePart*>(grid.axisParts[0]);
  for (POSITION at = part->items.GetHeadPosition(); at != nullptr;)
    titles.emplace_back(static_cast<const TableColumn*>(part->items.GetNext(at))->title);
  return titles;
}

// The grid's own answers, kept for the tests to read.
class SelectingGrid : public Grid {
 public:
  explicit SelectingGrid(GridSpec* spec) : Grid(nullptr, spec, false) {}
  LONG MoveGridCell(GridPane* pane, const ItemPair& place, BOOL edit) override {
    moves.push_back({place.first != nullptr ? static_cast<int>(place.first->Index()) : -1,
                     place.second != nullptr ? static_cast<int>(place.second->Index()) : -1, edit});
    if (refuseMoves) return 0;
    return Grid::MoveGridCell(pane, place, edit);
  }
  void ShowGridSelection() override { ++selectionsShown; }
  void DropItemSpan(BOOL across, DWORD first, DWORD count) override {
    droppedSpans.push_back({across != FALSE ? 1 : 0, static_cast<int>(first), static_cast<int>(count)});
  }
  std::vector<std::vector<int>> droppedSpans;
  void StepPastLastRow() override { ++stepsPastLastRow; }
  int stepsPastLastRow = 0;
  struct Move {
    int column;
    int row;
    BOOL edit;
  };
  std::vector<Move> moves;
  bool refuseMoves = false;
  int selectionsShown = 0;
};

// A child of the grid that keeps what the grid was told of a changed selection.
class SelectionListener : public ChildWin {
 public:
  explicit SelectionListener(Grid* grid) : ChildWin(grid, RECT{}, 0) {}
  LONG HandleMessage(WinMessage* message) override {
    if (message->message != kGridSelectionChanged) return 0;
    const auto* range = reinterpret_cast<const ItemRange*>(message->lParam);
    told.push_back({static_cast<int>(range->left->Index()), static_cast<int>(range->top->Index()),
                    static_cast<int>(range->right->Index()), static_cast<int>(range->bottom->Index())});
    return 1;
  }
  std::vector<std::vector<int>> told;
};

class ContextHost : public GridHost {
 public:
  void ContextClick(WinMessage*, Grid*) override { ++clicks; }
  LONG HandleGridViewMessage(WinMessage* message, Grid* grid) override {
    return ::HandleGridViewMessage(message, grid);
  }
  int clicks = 0;
};

// Three columns of 100 pixels and four rows of 20 in a data pane 250 by 80 pixels, its headers above
// and left of it.
class GridSelection : public ::testing::Test {
 public:
  void SetUp() override {
    auto* columns = new RTablePart;
    for (const char* title : {"Name", "City", "Phone"})
      columns->AddTail(new TableColumn(kNoFieldId, title, Twips(kColumnPixels)));
    auto* rows = new RTablePart;
    for (const char* title : {"1", "2", "3", "4"})
      rows->AddTail(new TableColumn(kNoFieldId, title, Twips(kRowPixels)));
    GridSpec spec(columns, rows, new GridDataPart, true);
    grid_ = new SelectingGrid(&spec);
    grid_->rect = RECT{0, 0, 400, 200};
    columnHeader_ = new HeaderPane(grid_, RECT{30, 0, 280, 22}, grid_->axisParts[0], TRUE);
    rowHeader_ = new HeaderPane(grid_, RECT{0, 22, 30, 102}, grid_->axisParts[1], FALSE);
    data_ = new DataPane(grid_, RECT{30, 22, 280, 102}, columnHeader_, rowHeader_);
    data_->axis = grid_->axisParts[1];
    grid_->columnHeaders[0] = columnHeader_;
    grid_->rowHeaders[0] = rowHeader_;
    grid_->dataPanes[0] = data_;
    ShowFrom(columnHeader_, 0);
    ShowFrom(rowHeader_, 0);
    listener_ = new SelectionListener(grid_);
    previousHost_ = SetGridHost(&host_);
  }
  void TearDown() override {
    ReleaseMouseCapture();
    SetGridHost(previousHost_);
    delete grid_;
  }
  static WORD Twips(int pixels) { return static_cast<WORD>(pixels * GetTwipsPerPixel()); }
  PartPosition At(int axis, int index) const {
    return PartPosition(*grid_->axisParts[axis]->SeekIndex(index));
  }
  void ShowFrom(GridPane* pane, int index) {
    delete pane->firstVisible;
    pane->firstVisible =
        At(pane == columnHeader_ || pane == secondColumnHeader_ ? 0 : 1, index).ClonePosition();
  }
  // The three columns again, as the fixture made them.
  RTablePart* ResetColumns() {
    auto* axis = static_cast<RTablePart*>(grid_->axisParts[0]);
    axis->DeleteAllItems();
    for (const char* title : {"Name", "City", "Phone"})
      axis->AddTail(new TableColumn(kNoFieldId, title, Twips(kColumnPixels)));
    return axis;
  }
  static int IndexOf(const VPos* at) { return at != nullptr ? static_cast<int>(at->Index()) : -1; }
  void SetCurrent(int column, int row) {
    const PartPosition c = At(0, column);
    const PartPosition r = At(1, row);
    AssignItemPair(&grid_->dataPart->current, &c, &r);
  }
  void SelectBlock(int left, int top, int right, int bottom) {
    const PartPosition l = At(0, left);
    const PartPosition t = At(1, top);
    const PartPosition r = At(0, right);
    const PartPosition b = At(1, bottom);
    AssignItemRange(&grid_->dataPart->selection, &l, &t, &r, &b);
  }
  std::vector<int> Selection() const {
    const ItemRange& s = grid_->dataPart->selection;
    return {IndexOf(s.left), IndexOf(s.top), IndexOf(s.right), IndexOf(s.bottom)};
  }
  std::vector<std::string> Titles() const { return ColumnTitles(*grid_); }
  LONG Press(UINT message, WPARAM keys, POINT point) {
    WinMessage press{MAKELPARAM(point.x, point.y), keys, message, nullptr};
    return DataPaneMouseDown(&press, data_);
  }

 protected:
  SelectingGrid* grid_ = nullptr;
  HeaderPane* columnHeader_ = nullptr;
  HeaderPane* secondColumnHeader_ = nullptr;
  HeaderPane* rowHeader_ = nullptr;
  DataPane* data_ = nullptr;
  SelectionListener* listener_ = nullptr;
  ContextHost host_;
  GridHost* previousHost_ = nullptr;
};

}  // namespace gridtest
