// A worksheet cell's text, alignment and typed text, and the painting of one cell. A cell is drawn
// on one line clipped to its rectangle (a memo breaks only at its own line ends); a direct paint
// draws nothing but invalidates the cells whose data is loaded, so the next WM_PAINT draws them. The
// grid's default attributes are selected once for a run of cells in the default style.
#include "winmgr/grids/gridcells.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/grids/cellsources.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/viewstate.h"
#include "heap.h"
#include "kernel.h"
#include "utils/fieldservices.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/program/viewcontext.h"

namespace {

// One byte more than the longest text, for the terminator. CellText and PaintCellText both write
// here, so a pointer from GetCellText shows whichever cell was handled last.
char g_cellText[kCellTextMax + 1];
HGLOBAL g_cellValue = nullptr;
CellFieldProc g_cellField = nullptr;

constexpr int kTextMargin = 3;
// A view unit is 1/16 twip.
constexpr LONG kViewUnitsPerTwip = 16;
// A single set bit among the top six marks a colour word as holding no colour: Background then
// takes the window colour and WithLineBits clears the line bits.
constexpr DWORD kNoColourBits = 0xFC000000;
constexpr DWORD kPictureColourMask = 0x03FFFFFF;
constexpr UINT kPictureBlockSize = 9;
// The bits of a style's flag word that its line colour sets: column styles, row styles.
constexpr WORD kColumnLineBits = 0x000C;
constexpr WORD kRowLineBits = 0x0003;

// The kind sits in bits 8 and 9, so a flag word of 0x0200 gives 2, a memo.
WORD ItemKind(const ValueItem& item) {
  return static_cast<WORD>((item.flags & kItemKindMask) >> 8);
}

void EmptyCellText() {
  g_cellText[0] = '\0';
  g_cellValue = nullptr;
}

// A style with the line bits set from its line colour (whether it has one).
const RTextStyle* WithLineBits(const RTextStyle& own, WORD bits, RTextStyle* scratch) {
  // The bits are changed in the copy, so the item's own style keeps its flag word. The result is
  // the caller's scratch and lives no longer than it.
  scratch->CopyFrom(own);
  const bool lined = (own.attributes.lineColour & kNoColourBits) == 0;
  scratch->first = static_cast<WORD>(lined ? (scratch->first | bits) : (scratch->first & ~bits));
  return scratch;
}

// The length of one device pixel in the DC's logical units (at least 1).
int OnePixel(HDC dc) {
  // Two points are converted and subtracted so that the DC's origins cancel out. Where 15 logical
  // units make a pixel, the answer is 15.
  POINT points[2] = {{0, 0}, {1, 1}};
  DPtoLP(dc, points, 2);
  const int across = points[1].x - points[0].x;
  return across > 0 ? across : 1;
}

COLORREF Background(const RTextStyle& style) {
  const DWORD fill = style.attributes.fillColour;
  return (fill & kNoColourBits) != 0 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(fill & 0x00FFFFFF);
}

HDC MeasuringDC(const Grid* grid, HDC dc) {
  if ((grid->flags & kGridUsesReferenceDC) != 0) {
    if (TextReferenceDC != nullptr) return TextReferenceDC;
  }
  return dc;
}

// Writing an empty string with ETO_OPAQUE fills the rectangle with the background colour, without
// a brush. The colour stays set in the DC.
void FillCell(HDC dc, const RECT& cell, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOut(dc, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr);
}

void PaintPicture(HDC dc, const RECT& cell, DWORD fieldId, const RTextStyle& style, BYTE* record) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kPictureBlockSize);
  // Without its block the painter would be handed nothing to paint from: the cell is left alone.
  if (block == nullptr) return;
  if (auto* bytes = static_cast<BYTE*>(GlobalLock(block))) {
    // The field id fills bytes 2 to 5 and the rest stay zero from the allocation. It is copied as
    // bytes because offset 2 is not aligned for a DWORD.
    std::memcpy(bytes + 2, &fieldId, sizeof fieldId);
    GlobalUnlock(block);
  }
  const RECT bounds{cell.left * kViewUnitsPerTwip, cell.top * kViewUnitsPerTwip,
                    cell.right * kViewUnitsPerTwip, cell.bottom * kViewUnitsPerTwip};
  SetBkColor(dc, style.attributes.fillColour & kPictureColourMask);
  ExtTextOut(dc, cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, "", 0, nullptr);
  // The block belongs to this function and is freed right after the call, so the painter can use
  // it only while it runs.
  GridHosts().PaintPictureCell(dc, block, bounds, record);
  GlobalFree(block);
}

