// The grid's print layout is kept with the grid from its first preview on and rebuilt in place: the
// objects made from the grid's columns carry the grid mark, so a rebuild takes exactly those away and
// leaves the layout's own page, panels and printer settings standing.
#include "winmgr/views/gridprintlayout.h"

#include <algorithm>
#include <cstdint>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridhost.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/views/browsecommands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designcreate.h"
#include "winmgr/views/gridprintsetup.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridviewmodes.h"
#include "winmgr/views/modehandlers.h"
#include "winmgr/views/pagesacross.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printview.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewcopies.h"
#include "winmgr/views/viewrecords.h"
#include "winmgr/views/viewwndproc.h"

namespace {

// View units to the twip.
constexpr LONG kUnitsPerTwip = 16;

LONG ToUnits(LONG twips) {
  const std::int64_t units = std::int64_t{twips} * kUnitsPerTwip;
  return static_cast<LONG>(std::clamp<std::int64_t>(units, INT32_MIN, INT32_MAX));
}

// The columns of a record grid; null for a crosstab or a grid without its parts.
const RTablePart* RecordGridColumns(const Grid* grid) {
  if (grid == nullptr || grid->dataPart == nullptr || HasCompositeAxis(const_cast<Grid*>(grid)))
    return nullptr;
  return dynamic_cast<const RTablePart*>(grid->axisParts[0]);
}

// The row height of a record grid, twips (0 without a record axis).
LONG GridRowTwips(const Grid* grid) {
  const auto* rows = grid != nullptr ? dynamic_cast<const RowPart*>(grid->axisParts[1]) : nullptr;
  return rows != nullptr ? rows->rowItem.size : 0;
}

// The right edge of the view's body on its last sheet across.
LONG SheetsRight(const ViewRecord& view) {
  const std::int64_t width = std::int64_t{view.bodyRect.right} - view.bodyRect.left;
  const std::int64_t right = view.bodyRect.left + width * (std::int64_t{view.extraPagesAcross} + 1);
  return static_cast<LONG>(std::clamp<std::int64_t>(right, INT32_MIN, INT32_MAX));
}

void MarkGridColumnObject(ViewObjectEntry* object, void* /*context*/) {
  object->gridMark = kGridColumnMark;
}

void MakeGridHeading(ViewObjectEntry* object, void* context) {
  MakeHeadingAttributes(object, context);
  MarkGridColumnObject(object, nullptr);
}

// The document's changed mark as it stands, put back when the scope ends: the print layout is no
// part of the document.
class KeepDocumentUnchanged {
 public:
  KeepDocumentUnchanged()
      : document_(GetCurrentDocumentData()), modified_(document_ ? document_->modified : 0) {}
  ~KeepDocumentUnchanged() {
    if (document_ != nullptr) document_->modified = modified_;
  }
  KeepDocumentUnchanged(const KeepDocumentUnchanged&) = delete;
  KeepDocumentUnchanged& operator=(const KeepDocumentUnchanged&) = delete;

