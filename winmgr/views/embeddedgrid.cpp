// The embedded grid object. Everything the object does to its grid it does through a working
// definition filled at the start of each message: it borrows the parts of the live grid (or of the
// definition it keeps) and is dropped, owning nothing, before the message answers.
#include "winmgr/views/embeddedgrid.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/grids/gridrows.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/docstream.h"
#include "utils/rstring.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/cellattributes.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/recordrows.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/fieldpermissions.h"
#include "winmgr/views/gridcommands.h"
#include "winmgr/views/gridcommits.h"
#include "winmgr/views/gridlayout.h"
#include "winmgr/views/gridpanes.h"
#include "winmgr/views/gridspecs.h"
#include "winmgr/views/gridwindows.h"
#include "winmgr/views/printerstate.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"

namespace {

constexpr char kPlaceholderText[] = "Crosstab";
constexpr int kTwipsPerInch = 1440;
constexpr int kPlaceholderInset = 6;
// The field types of the selection: a picture; text, date and memo; text, time and memo; a memo;
// calculated or variable; not editable.
constexpr WORD kPictureTypeBit = 0x0040;
constexpr WORD kDateTextTypes = 0x0016;
constexpr WORD kTimeTextTypes = 0x001A;
constexpr WORD kCalculatedBit = 0x4000;
constexpr WORD kNotEditableBit = 0x8000;
constexpr WORD kMemoTypeBit = 0x0010;
constexpr SHORT kHighestTypeBit = 13;
// The attribute mask bits of a colour applied to the selection: line, fill, text.
constexpr DWORD kApplyLine = 0x0001;
constexpr DWORD kApplyFill = 0x0002;
constexpr DWORD kApplyText = 0x2000;
// A colour word whose high word lies above this is no colour.
constexpr WORD kHighestColourWord = 0x03FF;
constexpr DWORD kAlignmentMask = 0x000F;
constexpr WORD kFormatBits = 0x0FFF;
constexpr DWORD kFontsSecondMode = 0x0400;
constexpr DWORD kResetNavigation = 0x1000;
constexpr WORD kMenuUpdateMode = 1;
// The field query of a heading item: the field it shows.
constexpr SHORT kShownField = -1;
// The room a title query has when the caller names none.
constexpr WORD kTitleRoom = 256;

Grid* g_shared = nullptr;
// While the sizing track creates the object, what it hands message 1 is the tracked rectangle.
bool g_tracking = false;
// The definition the shared grid was built over.
const GridSpec* g_sharedOver = nullptr;

// Live grids that are no longer their view's embedded grid while an object still shows them: each is
// its object's own, deleted with it (the view deletes only the grid it holds).
std::vector<Grid*> g_objectOwned;

// Live grids the form's last record step left showing what they showed: the next paint of each
// keeps its pixels when its window still stands where the object is drawn.
std::vector<const Grid*> g_keptOverStep;

// The definition's bytes as message 28 measured them, kept for message 27 of the same object.
ArchiveStream g_stored{};
const ViewObjectEntry* g_storedFor = nullptr;

Grid* LiveGrid(const ViewObjectEntry* object) {
  return (object->flagWord & kEmbeddedGridHoldsGrid) != 0 ? static_cast<Grid*>(object->data) : nullptr;
}

const GridSpec* Definition(const ViewObjectEntry* object) {
  return (object->flagWord & kEmbeddedGridHoldsGrid) == 0 ? static_cast<const GridSpec*>(object->data)
                                                          : nullptr;
}

// Copies the four part references, the layout words and the title; owns none of the parts.
void BorrowGridSpec(const GridSpec& from, GridSpec* to) {
  for (int i = 0; i < GridSpec::kMainParts; ++i) to->parts[i] = from.parts[i];
  to->hasMatrix = from.hasMatrix;
  for (int i = 0; i < kGridMatrixCells; ++i) to->cells[i] = from.cells[i];
  to->words[0] = from.words[0];
  to->words[1] = from.words[1];
  AssignString(to->name, from.name);
}

void BorrowLiveGridSpec(const Grid& grid, GridSpec* to) {
  to->parts[0] = grid.axisParts[0];
  to->parts[1] = grid.axisParts[1];
  to->parts[2] = grid.dataPart;
  to->hasMatrix = HasCompositeAxis(&grid) != FALSE;
  if (to->hasMatrix) {
    for (int i = 0; i < kGridMatrixCells; ++i) to->cells[i] = grid.formatTable[i];
  }
  to->words[0] = grid.layoutWords[0];
  to->words[1] = grid.layoutWords[1];
  AssignString(to->name, grid.title);
}

// The object's grid described for one message.
class WorkingDefinition {
 public:
  explicit WorkingDefinition(const ViewObjectEntry* object) {
    try {
      if (const Grid* grid = LiveGrid(object)) {
        if (grid->axisParts[0] != nullptr && grid->axisParts[1] != nullptr)
          BorrowLiveGridSpec(*grid, &spec_);
        else if (grid->keptSpec != nullptr)
          BorrowGridSpec(*grid->keptSpec, &spec_);
      } else if (const GridSpec* definition = Definition(object)) {
        BorrowGridSpec(*definition, &spec_);
      }
    } catch (CException* e) {
      // Without room for the title the parts are still described.
      e->Delete();
    }
  }
  const GridSpec& Spec() const { return spec_; }
  GridSpec& Spec() { return spec_; }