void PaintMemo(HDC dc, const Grid* grid, RECT cell, LPCSTR text, int length, WORD alignment,
               COLORREF background, int pixel) {
  RECT textRect = cell;
  UINT format = DT_CENTER;
  if ((alignment & kStyleWordLeft) != 0) {
    textRect.left += kTextMargin * pixel;
    cell.left += kTextMargin * pixel;
    format = DT_LEFT;
  } else if ((alignment & kStyleWordRight) != 0) {
    textRect.right -= kTextMargin * pixel;
    cell.right -= kTextMargin * pixel;
    format = DT_RIGHT;
  }
  // Taken after the side margin but before the vertical shift: the fill and the clip use this
  // fixed rectangle while textRect moves.
  const RECT unshifted = cell;
  format |= DT_NOPREFIX | DT_EXPANDTABS;
  // DT_CALCRECT writes the text's size into the rectangle it is given, so a copy is measured and
  // textRect keeps the cell's bounds.
  RECT measured = textRect;
  DrawText(MeasuringDC(grid, dc), text, length, &measured, format | DT_CALCRECT);
  // The height left over, less one pixel. A cell 300 high with text 200 high and a pixel of 15
  // leaves 85: bottom text moves down 85, middle text 42. Text 400 high gives -115 and moves up
  // instead.
  const int spare = (cell.bottom - cell.top) - (measured.bottom - measured.top) - pixel;
  const bool vertical = (alignment & (kStyleWordMiddle | kStyleWordBottom)) != 0;
  int saved = 0;
  // Text taller than its cell is shifted above the cell's top, and DrawText would clip to the
  // shifted rectangle. The DC's clip region holds it to the cell instead, and DT_NOCLIP turns
  // DrawText's own clipping off.
  if (spare < 0 && vertical) {
    saved = SaveDC(dc);
    IntersectClipRect(dc, unshifted.left, unshifted.top, unshifted.right, unshifted.bottom);
    format |= DT_NOCLIP;
  }
  if ((alignment & kStyleWordBottom) != 0)
    OffsetRect(&textRect, 0, spare);
  else if ((alignment & kStyleWordMiddle) != 0)
    OffsetRect(&textRect, 0, spare / 2);
  FillCell(dc, unshifted, background);
  // The cell is filled already, so the text is drawn over it without its own background. OPAQUE is
  // set again afterwards for the cells that follow.
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text, length, &textRect, format);
  SetBkMode(dc, OPAQUE);
  if (saved != 0) RestoreDC(dc, saved);
}

void PaintLine(HDC dc, const Grid* grid, const RECT& cell, LPCSTR text, WORD alignment, COLORREF background,
               int pixel) {
  const int length = static_cast<int>(std::strlen(text));
  int x = cell.left;
  // Left aligned text needs no measuring. If both bits are set, centring wins. In a cell 1000 wide
  // with a pixel of 15, text 401 wide starts at 300 when centred and at 554 when right aligned.
  if ((alignment & (kStyleWordCentre | kStyleWordRight)) != 0) {
    RECT measured{0, 0, 0, 0};
    DrawText(MeasuringDC(grid, dc), text, length, &measured, DT_NOPREFIX | DT_CALCRECT | DT_SINGLELINE);
    const int width = measured.right - measured.left;
    if ((alignment & kStyleWordCentre) != 0)
      x += (cell.right - cell.left - width + 1) / 2;
    else
      x += cell.right - cell.left - width - kTextMargin * pixel;
  } else {
    x += kTextMargin * pixel;
  }
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  // A single line ignores the vertical alignment bits and stands one pixel above the cell's
  // bottom: bottom 300, pixel 15 and font height 240 give 45.
  const int y = cell.bottom - pixel - metrics.tmHeight;
  SetBkColor(dc, background);
  // One call both fills the whole cell and draws the text, clipped to the cell, so no separate
  // FillCell is needed.
  ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cell, text, static_cast<UINT>(length), nullptr);
}

}  // namespace

