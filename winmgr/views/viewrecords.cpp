/*
 * Makes view records, ties them to a document and takes them apart again. CreateViewRecord builds
 * in a fixed order, because each step uses the one before: screen resolution and printer setup
 * give the page, the page gives the body, and the body gives the main layout. A failure on the way
 * frees the half-made record through Abandon. Before a record is freed, ForgetViewRecord clears
 * the current view and the view states that point to it.
 */
#include "winmgr/views/viewrecords.h"

#include <algorithm>
#include <new>
#include <string>

#include "classlib/except.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "kernel.h"
#include "resource/assistants/viewdefinitionitems.h"
#include "resource/preferences/objectdefaults.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/memory.h"
#include "utils/settings.h"
#include "winmgr/grids/grid.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/bands.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/newviews.h"
#include "winmgr/views/panels.h"
#include "winmgr/views/printersetup.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"

namespace {

// A label sheet's page starts this far right of its left margin.
inline constexpr LONG kLabelPageOffset = 3200;
inline constexpr WORD kMainLayoutKind = 1;
inline constexpr WORD kMainLayoutLines = 256;
// The resolution a view's screen takes before the main frame has a screen to ask.
inline constexpr int kScreenPixelsPerInch = 96;

void TakeObjectDefaults(ViewRecord* v) {
  ObjectDefaults d{};
  LoadObjectDefaults(&d);
  v->defaults = DrawAttributes{d.penColor,
                               d.fillColor,
                               d.textColor,
                               d.shadowColor,
                               d.penWidth,
                               d.lineStyle,
                               FontSpec{d.fontSize, d.fontFace, d.fontStyle}};
  v->labelFont = FontSpec{d.labelFontSize, d.labelFontFace, d.labelFontStyle};
  const WORD words[6] = {d.borders, d.labelPosition, d.checkBoxType, d.pictureFlags, d.fieldType, d.readOnly};
  for (int i = 0; i < 6; ++i) v->defaultWords[i] = words[i];
  v->designGridWord = d.grid;
  // The working attributes start equal to the defaults, so this copy must follow their loading.
  v->working = v->defaults;
}

// The page of a continuously fed label sheet: the width counts one column more than the sheet has.
void TakeLabelPage(ViewRecord* v, const LabelSheet& sheet) {
  auto units = [&sheet](SHORT value) { return MeasureToViewUnits(sheet.unit, value); };
  LongRect page{};
  page.top = units(sheet.topMargin);
  page.left = units(sheet.leftMargin) + kLabelPageOffset;
  // With a unit that needs no conversion, no left margin, width 4000, gap 200 and 2 columns, left
  // is 3200 and right is 3200 + 4200 x 3 = 15800.
  page.right = page.left + (units(sheet.width) + units(sheet.horizontalGap)) * (sheet.columns + 1);
  page.bottom = page.top + (units(sheet.height) + units(sheet.verticalGap)) * sheet.rows;
  v->pageRect = page;
  v->printableRect = page;
}

// The page and its printable area as the current printer has them (the fallback paper, all of it
// printable, without a printer); continuous labels keep the page their sheet gives.
void TakePrinterPage(ViewRecord* v) {
  // A resolution of 0 means that no main frame could be asked.
  const WORD screen[2] = {static_cast<WORD>(v->pixelsX ? v->pixelsX : kScreenPixelsPerInch),
                          static_cast<WORD>(v->pixelsY ? v->pixelsY : kScreenPixelsPerInch)};
  LongSize extent{};
  ComputePageMetrics(v->kindFlags, &v->printerSetup, screen, v->printerResolution, &v->pageRect, &extent,
                     &v->printableRect, FALSE);
}

// The body: the page inset each way by the larger unprintable margin; the columns and page areas
// start from it.
void TakeBody(ViewRecord* v) {
  const LongRect& page = v->pageRect;
  const LongRect& printable = v->printableRect;
  // A page from 0 to 100 that is printable from 5 to 97 has margins of 5 and 3; the larger is used
  // on both sides, so the body runs from 5 to 95 and stays centred.
  const LONG x = std::max(printable.left - page.left, page.right - printable.right);
  const LONG y = std::max(printable.top - page.top, page.bottom - printable.bottom);
  v->bodyRect = LongRect{page.left + x, page.top + y, page.right - x, page.bottom - y};
  const LongRect& body = v->bodyRect;
  // A count of 0 stands for one column, as in SetViewColumns, which divides the width by the count
  // plus 1.
  v->columnCount = 0;
  v->columnStarts[0] = body.left;
  v->columnStarts[1] = body.right;
  // Headers start with no height at the body's top, footers at its bottom.
  v->pageAreas[0] = LongRect{body.left, body.top, body.right, body.top};
  v->pageAreas[1] = LongRect{body.left, body.bottom, body.right, body.bottom};
  v->pageAreas[2] = v->pageAreas[0];
  v->pageAreas[3] = v->pageAreas[1];
}

// A view made only so far goes with what it holds.
HANDLE Abandon(HANDLE handle, bool locked) {
  if (locked) UnlockViewRecord(handle);
  FreeViewRecordData(handle);
  return nullptr;
}

}  // namespace