 private:
  GridSpec spec_{nullptr, nullptr, nullptr, false};
};

ViewState* PaneState() {
  return GetCurrentViewState();
}

bool InBrowse(const ViewState* state) {
  return state != nullptr && (state->modeWord & kViewModeBrowse) != 0 &&
         (state->modeWord & (kViewModeDesign | kViewModePreview)) == 0;
}

bool HeldByObject(const ViewRecord* view, const Grid* grid) {
  for (WORD p = 0; view->pages != nullptr && p < view->pageCount; ++p) {
    const ViewObjectTable& page = view->pages[p];
    for (WORD i = 0; page.entries != nullptr && i < page.count; ++i) {
      const ViewObjectEntry& entry = page.entries[i];
      if (entry.kind == kObjectKindEmbeddedGrid && LiveGrid(&entry) == grid) return true;
    }
  }
  return false;
}

// The view takes the grid as its embedded grid. The one it held before is deleted, unless an object
// of the view still shows it: that object keeps it.
void MakeViewGrid(ViewRecord* view, Grid* grid) {
  Grid* former = view->gridObject;
  if (former != nullptr && former != grid) {
    if (HeldByObject(view, former))
      g_objectOwned.push_back(former);
    else
      DeleteViewGrid(former);
  }
  view->gridObject = grid;
}

// Where a hidden grid window waits: the frame, or the view's pane in a program without one.
HWND ParkingWindow() {
  return MainFrameWindow != nullptr ? MainFrameWindow : CurrentViewWindow;
}

// The live grid in a "tvu" window of its own under the view pane. A grid read from a document
// before any pane existed only keeps its definition: its window is made now, over that definition,
// and it takes the old grid's place in the object and the view.
Grid* RealisedLiveGrid(ViewObjectEntry* object) {
  Grid* grid = LiveGrid(object);
  if (grid == nullptr || HasOwnGridWindow(grid)) return grid;
  if (grid->keptSpec == nullptr || CurrentViewWindow == nullptr) return grid;
  Grid* made = CreateEmbeddedGridWindow(CurrentViewWindow, grid->keptSpec);
  if (made == nullptr) return grid;
  if (ViewRecord* view = CurrentViewRecord(); view != nullptr && view->gridObject == grid)
    view->gridObject = made;
  std::replace(g_objectOwned.begin(), g_objectOwned.end(), grid, made);
  object->data = made;
  delete grid;
  return made;
}

// The shared grid over the definition, made or rebuilt over another definition when needed.
Grid* SharedGridOver(const GridSpec* definition) {
  if (definition == nullptr || CurrentViewWindow == nullptr) return nullptr;
  if (g_shared != nullptr && g_sharedOver == definition) return g_shared;
  ReleaseSharedEmbeddedGrid();
  g_shared = CreateEmbeddedGridWindow(CurrentViewWindow, const_cast<GridSpec*>(definition));
  g_sharedOver = g_shared != nullptr ? definition : nullptr;
  if (g_shared != nullptr) SetParent(g_shared->window, ParkingWindow());
  return g_shared;
}

Grid* PaintingGrid(ViewObjectEntry* object) {
  if (LiveGrid(object) != nullptr) return RealisedLiveGrid(object);
  return SharedGridOver(Definition(object));
}

void Park(Grid* grid) {
  if (grid == g_shared && grid != nullptr) SetParent(grid->window, ParkingWindow());
}

RECT DevicePixels(HDC dc, const RECT& logical) {
  POINT corners[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  if (dc != nullptr) LPtoDP(dc, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void PaintPlaceholder(HDC dc, const RECT& r) {
  if (dc == nullptr) return;
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // Six device pixels in the DC's logical units.
  POINT step[2] = {{0, 0}, {kPlaceholderInset, kPlaceholderInset}};
  DPtoLP(dc, step, 2);
  RECT clip = r;
  ExtTextOut(dc, r.left + (step[1].x - step[0].x), r.top + (step[1].y - step[0].y), ETO_CLIPPED, &clip,
             kPlaceholderText, static_cast<UINT>(std::strlen(kPlaceholderText)), nullptr);
  RestoreDC(dc, saved);
}

// A live grid stays on the pane as a window of its own: the pane paints around it instead of over
// it, and an invalidation of the pane leaves the grid's pixels alone (the object's paint draws the
// grid again when it must).
void ClipPaneToGrids(HWND pane) {
  const auto style = static_cast<DWORD>(GetWindowLong(pane, GWL_STYLE));
  if ((style & WS_CLIPCHILDREN) == 0)
    SetWindowLong(pane, GWL_STYLE, static_cast<LONG>(style | WS_CLIPCHILDREN));
}

bool TakeKeptOverStep(const Grid* grid) {
  const auto at = std::find(g_keptOverStep.begin(), g_keptOverStep.end(), grid);
  if (at == g_keptOverStep.end()) return false;
  g_keptOverStep.erase(at);
  return true;
}

bool ShownOnPaneAt(const Grid* grid, const RECT& pixels) {
  HWND window = grid->window;
  if (CurrentViewWindow == nullptr || GetParent(window) != CurrentViewWindow || !IsWindowVisible(window))
    return false;
  RECT shown{};
  GetWindowRect(window, &shown);
  MapWindowPoints(nullptr, CurrentViewWindow, reinterpret_cast<POINT*>(&shown), 2);
  return EqualRect(&shown, &pixels) != FALSE;
}

void PaintOnScreen(Grid* grid, const RECT& pixels, bool stayShown) {
  HWND window = grid->window;
  if (grid == g_shared) SetParent(window, CurrentViewWindow);
  if (stayShown) ClipPaneToGrids(CurrentViewWindow);
  constexpr UINT kQuiet = SWP_NOZORDER | SWP_NOREDRAW;
  SetWindowPos(window, nullptr, pixels.left, pixels.top, pixels.right - pixels.left,
               pixels.bottom - pixels.top, kQuiet | SWP_NOACTIVATE);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, kQuiet | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  // A live grid in browse stays where it is drawn: the user selects and edits its cells there.
  if (!stayShown)
    SetWindowPos(window, nullptr, 0, 0, 0, 0, kQuiet | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
  Park(grid);
}

// The grid's window objects keep their rectangles in device pixels and its panes draw in the DC's
// units, as on the screen: while the grid prints, a unit of the printer's DC is one of its pixels
// (the page's mapping is put back afterwards), and the grid's pixel is the printer's, in twips.
void PaintOnPrinter(Grid* grid, HDC printer, const RECT& logical) {
  HWND window = grid->window;
  if (grid == g_shared) SetParent(window, CurrentViewWindow);
  const RECT device = DevicePixels(printer, logical);
  const int width = device.right - device.left;
  const int height = device.bottom - device.top;
  const int across = GetDeviceCaps(printer, LOGPIXELSX);
  if (width <= 0 || height <= 0 || across <= 0) return;
  const int screenTwips = TwipsPerPixel;
  TwipsPerPixel = std::max(1, (kTwipsPerInch + across / 2) / across);
  const int saved = SaveDC(printer);
  SetMapMode(printer, MM_TEXT);
  // The objects find their own place from the window origin alone.
  SetViewportOrgEx(printer, 0, 0, nullptr);
  SetWindowOrgEx(printer, -device.left, -device.top, nullptr);
  IntersectClipRect(printer, 0, 0, width, height);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  SetGridPrintMode(TRUE, grid);
  grid->PaintWin(printer, RECT{0, 0, width, height});
  SetGridPrintMode(FALSE, grid);
  TwipsPerPixel = screenTwips;
  RestoreDC(printer, saved);
  Park(grid);
}

LRESULT Paint(ViewObjectEntry* object, DWORD flags) {
  if ((flags & kObjectPaintSkipHidden) != 0 &&
      SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const RECT r = ScaleViewRectToDc(GetObjectBounds(object));
  if ((flags & kEmbeddedGridPaintPlaceholder) != 0) {
    PaintPlaceholder(DrawingDC, r);
    return 0;
  }
  const bool print =
      (flags & kObjectPaintSkipHidden) != 0 && PrintingDC != nullptr && DrawingDC == PrintingDC;
  Grid* grid = PaintingGrid(object);
  if (grid == nullptr || grid->window == nullptr) return 0;
  if (print) {
    PaintOnPrinter(grid, PrintingDC, r);
  } else {
    const RECT pixels = DevicePixels(CurrentViewDC, r);
    const bool stays = grid != g_shared && InBrowse(PaneState());
    const bool kept = TakeKeptOverStep(grid);
    if (kept && stays && ShownOnPaneAt(grid, pixels)) return 0;
    PaintOnScreen(grid, pixels, stays);
  }
  return 0;
}

// A grid's rows follow the form's record when a column shows what is not the row's own: a field of
// another table than the view's, reached through the form's record, or a global variable, which the
// record's macros may set.
bool FollowsFormRecord(const Grid* grid, WORD root) {
  const DocPartBase* fields = GetFieldAxisPart(grid);
  if (fields == nullptr) return false;
  bool follows = false;
  VPos* at = FirstAxisPosition(fields);
  for (DWORD guard = 0; at != nullptr && !at->IsAtEnd() && !follows && guard < kMaxCompositeItems; ++guard) {
    if (const ValueItem* item = fields->ItemAt(*at)) {
      const WORD table = HIWORD(item->Field(kShownField));
      follows = table != 0 && table != root && table != kCalcTableId;
    }
    at->StepNext();
  }
  delete at;
  return follows;
}

LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const LongRect none{};
  ObjectSetBounds(object, none);
  if (const ViewRecord* view = CurrentViewRecord()) object->attributes = view->defaults;
  for (WORD& macro : object->macros) macro = 0;
  object->namedStyle = kNoNamedStyle;
  object->data = nullptr;
  object->flagWord = 0;
  object->flagLong = 0;
  if ((flags & kEmbeddedGridCreateAtRect) != 0 || g_tracking) {
    if (parameter != 0) ObjectSetBounds(object, *reinterpret_cast<const LongRect*>(parameter));
    return 1;
  }
  object->data = reinterpret_cast<void*>(parameter);
  object->flagWord =
      (flags & kEmbeddedGridCreateLive) != 0 ? kEmbeddedGridLiveBits : kEmbeddedGridFromDefinition;
  return 1;
}

// A tracked rectangle makes a placeholder of that size; nothing is taken for a definition.
LRESULT CreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (const ViewRecord* view = CurrentViewRecord()) object->attributes = view->defaults;
  object->data = nullptr;
  g_tracking = true;
  BaseObjectHandler(object, kObjectCreateByDrawing, flags, parameter);
  g_tracking = false;
  return 0;
}

// --- The stored form ----------------------------------------------------------------------------------

void WriteDefinition(const ViewObjectEntry* object, ArchiveStream* stream) {
  const WorkingDefinition working(object);
  working.Spec().WritePayload(stream);
}

ArchiveStream* StoredBuffer() {
  if (g_stored.buffer == nullptr) InitArchiveStream(TRUE, &g_stored);
  return &g_stored;
}

LRESULT StoredSize(ViewObjectEntry* object) {
  ArchiveStream* buffer = StoredBuffer();
  FlushArchiveStream(FALSE, buffer);
  WriteDefinition(object, buffer);
  g_storedFor = object;
  return BaseObjectHandler(object, kObjectDataSize, 0, 0) + static_cast<LRESULT>(ArchiveStreamSize(buffer));
}

LRESULT Write(ViewObjectEntry* object, LPARAM parameter) {
  ArchiveStream* buffer = StoredBuffer();
  // The bytes measured for another object are not this one's.
  if (ArchiveStreamSize(buffer) == 0 || g_storedFor != object) {
    FlushArchiveStream(FALSE, buffer);
    WriteDefinition(object, buffer);
  }
  g_storedFor = nullptr;
  ArchiveStream straight;
  auto* out = reinterpret_cast<ArchiveStream*>(parameter);
  if (out == nullptr) {
    InitArchiveStream(FALSE, &straight);
    out = &straight;
  }
  const int failed = buffer->status;
  StreamWriteBytes(out, buffer->buffer, ArchiveStreamSize(buffer));
  FlushArchiveStream(FALSE, buffer);
  if (failed != 0) return failed;
  if (out->status != 0) return out->status;
  return BaseObjectHandler(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(out));
}

LRESULT Read(ViewObjectEntry* object, LPARAM parameter) {
  if (GetStreamVersion() < DocumentVersion(kEmbeddedGridRevision)) return 0;
  auto* input = reinterpret_cast<DocumentInput*>(parameter);
  GridSpec* spec = nullptr;
  try {
    spec = new GridSpec;
  } catch (CException* e) {
    e->Delete();
  }
  if (spec != nullptr && input != nullptr) {
    ReadGridSpec(input, spec);
    if (input->status != 0) {
      delete spec;
      return input->status;
    }
  }
  // A definition of no parts (the placeholder of a worksheet's body) shows nothing: no grid is made.
  if (spec != nullptr && spec->parts[0] == nullptr && spec->parts[1] == nullptr &&
      spec->parts[2] == nullptr) {
    delete spec;
    object->data = nullptr;
    const LRESULT answer = BaseObjectHandler(object, kObjectRead, 0, parameter);
    object->flagWord = static_cast<WORD>(object->flagWord & ~kEmbeddedGridLiveBits);
    return answer;
  }
  // The grid keeps the definition; its window is made when it is first shown in a pane.
  Grid* grid = ConstructGrid(nullptr, spec, true);
  if (grid == nullptr) delete spec;
  if (ViewRecord* view = CurrentViewRecord()) MakeViewGrid(view, grid);
  object->data = grid;
  const LRESULT answer = BaseObjectHandler(object, kObjectRead, 0, parameter);
  object->flagWord = static_cast<WORD>(grid != nullptr ? object->flagWord | kEmbeddedGridLiveBits
                                                       : object->flagWord & ~kEmbeddedGridLiveBits);
  return answer;
}

LRESULT Placement(LPARAM parameter) {
  auto* placement = reinterpret_cast<ObjectPlacement*>(parameter);
  const ViewRecord* view = CurrentViewRecord();
  if (placement == nullptr || view == nullptr) return 0;
  placement->kind = kPlacementRepeatedBody;
  placement->layout = view->mainLayout;
  return 1;
}

// --- The selection's attributes -----------------------------------------------------------------------

DrawAttributes SelectionAttributesOf(const Grid* grid) {
  return GetSelectionAttributes(grid).attributes;
}

void ApplyColours(Grid* grid, DWORD mask, DWORD colour) {
  CellAttributeChange change{};
  change.flags = kCellChangeHeadings | kCellChangeCells;
  const DrawAttributes now = SelectionAttributesOf(grid);
  change.fillColour = now.fillColour;
  change.lineColour = now.lineColour;
  if ((mask & (kApplyFill | kApplyLine)) != 0) change.flags |= kCellChangeFillAndLine;
  if ((mask & kApplyFill) != 0) change.fillColour = colour;
  if ((mask & kApplyLine) != 0) change.lineColour = colour;
  if ((mask & kApplyText) != 0) {
    change.flags |= kCellChangeTextColour;
    change.textColour = colour;
  }
  ApplySelectionAttributes(change, grid);
}

LRESULT Colours(Grid* grid, DWORD flags, LPARAM parameter) {
  const DWORD named = flags & (kObjectColourFill | kObjectColourLine | kObjectColourText);
  if (named == 0) return static_cast<LRESULT>(kEmbeddedGridNoColour);
  if ((flags & kObjectSetFlag) == 0) {
    const DrawAttributes a = SelectionAttributesOf(grid);
    if ((named & kObjectColourFill) != 0) return static_cast<LRESULT>(a.fillColour);
    if ((named & kObjectColourLine) != 0) return static_cast<LRESULT>(a.lineColour);
    return static_cast<LRESULT>(a.textColour);
  }
  auto colour = static_cast<DWORD>(parameter);
  if (HIWORD(colour) > kHighestColourWord) colour = kEmbeddedGridNoColour;
  DWORD mask = 0;
  if ((named & kObjectColourFill) != 0) mask |= kApplyFill;
  if ((named & kObjectColourLine) != 0) mask |= kApplyLine;
  if ((named & kObjectColourText) != 0) mask |= kApplyText;
  ApplyColours(grid, mask, colour);
  return 0;
}

LRESULT Attributes(Grid* grid, DWORD flags, LPARAM parameter) {
  auto* given = reinterpret_cast<DrawAttributes*>(parameter);
  if (given == nullptr) return 0;
  if (flags == 0) {
    *given = SelectionAttributesOf(grid);
    return 1;
  }
  if ((flags & (kApplyFill | kApplyLine)) != 0) {
    CellAttributeChange change{};
    change.flags = kCellChangeHeadings | kCellChangeCells | kCellChangeFillAndLine;
    const DrawAttributes now = SelectionAttributesOf(grid);
    change.fillColour = (flags & kApplyFill) != 0 ? given->fillColour : now.fillColour;
    change.lineColour = (flags & kApplyLine) != 0 ? given->lineColour : now.lineColour;
    ApplySelectionAttributes(change, grid);
  }
  if ((flags & kApplyText) != 0) ApplyColours(grid, kApplyText, given->textColour);
  return 0;
}

LRESULT Alignment(Grid* grid, DWORD flags, LPARAM parameter) {
  auto* word = reinterpret_cast<WORD*>(parameter);
  if ((flags & kObjectSetFlag) != 0) {
    if (word == nullptr) return 0;
    CellAttributeChange change{};
    change.flags = kCellChangeHeadings | kCellChangeCells | kCellChangeFont;
    change.font = GetSelectionAttributes(grid).fonts[1];
    const auto mask = static_cast<WORD>(flags & kAlignmentMask);
    change.font.flags = static_cast<WORD>((change.font.flags & ~mask) | (*word & mask));
    change.withAlignment = TRUE;
    ApplySelectionAttributes(change, grid);
    return 0;
  }
  if (word != nullptr) *word = static_cast<WORD>(SelectionAttributesOf(grid).font.flags & kAlignmentMask);
  return 1;
}

LRESULT DisplayFormat(Grid* grid, DWORD flags, LPARAM parameter) {
  if ((flags & kObjectSetFlag) != 0) {
    CellAttributeChange change{};
    change.flags = kCellChangeCells | kCellChangeFormat;
    change.displayFormat = static_cast<WORD>(parameter & kFormatBits);
    ApplySelectionAttributes(change, grid);
  }
  if ((flags & kObjectQueryFlag) == 0) return 0;
  const SelectionAttributes now = GetSelectionAttributes(grid);
  if (parameter != 0 && (flags & kObjectSetFlag) == 0)
    *reinterpret_cast<WORD*>(parameter) = now.displayFormat;
  return now.fieldTypes;
}

LRESULT Fonts(Grid* grid, DWORD flags, LPARAM parameter) {
  auto* fonts = reinterpret_cast<FontSpec*>(parameter);
  if (fonts == nullptr) return 0;
  if ((flags & kObjectQueryFlag) != 0) {
    const SelectionAttributes now = GetSelectionAttributes(grid);
    fonts[0] = now.fonts[0];
    fonts[1] = now.fonts[1];
    return 2;
  }
  if ((flags & kObjectSetFlag) != 0) {
    CellAttributeChange change{};
    change.flags = kCellChangeFont | kCellChangeCells | kCellChangeHeadings;
    change.font = fonts[(flags & kFontsSecondMode) != 0 ? 1 : 0];
    ApplySelectionAttributes(change, grid);
    return 1;
  }
  return 0;
}

// --- Command states -----------------------------------------------------------------------------------

bool DesignAccess() {
  return CurrentViewHandle != nullptr && CheckDesignAccess(CurrentViewHandle, 0) != 0;
}

DWORD FirstSelectedField(const Grid* grid) {
  const std::unique_ptr<RFieldIDArray> ids(CollectSelectedFieldIds(TRUE, grid));
  return ids != nullptr && ids->GetSize() > 0 ? ids->GetAt(0) : 0;
}

WORD SelectionFieldTypes(const Grid* grid) {
  const std::unique_ptr<RFieldIDArray> ids(CollectSelectedFieldIds(TRUE, grid));
  return GetFieldTypeSet(GetCurrentDocumentData(), ids.get());
}

bool CanInsertValue(const Grid* grid, WORD types, WORD allowed) {
  return HasCompositeAxis(grid) == FALSE && types != 0 &&
         (types & (kCalculatedBit | kNotEditableBit | kPictureTypeBit)) == 0 && (types & ~allowed) == 0;
}

LRESULT CommandState(Grid* grid, DWORD command) {
  const WORD kind = GetGridSelectionKind(grid);
  const bool composite = HasCompositeAxis(grid) != FALSE;
  const bool headings = (kind & (kSelectFirstAxis | kSelectSecondAxis)) != 0;
  switch (command) {
    case IDM_CUT:
    case IDM_CLEAR:
      if (composite && ((kind & kSelectOuterLevel) != 0 || (kind & (kSelectFirstAxis | kSelectSecondAxis)) ==
                                                               (kSelectFirstAxis | kSelectSecondAxis)))
        return 0;
      return DesignAccess() && (headings || GetCellEditor(grid) != nullptr) ? 1 : 0;
    case IDM_UNDO:
      return grid->undoSpec != nullptr ? 1 : 0;
    case IDM_PASTE:
      return GetCellEditor(grid) != nullptr ? 1 : 0;
    case IDM_PASTE_FROM_FILE:
    case IDM_INSERT_OBJECT:
      return !composite && SelectionFieldTypes(grid) == kPictureTypeBit ? 1 : 0;
    case IDM_INSERT_VALUE_POPUP: {
      const WORD types = composite ? 0 : SelectionFieldTypes(grid);
      return types != 0 && types != kPictureTypeBit ? 1 : 0;
    }
    case IDM_DELETE_RECORD:
    case IDM_HIDE_RECORD:
      return (kind & kSelectSecondAxis) != 0 ? 1 : 0;
    case IDM_FILL_FIELD: {
      if (composite || (kind & kSelectFirstAxis) == 0 || (kind & kSelectSeveral) != 0) return 0;
      const ViewState* state = GetCurrentViewState();
      const DWORD field = FirstSelectedField(grid);
      return field != 0 && CanEditField(field, state != nullptr ? state->currentRecord : nullptr, FALSE, 0)
                 ? 1
                 : 0;
    }
    case IDM_SELECT_CELLS:
    case IDM_SELECT_HEADER:
      return headings ? 1 : 0;
    case IDM_ADD_COLUMN:
    case IDM_SUMMARIZE_COLUMNS: {
      if (!DesignAccess()) return 0;
      if (!composite) return command == IDM_ADD_COLUMN ? 1 : 0;
      const DocPartBase* axis = grid->axisParts[command == IDM_ADD_COLUMN ? 0 : 1];
      return axis != nullptr && GetAxisItemCount(*axis) > 0 ? 1 : 0;
    }
    case IDM_INSERT_DATE:
      return CanInsertValue(grid, composite ? 0 : SelectionFieldTypes(grid), kDateTextTypes) ? 1 : 0;
    case IDM_INSERT_TIME:
      return CanInsertValue(grid, composite ? 0 : SelectionFieldTypes(grid), kTimeTextTypes) ? 1 : 0;
    case IDM_FAST_FORMAT:
      return DesignAccess() &&
                     ((kind & kSelectFirstAxis) != 0 || (composite && (kind & kSelectSecondAxis) != 0))
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

// --- The rest -----------------------------------------------------------------------------------------

// The object's field map handed to the items' remapping, for the one message that remaps them.
using FieldMap = DWORD (*)(DWORD);
FieldMap g_fieldMap = nullptr;

DWORD ThroughFieldMap(const RTextStyle*, DWORD id, WORD) {
  return g_fieldMap != nullptr ? g_fieldMap(id) : id;
}

void RemapAxisFields(DocPartBase* axis) {
  if (axis == nullptr) return;
  VPos* at = FirstAxisPosition(axis);
  for (DWORD guard = 0; at != nullptr && !at->IsAtEnd() && guard < kMaxCompositeItems; ++guard) {
    if (ValueItem* item = axis->ItemAt(*at)) item->RemapIds(kRemapFieldIds, &ThroughFieldMap);
    at->StepNext();
  }
  delete at;
}

// The fields the definition's columns show follow the map: the second axis, then the first.
LRESULT FollowFields(const ViewObjectEntry* object, LPARAM parameter) {
  const auto map = reinterpret_cast<FieldMap>(parameter);
  if (map == nullptr) return 0;
  const WorkingDefinition working(object);
  g_fieldMap = map;
  RemapAxisFields(dynamic_cast<DocPartBase*>(working.Spec().parts[1]));
  RemapAxisFields(dynamic_cast<DocPartBase*>(working.Spec().parts[0]));
  g_fieldMap = nullptr;
  return 0;
}

LRESULT FieldOfCurrentColumn(const Grid* grid) {
  const DocPartBase* fields = GetFieldAxisPart(grid);
  if (fields == nullptr || grid->dataPart == nullptr || grid->dataPart->current.first == nullptr) return 0;
  const ValueItem* heading =
      grid->axisParts[0] != nullptr ? grid->axisParts[0]->ItemAt(*grid->dataPart->current.first) : nullptr;
  return heading != nullptr ? static_cast<LRESULT>(heading->Field(kShownField)) : 0;
}

// The text of the cell being edited, in a new moveable block of the caller's; 0 without an edit or
// without memory.
LRESULT CellText(Grid* grid, DWORD flags) {
  const mmBaseWin* editor = GetCellEditor(grid);
  if (editor == nullptr || editor->window == nullptr) return 0;
  if ((flags & kObjectQueryFlag) != 0) return 1;
  const auto length = static_cast<int>(SendMessage(editor->window, WM_GETTEXTLENGTH, 0, 0)) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(length));
  if (block == nullptr) return 0;
  if (auto* text = static_cast<LPSTR>(GlobalLock(block))) {
    text[0] = '\0';
    SendMessage(editor->window, WM_GETTEXT, static_cast<WPARAM>(length), reinterpret_cast<LPARAM>(text));
    GlobalUnlock(block);
  }
  return reinterpret_cast<LRESULT>(block);
}

LRESULT GridSelection(Grid* grid, DWORD flags) {
  LRESULT answer = 0;
  if ((flags & kObjectQueryFlag) != 0) answer = GetGridSelectionKind(grid);
  if ((flags & kResetNavigation) != 0) {
    ResetGridState(1, grid);
    RequestMenuUpdate(kMenuUpdateMode, CurrentViewHandle);
  }
  return answer;
}

LRESULT OptionWord(Grid* grid, DWORD flags, LPARAM parameter) {
  if ((flags & kObjectSetFlag) != 0) {
    grid->layoutWords[1] = LOWORD(static_cast<DWORD>(parameter));
  } else if ((flags & kObjectQueryFlag) != 0 && parameter != 0) {
    *reinterpret_cast<WORD*>(parameter) = grid->layoutWords[1];
  }
  return 1;
}

// The caller gives its buffer's size in the query's high word (none: kTitleRoom); the title is cut
// to fit it.
LRESULT Title(Grid* grid, DWORD flags, LPARAM parameter) {
  if (parameter == 0) return 1;
  if ((flags & kObjectSetFlag) != 0) {
    try {
      AssignStringText(grid->title, reinterpret_cast<LPCSTR>(parameter));
    } catch (CException* e) {
      e->Delete();
    }
    return 1;
  }
  const WORD room = HIWORD(flags) != 0 ? HIWORD(flags) : kTitleRoom;
  lstrcpyn(reinterpret_cast<LPSTR>(parameter), GetStringText(grid->title), room);
  return 1;
}

LRESULT ForLiveGrid(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  Grid* grid = LiveGrid(object);
  if (grid == nullptr) return 0;
  switch (message) {
    case kObjectAttributes:
      return Attributes(grid, flags, parameter);
    case kObjectEndEditing:
      return (flags & kEmbeddedGridCellText) != 0 && !HasCompositeAxis(grid) ? CellText(grid, flags) : 0;
    case kObjectAttachedField:
      return FieldOfCurrentColumn(grid);
    case kObjectCommandState:
      return CommandState(grid, flags);
    case kObjectBorders:
      return Alignment(grid, flags, parameter);
    case kObjectDisplayFormat:
      return DisplayFormat(grid, flags, parameter);
    case kObjectFonts:
      return Fonts(grid, flags, parameter);
    case kObjectColour:
      return Colours(grid, flags, parameter);
    case kObjectGridSelection:
      return GridSelection(grid, flags);
    case kObjectGridOptionWord:
      return OptionWord(grid, flags, parameter);
    case kObjectGridTitle:
      return Title(grid, flags, parameter);
    default:
      return 0;
  }
}

// The object's own live grid goes with it.
LRESULT Destroy(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  Grid* grid = LiveGrid(object);
  const auto owned = std::find(g_objectOwned.begin(), g_objectOwned.end(), grid);
  if (grid != nullptr && owned != g_objectOwned.end()) {
    g_objectOwned.erase(owned);
    std::erase(g_keptOverStep, grid);
    DeleteViewGrid(grid);
    object->data = nullptr;
    object->flagWord = static_cast<WORD>(object->flagWord & ~kEmbeddedGridLiveBits);
  }
  return BaseObjectHandler(object, kObjectDestroy, flags, parameter);
}

}  // namespace

LRESULT EmbeddedGridHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (object == nullptr) return 0;
  switch (message) {
    case kObjectDestroy:
      return Destroy(object, flags, parameter);
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags);
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectInvalidate:
    case kObjectSelectionHandles:
      return LiveGrid(object) != nullptr ? 0 : BaseObjectHandler(object, message, flags, parameter);
    case kObjectGetKind:
      return kObjectKindEmbeddedGrid;
    case kObjectRead:
      return Read(object, parameter);
    case kObjectWrite:
      return Write(object, parameter);
    case kObjectDataSize:
      return StoredSize(object);
    case kObjectPlaceInPanel:
      return (flags & kObjectPlaceAtRectFlag) != 0 ? BaseObjectHandler(object, message, flags, parameter)
                                                   : Placement(parameter);
    case kObjectColumnRepeat:
      return object->flagWord & kEmbeddedGridFromDefinition;
    case kObjectAttributes:
    case kObjectEndEditing:
    case kObjectAttachedField:
    case kObjectCommand:
    case kObjectCommandState:
    case kObjectBorders:
    case kObjectInsertFromFile:
    case kObjectDisplayFormat:
    case kObjectFonts:
    case kObjectItemNotice:
    case kObjectColour:
    case kObjectGridSelection:
    case kObjectGridOptionWord:
    case kObjectGridTitle:
    case kObjectHeadingOption:
      return ForLiveGrid(object, message, flags, parameter);
    case kObjectFollowFields:
      return FollowFields(object, parameter);
    // The print extent, the renumbering of display formats and the fields used wait on the grid
    // parts' own walks.
    case kObjectPrintExtent:
    case kObjectRemapFormats:
    case kObjectFieldsUsed:
      return 0;
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}

void InstallEmbeddedGridKind() {
  RegisterObjectKind(kObjectKindEmbeddedGrid, EmbeddedGridHandler);
}

Grid* GetSharedEmbeddedGrid() {
  return g_shared;
}

void ReleaseSharedEmbeddedGrid() {
  Grid* grid = g_shared;
  g_shared = nullptr;
  g_sharedOver = nullptr;
  DeleteViewGrid(grid);
}

WORD PlaceEmbeddedGrid(Grid* grid, const LongRect& rect) {
  ViewRecord* view = CurrentViewRecord();
  if (grid == nullptr || view == nullptr || view->mainLayout == nullptr) return 0;
  struct Sizing {
    LongRect rect;
  } sizing{rect};
  const WORD index = BuildViewObjectWith(
      kObjectKindEmbeddedGrid, ObjectPlacement{kPlacementRepeatedBody, 0, view->mainLayout},
      kEmbeddedGridCreateLive, reinterpret_cast<LPARAM>(grid),
      [](ViewObjectEntry* object, void* context) {
        ObjectSetBounds(object, static_cast<Sizing*>(context)->rect);
      },
      &sizing);
  if (index == 0) return 0;
  MakeViewGrid(view, grid);
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  // Browse Tab comes to the grid after the form's fields.
  AppendObjectToTabChain(&page, index);
  for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].selected = 0;
  page.entries[index - 1].selected = 1;
  view->selectionCount = 1;
  return index;
}

WORD PlaceEmbeddedWorksheet(HWND pane, const DWORD* fields, WORD count, const LongRect& rect) {
  GridSpec* spec = BuildFieldListSpec(fields, count);
  if (spec == nullptr) return 0;
  Grid* grid = CreateEmbeddedGridWindow(pane, spec);
  DestroyGridSpec(spec);
  if (grid == nullptr) return 0;
  const WORD index = PlaceEmbeddedGrid(grid, rect);
  if (index == 0) DeleteViewGrid(grid);
  return index;
}

Grid* GetEmbeddedLiveGrid(const ViewObjectEntry* object) {
  return object != nullptr && object->kind == kObjectKindEmbeddedGrid ? LiveGrid(object) : nullptr;
}

void NoteFormRecordStep(BOOL saved) {
  g_keptOverStep.clear();
  ViewRecord* view = CurrentViewRecord();
  const ViewState* state = GetCurrentViewState();
  ViewObjectTable* page = view != nullptr ? ShownPage(view) : nullptr;
  if (page == nullptr || page->entries == nullptr || state == nullptr) return;
  const WORD root = GetViewRootTable(state);
  for (WORD i = 0; i < page->count; ++i) {
    Grid* grid = GetEmbeddedLiveGrid(&page->entries[i]);
    if (grid == nullptr || !HasOwnGridWindow(grid)) continue;
    if (FollowsFormRecord(grid, root)) {
      // Another record's rows: the grid starts again from their first.
      if (auto* rows = dynamic_cast<RowPart*>(GetRowPart(grid))) ResetRecordAxis(rows);
    } else if (saved == FALSE && grid->cellEditor == nullptr) {
      g_keptOverStep.push_back(grid);
    }
  }
}

int EnterGridByTab(Grid* grid) {
  if (grid == nullptr) return 0;
  const bool current = grid->dataPart != nullptr && grid->dataPart->current.first != nullptr &&
                       grid->dataPart->current.second != nullptr;
  if (auto* cells = current ? dynamic_cast<DataPane*>(grid->activePane) : nullptr) {
    cells->StepCurrentCell(TRUE, TRUE, TRUE);
    return 1;
  }
  GridPane* first = grid->dataPanes[0];
  if (grid->dataPart == nullptr || first == nullptr) return 0;
  const std::unique_ptr<VPos> column(FirstAxisPosition(grid->axisParts[0]));
  const std::unique_ptr<VPos> row(FirstAxisPosition(grid->axisParts[1]));
  if (column == nullptr || row == nullptr) return 0;
  return grid->MoveGridCell(first, ItemPair{column.get(), row.get()}, FALSE) != 0 ? 1 : 0;
}

int EnterGridByShiftTab(Grid* grid) {
  GridPane* first = grid != nullptr ? grid->dataPanes[0] : nullptr;
  if (first == nullptr || grid->dataPart == nullptr) return 0;
  const std::unique_ptr<VPos> column(GetAxisEnd(grid->axisParts[0], true));
  const std::unique_ptr<VPos> row(GetAxisEnd(grid->axisParts[1], true));
  if (column == nullptr || row == nullptr) return 0;
  // The last record comes into sight, at the pane's foot, before its cell takes the editor.
  if (const auto* record = dynamic_cast<const RecordItem*>(row.get())) {
    if (GridPane* rows = GetGridRecordPane(grid)) ScrollPaneToItem(*record, 3, rows);
    FitPaneToAxisEnd(grid->rowHeaders[0]);
  }
  return grid->MoveGridCell(first, ItemPair{column.get(), row.get()}, FALSE) != 0 ? 1 : 0;
}

DocPartBase* GetFieldAxisPart(const Grid* grid) {
  const DocPartBase* rows = grid != nullptr ? GetRowPart(grid) : nullptr;
  if (rows == nullptr) return nullptr;
  return grid->axisParts[0] == rows ? grid->axisParts[1] : grid->axisParts[0];
}

RFieldIDArray* CollectSelectedFieldIds(BOOL fallback, const Grid* grid) {
  if (grid == nullptr || HasCompositeAxis(grid) || grid->axisParts[0] == nullptr) return nullptr;
  RFieldIDArray* ids = nullptr;
  try {
    ids = new RFieldIDArray;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  grid->axisParts[0]->CollectSelectedFieldIds(ids);
  if (ids->GetSize() > 0) return ids;
  const GridDataPart* data = grid->dataPart;
  if (!fallback || data == nullptr || data->selection.left == nullptr || data->selection.right == nullptr) {
    delete ids;
    return nullptr;
  }
  const std::unique_ptr<VPos> at(data->selection.left->Clone());
  for (int guard = 0; at != nullptr && guard < 0x7FFF; ++guard) {
    if (const ValueItem* heading = grid->axisParts[0]->ItemAt(*at))
      AddFieldId(heading->Field(kShownField), ids);
    if (at->PositionGreaterOrEqual(*data->selection.right) || at->IsAtEnd()) break;
    at->StepNext();
  }
  if (ids->GetSize() == 0) {
    delete ids;
    return nullptr;
  }
  return ids;
}

WORD GetFieldTypeSet(DocumentData* document, const RFieldIDArray* ids) {
  if (ids == nullptr) return 0;
  WORD set = 0;
  for (INT_PTR i = 0; i < ids->GetSize(); ++i) {
    const DWORD field = ids->GetAt(static_cast<int>(i));
    const SHORT type = GetFieldType(document, field);
    if (type >= 0 && type <= kHighestTypeBit) set = static_cast<WORD>(set | (1U << type));
    const WORD table = HIWORD(field);
    if (table == kCalcTableId || table == kVariableTableId)
      set |= kCalculatedBit;
    else if (!CanEditField(field, nullptr, FALSE, 0))
      set |= kNotEditableBit;
  }
  return set;
}

POINT CrosstabPrintPageOffsets(const LongRect& content, LONG printPosition, WORD column) {
  POINT offsets{};
  const LONG height = content.bottom - content.top;
  if (printPosition < content.top && height > 0) {
    const LONG pages = (content.top - printPosition) / height;
    offsets.y = pages * height;
  }
  const LONG width = content.right - content.left;
  if (column > 1 && width > 0) offsets.x = (column - 1) * width;
  return offsets;
}