LPCSTR GetCellText() {
  return g_cellText;
}

HGLOBAL GetCellValueWord() {
  return g_cellValue;
}

BOOL IsKind1Item(const ValueItem& item) {
  return ItemKind(item) == 1 ? TRUE : FALSE;
}

BOOL IsMemoItem(const ValueItem& item) {
  return ItemKind(item) == 2 ? TRUE : FALSE;
}

BOOL IsPictureItem(const ValueItem& item) {
  return ItemKind(item) == 3 ? TRUE : FALSE;
}

void SetGridAttrsSelected(Grid* grid) {
  grid->flags = static_cast<WORD>(grid->flags | kGridAttrsSelected);
}

void ClearGridAttrsSelected(Grid* grid) {
  grid->flags = static_cast<WORD>(grid->flags & ~kGridAttrsSelected);
}

BOOL AreGridAttrsSelected(const Grid* grid) {
  return (grid->flags & kGridAttrsSelected) != 0 ? TRUE : FALSE;
}

const RTextStyle* GetGridTextStyle(const Grid* grid) {
  return &grid->cellStyle;
}

// The previous procedure is returned so that a caller can put it back. Setting null makes
// ForwardToField answer 0.
CellFieldProc SetCellFieldProc(CellFieldProc proc) {
  const CellFieldProc old = g_cellField;
  g_cellField = proc;
  return old;
}

// The style and both owned objects are deleted here, so they must come from new and have no other
// owner. Null entries do no harm.
WorksheetCell::~WorksheetCell() {
  delete style;
  for (CObject* object : owned) delete object;
}

int WorksheetCell::CellText(const ValueItem* row, BYTE* rowRecord, const ValueItem* column,
                            const RTextStyle* cellStyle) {
  // Emptying first means that the early returns below never leave the previous cell's text or memo
  // handle behind.
  EmptyCellText();
  // The column names the field unless its id is kNoFieldId; then the row item does. A column whose
  // id is 0 still wins, and shows its own text below.
  const ValueItem* fieldItem = column != nullptr && column->Field(-1) != kNoFieldId ? column : row;
  if (fieldItem == nullptr) return 1;
  const DWORD fieldId = fieldItem->Field(-1);
  if (fieldId == kNoFieldId || fieldId == 0) {
    // lstrcpyn cuts the text to 255 characters and always terminates it; an item without text
    // leaves the buffer empty.
    if (LPCSTR own = fieldItem->Text()) lstrcpyn(g_cellText, own, sizeof g_cellText);
    return 1;
  }
  if (IsMemoItem(*fieldItem)) {
    DWORD length = 0;
    // A memo leaves the text buffer empty and hands over only its handle; the length is not kept.
    g_cellValue = GetMemoData(fieldId, rowRecord, &length);
    return 1;
  }
  GetFieldDisplayText(g_cellText, kCellTextMax, fieldId,
                      cellStyle != nullptr ? StyleDisplayFormat(*cellStyle) : 0, rowRecord);
  g_cellText[kCellTextMax] = '\0';
  return 1;
}

WORD WorksheetCell::DefaultAlignment(const ValueItem*, const ValueItem* column) const {
  // Right alignment needs a kind 1 column from an ordinary table: field id 0x0005000A has table
  // word 5 and goes right, while 0x7FFF0001 is a calculated field and stays left.
  if (column == nullptr || !IsKind1Item(*column)) return kCellAlignLeft;
  const WORD table = HIWORD(column->Field(-1));
  return table == kCalculatedTable || table == kVariableTable ? kCellAlignLeft : kCellAlignRight;
}