 private:
  DocumentData* document_;
  BYTE modified_;
};

// Takes the grid-made objects off the current page (the layout made current by the caller).
void RemoveGridColumnObjects() {
  ViewObjectTable* page = CurrentObjectPage();
  if (page == nullptr) return;
  for (WORD index = page->drawHead; index != 0;) {
    const ViewObjectEntry* object = ObjectPageEntry(page, index);
    if (object == nullptr) break;
    const WORD next = object->next;
    if (object->gridMark == kGridColumnMark) UnlinkViewObject(index, FALSE, TRUE);
    page = CurrentObjectPage();
    if (page == nullptr) break;
    index = next;
  }
}

// A record grid's page header as high as its column headings and its record line one row high,
// starting one pixel below the headings.
void ShapeRecordListLayout(ViewRecord* view, const Grid* grid) {
  LongRect& header = view->pageAreas[kPlacementPageHeader - 1];
  header.bottom = header.top + ToUnits(GetColumnHeaderHeight(grid));
  if (view->mainLayout == nullptr) return;
  const LONG pixel = ToUnits(GetTwipsPerPixel() > 0 ? GetTwipsPerPixel() : 1);
  view->mainLayout->rect.top = header.bottom + pixel;
  view->mainLayout->rect.bottom = view->mainLayout->rect.top + ToUnits(GridRowTwips(grid));
}

// Whether the layout lies on sheets of the view's size and printable area.
bool OnTheViewsSheets(const ViewRecord& view, HANDLE layout) {
  const ViewRecord* v = LockViewRecord(layout);
  if (v == nullptr) return false;
  const auto same = [](const LongRect& a, const LongRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  const bool on = same(v->pageRect, view.pageRect) && same(v->printableRect, view.printableRect);
  UnlockViewRecord(layout);
  return on;
}

// The state's scale at 100 % for the time the layout is built, put back afterwards.
class FullScaleScope {
 public:
  FullScaleScope() : state_(GetCurrentViewState()), scale_(state_ ? state_->scaleWord : WORD{0}) {
    if (state_ != nullptr) state_->scaleWord = kViewScaleFull;
  }
  ~FullScaleScope() {
    if (state_ != nullptr) state_->scaleWord = scale_;
  }
  FullScaleScope(const FullScaleScope&) = delete;
  FullScaleScope& operator=(const FullScaleScope&) = delete;

 private:
  ViewState* state_;
  WORD scale_;
};

BOOL PrintLayoutCommand(Grid* grid, HWND window, LPARAM lParam, LRESULT* result) {
  SetCurrentView(window);
  EnterGridPrintLayout(grid);
  ViewState* state = GetCurrentViewState();
  if (state != nullptr) state->modeWord = static_cast<WORD>(state->modeWord & ~kViewModeDesign);
  ViewRecord* layout = CurrentViewRecord();
  if (layout != nullptr) layout->gridObject = grid;
  HWND child = state != nullptr && state->window != nullptr ? state->window : window;
  *result = PrintView(child, static_cast<WORD>(lParam), nullptr);
  if (layout != nullptr) layout->gridObject = nullptr;
  LeaveGridPrintLayout(grid);
  return TRUE;
}

bool IsModeCommand(WORD command) {
  switch (command) {
    case IDM_BROWSE:
    case IDM_BROWSE_ALT:
    case IDM_PREVIEW:
    case IDM_PREVIEW_ALT:
    case IDM_FIND:
    case IDM_FIND_ALT:
    case IDM_FIND_AGAIN:
    case kEnterCommand:
      return true;
    default:
      return false;
  }
}

}  // namespace

Grid* GridShownThroughPrintLayout(const ViewRecord* view) {
  if (view == nullptr) return nullptr;
  const WORD kind = ViewKindOf(view->kindFlags);
  if (kind != kViewWorksheet && kind != kViewCrosstab) return nullptr;
  Grid* grid = view->gridObject;
  return grid != nullptr && grid->printLayout.view != nullptr ? grid : nullptr;
}

void EnterGridPrintLayout(Grid* grid) {
  if (grid == nullptr || grid->printLayout.view == nullptr) return;
  EnterOwnViewRecord(FALSE, &grid->printLayout);
}

void LeaveGridPrintLayout(Grid* grid) {
  if (grid == nullptr) return;
  RestoreSavedViewContext(FALSE, &grid->printLayout);
}

HANDLE BuildGridPrintLayout(HANDLE layout, Grid* grid) {
  // Only a record grid has a layout of its own yet: a crosstab, and a grid without its parts, is
  // previewed and printed as its view stands.
  if (RecordGridColumns(grid) == nullptr) return layout;
  const ViewRecord* source = CurrentViewRecord();
  if (source == nullptr) return nullptr;
  const WORD mainTable = source->mainLayout != nullptr ? source->mainLayout->tableId : kViewNoMainTable;
  const KeepDocumentUnchanged unchanged;
  HANDLE handle = layout;
  if (handle != nullptr && grid->printLayout.nesting == 0 && !OnTheViewsSheets(*source, handle)) {
    // The view's printer was set up anew since: the layout is made again on the view's sheets.
    FreeViewRecord(handle);
    grid->printLayout.view = nullptr;
    handle = nullptr;
  }
  const bool rebuilt = handle != nullptr;
  if (handle == nullptr) handle = DuplicateViewRecord(nullptr, TRUE, TRUE);
  if (handle == nullptr) return nullptr;
  if (ViewRecord* v = LockViewRecord(handle)) {
    v->kindFlags = static_cast<WORD>((v->kindFlags & ~kViewKindMask) | kViewReport);
    v->secondFlags = static_cast<WORD>(v->secondFlags | kViewDrawnByGrid);
    v->gridObject = nullptr;
    if (v->mainLayout != nullptr) v->mainLayout->tableId = mainTable;
    UnlockViewRecord(handle);
  }
  grid->printLayout.view = handle;
  const FullScaleScope full;
  EnterGridPrintLayout(grid);
  if (rebuilt) RemoveGridColumnObjects();
  if (ViewRecord* v = CurrentViewRecord()) ShapeRecordListLayout(v, grid);
  RebuildPanelTable(handle);
  AddGridColumnsToLayout(handle, grid);
  LeaveGridPrintLayout(grid);
  return handle;
}

void AddGridColumnsToLayout(HANDLE layout, Grid* grid) {
  const RTablePart* columns = RecordGridColumns(grid);
  if (layout == nullptr || columns == nullptr) return;
  const KeepDocumentUnchanged unchanged;
  const bool entered = grid->printLayout.view == layout;
  if (entered) EnterGridPrintLayout(grid);
  ViewRecord* view = CurrentViewRecord();
  if (view != nullptr && view->mainLayout != nullptr && view->pages != nullptr) {
    const ObjectPlacement body{kPlacementRepeatedBody, 0, view->mainLayout};
    const ObjectPlacement header{kPlacementPageHeader, 0, nullptr};
    const WORD sides = static_cast<WORD>(DefaultFieldFlagWord(view) & kFieldBorderBits);
    DrawAttributes defaults = view->defaults;
    LongRect line = GetPlacementPanelRect(PanelPlacement{body.kind, body.layout});
    LONG x = 0;
    for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;) {
      const auto* item = static_cast<const ValueItem*>(columns->items.GetNext(at));
      const LONG width = ToUnits(item->Size());
      view = CurrentViewRecord();
      const LongRect top = view->pageAreas[kPlacementPageHeader - 1];
      const LongRect heading{top.left + x, top.top, top.left + x + width, top.bottom};
      // A heading past the right edge of the sheets so far widens the layout by a page across.
      if (heading.right > SheetsRight(*view) && AddPageAcross(layout) != 0) {
        view = CurrentViewRecord();
        line = GetPlacementPanelRect(PanelPlacement{body.kind, body.layout});
      }
      TextObjectCreation text{heading, item->Text() != nullptr ? item->Text() : ""};
      BuildViewObjectWith(kObjectKindText, header, kTextCreateWithText, reinterpret_cast<LPARAM>(&text),
                          &MakeGridHeading, &defaults);
      const DWORD field = item->Field(-1);
      if (field != kNoFieldId) {
        LongRect bounds{line.left + x, line.top, line.left + x + width, line.bottom};
        FieldObjectCreation creation{field, 0, &bounds, sides, view->defaults, kNoNamedStyle, nullptr};
        creation.labelAttributes.font = view->labelFont;
        BuildViewObjectWith(kObjectKindField, body, 0, reinterpret_cast<LPARAM>(&creation),
                            &MarkGridColumnObject, nullptr);
      }
      x += width;
    }
    RebuildPanelTable(layout);
  }
  if (entered) LeaveGridPrintLayout(grid);
}

