// The grid specs of worksheets made from fields, and the sizes of a grid's headers.
#include "winmgr/views/gridspecs.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "user.h"
#include "winmgr/grids/grid.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/gridmode.h"
#include "winmgr/views/gridprintlayout.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/relayout.h"

namespace {

// The header size without the axis, in pixels.
constexpr LONG kMissingAxisHeader = 22;
// The room a column has beside its name, and what a worksheet's and a crosstab's column header adds
// to its axis, in pixels.
constexpr LONG kColumnRoom = 6;
constexpr LONG kWorksheetHeaderExtra = 3;
constexpr LONG kCrosstabHeaderExtra = 1;

// The length of a pixel on the view's DC, in twips.
LONG PixelTwips() {
  const int twips = TwipsPerPixel > 0 ? TwipsPerPixel : GetPartMeasures().PixelTwips();
  return twips > 0 ? twips : 1;
}

// The text's width in the style's font on the view's drawing DC (the parts' own measure without one).
LONG TextExtent(const RTextStyle& style, LPCSTR text) {
  if (DrawingDC == nullptr) return static_cast<LONG>(GetPartMeasures().TextWidth(style, text));
  SelectDrawAttributes(style.attributes, 0, kSelectFont);
  SIZE extent{};
  GetTextExtentPoint32(DrawingDC, text, static_cast<int>(std::strlen(text)), &extent);
  return extent.cx;
}

// A column of the field, as wide as its name and the room beside it.
TableColumn* ColumnOf(const FieldInfo& info, const RTextStyle& style) {
  const LONG width = TextExtent(style, info.name) + kColumnRoom * PixelTwips();
  return new TableColumn(info.fieldId, info.name, static_cast<WORD>(width));
}

bool IsComposite(const DocPartBase* part) {
  return part != nullptr && part->Kind() == kTagPartLayout;
}

}  // namespace

GridSpec* BuildFieldListSpec(const DWORD* fields, WORD count) {
  const RTextStyle style(false);
  const LONG pixel = PixelTwips();
  // The text height rounded to pixels, and one or two more.
  auto height = static_cast<LONG>(TextStyleHeight(style));
  if (DrawingDC != nullptr) {
    SelectDrawAttributes(style.attributes, 0, kSelectFont);
    TEXTMETRIC metrics{};
    if (GetTextMetrics(DrawingDC, &metrics)) height = metrics.tmHeight;
  }
  const LONG rowHeight = ((height - 1) / pixel + 2) * pixel;
  auto* columns = new RTablePart;
  auto* rows = new RowPart(static_cast<WORD>(rowHeight));
  FieldInfo info{};
  if (fields != nullptr) {
    for (WORD i = 0; i < count && GetFieldInfo(fields[i], &info) != 0; ++i)
      columns->AddTail(ColumnOf(info, style));
  } else {
    for (WORD n = 1; GetDocumentFieldByIndex(n, &info) != 0; ++n) columns->AddTail(ColumnOf(info, style));
  }
  const PartPosition* firstColumn = columns->WalkFromFirst();
  VPos* column = firstColumn != nullptr ? firstColumn->ClonePosition() : nullptr;
  const PartPosition* firstRow = rows->WalkFromFirst();
  auto* data = new GridDataPart(column, firstRow);
  delete column;
  auto* spec = new GridSpec(columns, rows, data, true);
  spec->hasMatrix = true;
  return spec;
}

Grid* ConstructWorksheetGrid(HWND pane, const DWORD* fields, WORD count) {
  GridSpec* spec = BuildFieldListSpec(fields, count);
  if (spec == nullptr) return nullptr;
  Grid* grid = CreateEmbeddedGridWindow(pane, spec);
  DestroyGridSpec(spec);
  if (grid == nullptr || grid->dataPart == nullptr || grid->rowHeaders[0] == nullptr) return grid;
  // A worksheet's grid has scroll bars of its own, unlike a grid in a form.
  grid->ownScrollBars = 1;
  const VPos* first = grid->rowHeaders[0]->firstVisible;
  if (first != nullptr) {
    // The cell cursor on the first record's first column, as the selection too.
    VPos* column = grid->dataPart->current.first;
    AssignItemPair(&grid->dataPart->current, column, first);
    AssignItemRange(&grid->dataPart->selection, column, first, column, first);
  }
  FitGridWindowToPane(grid, pane);
  return grid;
}