int WorksheetCell::StoreText(const ValueItem* row, BYTE* rowRecord, const ValueItem* column, LPCSTR text) {
  RecordCellSource source(rowRecord);
  return source.StoreCellText(row, column, text);
}

LRESULT WorksheetCell::ForwardToField(const ValueItem* column, BYTE* rowRecord, WORD message, WPARAM wParam,
                                      LPARAM lParam) {
  ViewState* state = GetCurrentViewState();
  if (column == nullptr || state == nullptr || g_cellField == nullptr) return 0;
  // The record is swapped only around the call and restored before returning, so nested forwards
  // unwind to the right record.
  BYTE* kept = state->currentRecord;
  state->currentRecord = rowRecord;
  const LRESULT answer = g_cellField(column->Field(-1), IsPictureItem(*column), message, wParam, lParam);
  state->currentRecord = kept;
  return answer;
}

// A column's or row's style comes back as the scratch copy with its line bits set; the override
// and the grid's default come back as they are. Keep scratch alive as long as the result is used.
const RTextStyle* FindCellTextStyle(const Grid* grid, const WorksheetCell& cells, const ValueItem* row,
                                    const ValueItem* column, RTextStyle* scratch) {
  if (cells.style != nullptr) return cells.style;
  if (column != nullptr && column->OwnTextStyle() != nullptr)
    return WithLineBits(*column->OwnTextStyle(), kColumnLineBits, scratch);
  if (row != nullptr && row->OwnTextStyle() != nullptr)
    return WithLineBits(*row->OwnTextStyle(), kRowLineBits, scratch);
  return GetGridTextStyle(grid);
}

namespace {

// Presents the grid to FitItemsToFonts as a table of cells. It keeps a reference to the grid and a
// plain pointer to the cell object, so it must not outlive either.
class GridCellTable : public PartCellTable {
 public:
  GridCellTable(const Grid& grid, const WorksheetCell* cells) : grid_(grid), cells_(cells) {}
  const DocPartBase* LookupAxis() const override { return grid_.axisParts[0]; }
  const DocPartBase* OtherAxis(const DocPartBase& part) const override {
    return &part == grid_.axisParts[0] ? grid_.axisParts[1] : grid_.axisParts[0];
  }
  const RTextStyle* CellStyle(const VPos&, const VPos&, BOOL* isDefault) const override {
    // With an override style, isDefault is left untouched; it is set only when null is returned.
    if (cells_ != nullptr && cells_->style != nullptr) return cells_->style;
    *isDefault = TRUE;
    return nullptr;
  }

 private:
  const Grid& grid_;
  const WorksheetCell* cells_;
};

}  // namespace

// Each axis that exists is asked to fit its items, with the same table. A null grid is ignored.
void FitGridItemsToFonts(Grid* grid, const WorksheetCell* cells) {
  if (grid == nullptr) return;
  const GridCellTable table(*grid, cells);
  for (DocPartBase* axis : grid->axisParts)
    if (axis != nullptr) axis->FitItemsToFonts(table);
}

BOOL IsFieldDataLoaded(DWORD fieldId, BYTE* record) {
  const WORD table = HIWORD(fieldId);
  // Tested before the record, so these fields count as loaded even when the record is null.
  if (table == kCalculatedTable || table == kVariableTable) return TRUE;
  if (record == nullptr || table == 0) return FALSE;
  const BYTE* slice = GetCurrentRecordSlice(record, table);
  // The slice's first byte tells whether it was read; a missing slice counts as not loaded.
  return slice != nullptr && slice[0] != kSliceNotRead ? TRUE : FALSE;
}