LONG MeasureGridPagesAcross(LONG pageWidth, const DocPartBase* axis) {
  const auto* columns = dynamic_cast<const RTablePart*>(axis);
  if (columns == nullptr || pageWidth <= 0) return 0;
  LONG pages = 0;
  LONG used = 0;  // of the page being filled
  for (POSITION at = columns->items.GetHeadPosition(); at != nullptr;) {
    const auto* item = static_cast<const ValueItem*>(columns->items.GetNext(at));
    const LONG width = item->Size();
    // A column that does not fit the rest of the page starts the next one.
    if (pages == 0 || (used > 0 && used + width > pageWidth)) {
      ++pages;
      used = 0;
    }
    used += width;
  }
  if (pages == 0) return 0;
  return (pages - 1) * pageWidth + std::min(used, pageWidth);
}

void ClearGridPrintLayout(Grid* grid) {
  if (grid == nullptr || grid->printLayout.view == nullptr) return;
  const KeepDocumentUnchanged unchanged;
  EnterGridPrintLayout(grid);
  RemoveGridColumnObjects();
  LeaveGridPrintLayout(grid);
}

BOOL HandleGridPreviewMessage(Grid* grid, LRESULT* result, LPARAM lParam, WPARAM wParam, UINT message,
                              HWND window) {
  *result = 0;
  if (grid == nullptr || grid->printLayout.view == nullptr) return FALSE;
  if (message == WM_COMMAND) {
    const WORD command = LOWORD(wParam);
    switch (command) {
      case IDM_PRINT_PAGE:
      case IDM_PRINT:
      case IDM_PRINT_NO_DIALOG:
        return PrintLayoutCommand(grid, window, lParam, result);
      case kGridModeCommand: {
        WinMessage record{lParam, wParam, message, window};
        *result = grid->WindowMessage(&record);
        return TRUE;
      }
      case IDM_PRINT_SETUP:
        *result = GridPrinterSetup(FALSE, nullptr, grid);
        return TRUE;
      case IDM_DESIGN:
      case IDM_DESIGN_ALT: {
        // The preview is left as Browse leaves it, and the grid goes to design as it does from
        // browse: the view ends in the same mode, with the same status bar, by either road.
        const ViewState* state = GetCurrentViewState();
        HWND child = state != nullptr && state->window != nullptr ? state->window : window;
        SetPagedLayout(child, 0);
        WinMessage record{lParam, wParam, message, window};
        *result = grid->WindowMessage(&record);
        return TRUE;
      }
      case IDM_ZOOM_IN:
      case IDM_ACTUAL_SIZE:
      case IDM_ZOOM_OUT: {
        EnterGridPrintLayout(grid);
        const ViewState* state = GetCurrentViewState();
        HWND child = state != nullptr ? state->window : nullptr;
        if (child == nullptr || !HandleViewCommand(child, wParam, lParam, result)) *result = 0;
        LeaveGridPrintLayout(grid);
        return TRUE;
      }
      default:
        // Leaving the preview, and the modes, are the view window's: it takes the grid out of it.
        if (IsModeCommand(command)) return FALSE;
        break;
    }
  }
  EnterGridPrintLayout(grid);
  const ViewModeHandlers& handlers = GetViewModeHandlers();
  const ViewModeHandler handler = (grid->viewMode & kViewModeDesign) != 0 ? handlers.design : handlers.browse;
  const BOOL handled = handler != nullptr ? handler(window, message, wParam, lParam, result) : FALSE;
  LeaveGridPrintLayout(grid);
  return handled;
}