// The product is formed in 64 bits so that large measures do not overflow, and the division drops
// fractions. In unit 2 an inch is 254, so 508 gives exactly twice kViewUnitsPerInch. Other units
// pass the value through unchanged.
LONG MeasureToViewUnits(WORD unit, LONG value) {
  const long long v = value;
  switch (unit) {
    case 2:  // 1/100 cm
      return static_cast<LONG>(v * kViewUnitsPerInch / 254);
    case 3:  // 1/1000 cm
      return static_cast<LONG>(v * kViewUnitsPerInch / 2540);
    case 4:  // 1/100 inch
      return static_cast<LONG>(v * kViewUnitsPerInch / 100);
    case 5:  // 1/1000 inch
      return static_cast<LONG>(v * kViewUnitsPerInch / 1000);
    default:
      return value;
  }
}

HANDLE CreateViewRecord(DocumentData* document, WORD kindFlags, const LabelSpecification* labels,
                        NewViewPlace place) {
  ViewRecord* v = nullptr;
  HANDLE handle = NewViewRecord(&v);
  if (!handle) return nullptr;
  TakeObjectDefaults(v);
  v->openFlag = 1;
  v->document = document;
  v->kindFlags = kindFlags;
  if (kindFlags & kViewForm) v->secondFlags |= kViewHidesMargins;
  ApplyDefaultPanelLabels(v);
  const std::string name = FirstFreeViewName(document, ViewItemKind::kForm);
  lstrcpyn(v->name, name.c_str(), sizeof v->name);
  v->pageCount = 1;
  // The nothrow form answers null instead of throwing, so that the record can still be abandoned;
  // the parentheses zero the page slots.
  v->pages = new (std::nothrow) ViewObjectTable[kViewPageSlots]();
  if (!v->pages || !SelectViewObjectList(v, 1)) return Abandon(handle, true);
  if (HDC dc = MainFrameWindow ? GetDC(MainFrameWindow) : nullptr) {
    v->pixelsX = GetDeviceCaps(dc, LOGPIXELSX);
    v->pixelsY = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(MainFrameWindow, dc);
  }
  if (labels) {
    // The record takes the same handle that labels carries; the block behind it is not copied.
    v->printerSetup = labels->printerSetup;
    if (labels->sheet.continuousFeed == 1) {
      // The flag and the sheet's page must be set before TakePrinterPage, which hands both on to
      // the page computation.
      v->kindFlags |= kViewCustomLabelPage;
      TakeLabelPage(v, labels->sheet);
    }
  } else {
    GetPrinterDevMode(&v->printerSetup);
  }
  v->printerSetupSize = v->printerSetup ? static_cast<DWORD>(GlobalSize(v->printerSetup)) : 0;
  TakePrinterPage(v);
  v->pagePitch = LongSize{v->pageRect.right - v->pageRect.left, v->pageRect.bottom - v->pageRect.top};
  TakeBody(v);
  v->mainLayout = CreateBandLayout(kMainLayoutKind, kMainLayoutLines, nullptr, &v->bodyRect);
  if (!v->mainLayout) return Abandon(handle, true);
  // The page areas take their look from the main layout, so they can be filled only once it
  // exists.
  for (BandHeader& area : v->bandHeaders) {
    area.attributes = v->mainLayout->attributes;
    area.borderSides = v->mainLayout->borderSides;
  }
  LoadString(ProgramInstance, IDS_DEFAULT_MENU_NAME, v->menuBarName, sizeof v->menuBarName);
  // From here on the record is reached by its handle, so later failures call Abandon without a
  // lock to release.
  UnlockViewRecord(handle);
  if (RebuildPanelTable(handle) != 0) return Abandon(handle, false);
  // A view not meant for the document, or one whose document has no view list, is returned
  // unattached.
  if (place != NewViewPlace::kAddToDocument || !document || !document->views) return handle;
  return AddViewToDocument(document, handle) ? handle : Abandon(handle, false);
}