// Control leaves early twice: while rows are being painted the cell is at most invalidated, and a
// picture goes to its own painter. Only text and memos reach the attribute selection and the
// drawing below.
int PaintCellText(HDC dc, Grid* grid, const WorksheetCell& cells, int y, int x, const ValueItem* row,
                  BYTE* rowRecord, const ValueItem* column) {
  if (column == nullptr) return 0;
  // Text written in place of the cell needs no rectangle: the pixel's conversion is left out.
  const bool writesText = (grid->flags & (kGridWritesCellText | kGridPaintingRows)) == kGridWritesCellText &&
                          !IsPictureItem(*column);
  const int pixel = writesText ? 1 : OnePixel(dc);
  const DocPartBase* rows = grid->axisParts[1];
  const DWORD height =
      row != nullptr && row->Size() != 0 ? DWORD{row->Size()} : (rows != nullptr ? rows->PartSize() : 0);
  // The right edge stops one pixel short of the column's width: x 100, size 1000 and a pixel of 15
  // give 1085.
  RECT cell{x, y, x + column->Size() - pixel, y + static_cast<int>(height)};
  const bool own = cells.style != nullptr || column->OwnTextStyle() != nullptr ||
                   (row != nullptr && row->OwnTextStyle() != nullptr);
  // Declared at this level because style may refer to it until the end of the function.
  RTextStyle scratch;
  const RTextStyle& style = own ? *FindCellTextStyle(grid, cells, row, column, &scratch) : grid->cellStyle;
  GridHosts().RecordCellStyle(style);
  const DWORD fieldId = column->Field(-1);
  if ((grid->flags & kGridPaintingRows) != 0) {
    if (IsFieldDataLoaded(fieldId, rowRecord)) {
      // InvalidateRect takes device units, so the logical corners are converted first. The
      // background is not erased, since painting the cell fills it.
      POINT corners[2] = {{cell.left, cell.top}, {cell.right, cell.bottom}};
      LPtoDP(dc, corners, 2);
      const RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      InvalidateRect(grid->window, &device, FALSE);
    }
    return 0;
  }
  if (IsPictureItem(*column)) {
    PaintPicture(dc, cell, fieldId, style, rowRecord);
    // The picture's painting changes the DC, so the next cell in the default style must select its
    // attributes again.
    ClearGridAttrsSelected(grid);
    return 0;
  }
  // For the cells default, default, own, default, the attributes are selected for the first, third
  // and fourth; the second finds them still in the DC.
  if (own || !AreGridAttrsSelected(grid)) GridHosts().SelectCellAttributes(dc, style.attributes);
  if (own)
    ClearGridAttrsSelected(grid);
  else
    SetGridAttrsSelected(grid);
  HGLOBAL memo = nullptr;
  LPCSTR memoText = nullptr;
  int memoLength = 0;
  if (IsMemoItem(*column)) {
    DWORD length = 0;
    // The block stays locked until the text has been written or drawn, because memoText points
    // into it.
    memo = GetMemoData(fieldId, rowRecord, &length);
    memoText = memo != nullptr ? static_cast<LPCSTR>(GlobalLock(memo)) : nullptr;
    // The value is delivered with its terminator: only the text is drawn.
    memoLength = memoText != nullptr ? static_cast<int>(strnlen(memoText, length)) : 0;
    g_cellText[0] = '\0';
  } else {
    GetFieldDisplayText(g_cellText, kCellTextMax, fieldId, StyleDisplayFormat(style), rowRecord);
    g_cellText[kCellTextMax] = '\0';
  }
  const WORD alignment = StyleHasOwnAlignment(style)
                             ? static_cast<WORD>(style.attributes.font.flags & kCellAlignMask)
                             : cells.DefaultAlignment(row, column);
  const COLORREF background = Background(style);
  if ((grid->flags & kGridWritesCellText) != 0) {
    GridHosts().WriteCellText(memoText != nullptr ? memoText : g_cellText);
  } else if (IsMemoItem(*column)) {
    // A memo without data is still painted, as empty text, so that its background is filled.
    PaintMemo(dc, grid, cell, memoText != nullptr ? memoText : "", memoLength, alignment, background, pixel);
  } else {
    PaintLine(dc, grid, cell, g_cellText, alignment, background, pixel);
  }
  if (memo != nullptr) {
    // Unlocked only now, after the last use of memoText, and before the block is freed.
    GlobalUnlock(memo);
    if (fieldId != 0 && rowRecord != nullptr) FreeFieldValueBlock(memo, fieldId, rowRecord);
  }
  return 0;
}