BOOL SpecHasCompositeAxis(const GridSpec* spec) {
  if (spec == nullptr || spec->parts[0] == nullptr || spec->parts[1] == nullptr) return FALSE;
  return IsComposite(dynamic_cast<const DocPartBase*>(spec->parts[0])) ||
                 IsComposite(dynamic_cast<const DocPartBase*>(spec->parts[1]))
             ? TRUE
             : FALSE;
}

LONG GetColumnHeaderHeight(const Grid* grid) {
  // A band the user sized keeps its size.
  if (grid != nullptr && grid->bandSize[0] != 0) return grid->bandSize[0];
  const DocPartBase* columns = grid != nullptr ? grid->axisParts[0] : nullptr;
  if (columns == nullptr) return kMissingAxisHeader * PixelTwips();
  const LONG extra = HasCompositeAxis(grid) ? kCrosstabHeaderExtra : kWorksheetHeaderExtra;
  return static_cast<LONG>(columns->DefaultSize()) + extra * PixelTwips();
}

LONG GetRowHeaderWidth(const Grid* grid) {
  if (grid != nullptr && grid->bandSize[1] != 0) return grid->bandSize[1];
  const DocPartBase* rows = grid != nullptr ? grid->axisParts[1] : nullptr;
  if (rows == nullptr) return kMissingAxisHeader * PixelTwips();
  return static_cast<LONG>(rows->DefaultSize());
}

ListColumn::ListColumn(LONG columnValue, WORD count)
    : TableColumn(kNoFieldId, nullptr, 0), values(count), itemData(count) {
  value = static_cast<DWORD>(columnValue);
}

ValueItem* ListColumn::Clone() const {
  auto* copy = new ListColumn(static_cast<LONG>(value), 0);
  copy->combo = combo;
  copy->controlKind = controlKind;
  copy->valueSet = valueSet;
  copy->values = values;
  copy->itemData = itemData;
  if (CopyColumnInto(copy)) return copy;
  delete copy;
  return nullptr;
}

LONG GetListCellValue(const DocPartBase* columns, const VPos& column, LPCSTR text, LONG stored) {
  const auto* list = columns != nullptr ? dynamic_cast<const ListColumn*>(columns->ItemAt(column)) : nullptr;
  if (list == nullptr || list->combo == nullptr || list->controlKind != kListColumnCombo) return stored;
  // A text not in the list finds CB_ERR, whose item data is CB_ERR too.
  const LRESULT index =
      SendMessage(list->combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
  return static_cast<LONG>(SendMessage(list->combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

GridSnapshot* SnapshotGrid(Grid* grid, GridSnapshot* snapshot) {
  *snapshot = GridSnapshot{};
  snapshot->grid = grid;
  if (grid == nullptr) return snapshot;
  snapshot->spec = CreateGridSpec(grid);
  const GridPane* panes[4] = {grid->columnHeaders[0], grid->columnHeaders[1], grid->rowHeaders[0],
                              grid->rowHeaders[1]};
  for (int i = 0; i < 4; ++i)
    if (panes[i] != nullptr && panes[i]->firstVisible != nullptr)
      snapshot->headerFirst[i] = static_cast<WORD>(panes[i]->firstVisible->Index());
  snapshot->layoutWords[0] = grid->layoutWords[0];
  snapshot->layoutWords[1] = grid->layoutWords[1];
  return snapshot;
}

void ReenterGridView(Grid* grid) {
  if (grid == nullptr) return;
  RefreshGrid(1, 0, grid);
  // A previewed grid's print layout follows what the grid shows now.
  if ((grid->viewMode & kViewModePreview) != 0 && grid->printLayout.view != nullptr) {
    BuildGridPrintLayout(grid->printLayout.view, grid);
    RelayoutView();
  }
  SetGridModeState(TRUE, grid);
}