int AddViewToDocument(DocumentData* document, HANDLE view) {
  if (!document || !document->views) return 0;
  // The OLE side is attached first, where 0 means success, and is detached again if the list
  // cannot grow. The view count rises only after both have worked.
  if (GetDocumentParts().AttachOleView(document, view) != 0) return 0;
  try {
    AddToHandleList(document->views, ToListHandle(view));
  } catch (CException* e) {
    e->Delete();
    GetDocumentParts().DetachOleView(document, view);
    return 0;
  }
  ++document->viewCount;
  return 1;
}

void ForgetViewRecord(HANDLE view) {
  if (!view) return;
  if (CurrentViewHandle == view) {
    // The current view holds a lock on its record, which must be given back before the handle is
    // forgotten.
    UnlockViewRecord(CurrentViewHandle);
    CurrentViewHandle = nullptr;
    SetCurrentViewRecord(nullptr);
  }
  for (HANDLE handle : ListedViewStates()) {
    ViewState* state = LockViewState(handle);
    // Handle and record pointer are cleared together, so that no state keeps a pointer into a
    // record about to be freed.
    if (state && state->view == view) {
      state->view = nullptr;
      state->viewRecord = nullptr;
    }
    UnlockViewState(handle);
  }
}

void FreeViewRecord(HANDLE view) {
  ForgetViewRecord(view);
  // The grid object is reachable only through the record, so it is deleted before the record's
  // data goes.
  if (ViewRecord* v = LockViewRecord(view)) {
    DeleteViewGrid(v->gridObject);
    v->gridObject = nullptr;
    UnlockViewRecord(view);
  }
  FreeViewRecordData(view);
}

HANDLE RemoveViewFromDocument(DocumentData* document, HANDLE view) {
  // A document keeps at least one view, so the last one is refused. This also ensures that the
  // list has a head to answer below. The removed view is not freed here.
  if (!document || !document->views || document->views->count < 2) return nullptr;
  if (!HandleListRemoveValue(document->views, ToListHandle(view))) return nullptr;
  GetDocumentParts().DetachOleView(document, view);
  if (document->viewCount) --document->viewCount;
  return reinterpret_cast<HANDLE>(document->views->head->value);
}

WORD SetViewColumns(ViewRecord* view, WORD n) {
  if (n > kMaxViewColumns) return 0;
  ViewRecord* v = view ? view : CurrentViewRecord();
  if (!v) return 0;
  const LongRect content = GetViewRecordContentRect(v, v->currentPage);
  // n counts the divisions, giving n + 1 columns. A content width of 100 with n = 2 gives 100 / 3
  // = 33 and starts at 0, 33 and 66 from the left edge; the remainder falls to the last column.
  const LONG width = (content.right - content.left) / (n + 1);
  v->columnCount = n;
  for (WORD i = 0; i <= n; ++i) v->columnStarts[i] = content.left + i * width;
  return n;
}
