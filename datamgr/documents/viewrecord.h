// A view as the document holds it: the view record with its stored settings, its design pages of
// objects and its band layout tree, and the handlers through which each object kind reads, writes,
// sizes and converts its own data. The view windows and the object kinds live above the data side:
// they register their handlers at start-up (RegisterObjectKind); an object of a kind nobody
// registered cannot be read, and the view holding it is dropped when the document is read.
//
// A view handle is a moveable global block holding one ViewRecord (LockViewRecord) and the view's
// first block of room. Everything a view record points at belongs to it and goes with
// FreeViewRecordData. The reader places a view's working table, pages, entry arrays and layouts in
// the view's own blocks (as NewViewObjectData hands them out), each marked so: such a piece is
// never freed alone, and code that grows one copies it out of the block first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "kernel/memory.h"
#include "utils/docstream.h"
#include "wintypes.h"

struct ExprList;

// --- Kinds and flags ----------------------------------------------------------------------------------

// The view kind lies under this mask of the kind flags; the other bits are view flags.
inline constexpr WORD kViewKindMask = 0x5970;
inline constexpr WORD kViewForm = 0x10;
inline constexpr WORD kViewReport = 0x20;
inline constexpr WORD kViewMailingLabels = 0x40;
inline constexpr WORD kViewFormLetter = 0x110;
inline constexpr WORD kViewWorksheet = 0x800;
inline constexpr WORD kViewCrosstab = 0x1800;
inline constexpr WORD kViewChart = 0x4020;
inline constexpr WORD kViewHasTitlePage = 0x0001;
inline constexpr WORD kViewDesignShowsTitlePage = 0x0002;
inline constexpr WORD kViewObjectsPrepared = 0x0008;
inline constexpr WORD kViewCustomLabelPage = 0x0080;
inline constexpr WORD kViewHidden = 0x2000;
// secondFlags of a view: a form hides its page margins in browse; the view is drawn by its grid or
// chart object.
inline constexpr WORD kViewHidesMargins = 0x0001;
inline constexpr WORD kViewDrawnByGrid = 0x0002;
// designGridWord: the grid's unit is the inch, else the centimetre.
inline constexpr WORD kDesignGridInches = 0x1000;
inline constexpr WORD kDesignGridDivisions = 0x0FFF;
inline constexpr WORD kViewPanelLabels = 0x0400;

inline WORD ViewKindOf(WORD kindFlags) {
  return static_cast<WORD>(kindFlags & kViewKindMask);
}

// The kinds in the order of the document's view-name counters.
inline constexpr WORD kCountedViewKinds[7] = {kViewForm,  kViewReport,    kViewMailingLabels, kViewFormLetter,
                                              kViewChart, kViewWorksheet, kViewCrosstab};
// The counter of a view kind (0 to 6), -1 for a kind no counter names (a damaged file's).
inline int ViewKindCounter(WORD kind) {
  for (int i = 0; i < 7; ++i)
    if (kCountedViewKinds[i] == kind) return i;
  return -1;
}

// The panel kinds, where an object sits: the page header and footer, the title page's header and
// footer, the body (the page inside its margins), one record line of a layout and a whole repeating
// panel; any other value is a band id (IsBandId).
inline constexpr WORD kPlacementPageHeader = 1;
inline constexpr WORD kPlacementPageFooter = 2;
inline constexpr WORD kPlacementTitleHeader = 3;
inline constexpr WORD kPlacementTitleFooter = 4;
inline constexpr WORD kPlacementBody = 5;
inline constexpr WORD kPlacementRepeatedBody = 16;
inline constexpr WORD kPlacementRepeatingPanel = 17;

inline constexpr WORD kViewPageSlots = 5;
inline constexpr WORD kMaxBands = 8;
// The repeating panels one layout holds.
inline constexpr WORD kMaxLayoutChildren = 10;
// A view divided into columns holds the starts of at most this many more than one.
inline constexpr WORD kMaxViewColumns = 9;
inline constexpr WORD kViewNameSize = 80;
inline constexpr WORD kMenuBarNameSize = 40;
// Object entry arrays grow this many entries at a time.
inline constexpr WORD kObjectEntryGrowth = 9;
// Pages of at most this many objects whose tab positions are at most this rebuild their tab chain
// without a comparison sort.
inline constexpr WORD kTabChainBuffer = 256;

// --- Object messages: datamgr/documents/objectmessages.h ------------------------------------------

struct ViewObjectEntry;
struct Grid;
// The handler of an object kind: (object, message, flags, parameter).
using ObjectHandler = LRESULT (*)(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter);

// Registers (or with null removes) the handler of an object kind; answers the previous one.
ObjectHandler RegisterObjectKind(WORD kind, ObjectHandler handler);
ObjectHandler GetObjectHandler(WORD kind);

// The face mapping of message 55: each of the count stored face indexes becomes its new index.
struct FaceMapping {
  WORD count;
  const WORD* stored;
  const WORD* mapped;
  // The new index of a stored one; an index the table does not list stays as it is.
  WORD Map(WORD face) const {
    for (WORD i = 0; i < count; ++i)
      if (stored[i] == face) return mapped[i];
    return face;
  }
};

// The usage array of message 56: an object marks each face it uses.
struct FaceUsage {
  BYTE* used;
  WORD count;
  void Mark(WORD face) {
    if (face < count) used[face] = 1;
  }
};

// --- Records --------------------------------------------------------------------------------------------

struct LongRect {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
struct LongSize {
  LONG cx;
  LONG cy;
};

// A font specification: its size, its face index into the program font table and its flags.
struct FontSpec {
  DWORD size;
  WORD face;
  WORD flags;
};
// The 28 bytes of drawing attributes: four colours, line width and style, and a font.
struct DrawAttributes {
  DWORD lineColour;
  DWORD fillColour;
  DWORD textColour;
  DWORD shadowColour;
  WORD lineWidth;
  WORD lineStyle;
  FontSpec font;
};
inline constexpr DWORD kDrawAttributesSize = 28;
// The 28 bytes as stored: the colours, the line width and style, the font size, face and flags.
ArchiveStream* StreamWriteDrawAttributes(ArchiveStream* stream, const DrawAttributes& attributes);
DocumentInput* StreamReadDrawAttributes(DrawAttributes* attributes, DocumentInput* input);

// --- Band layouts and panels -------------------------------------------------------------------------

// A panel's drawing attributes: the leading 20 bytes of DrawAttributes, without the font.
struct PanelAttributes {
  DWORD lineColour;
  DWORD fillColour;
  DWORD textColour;
  DWORD shadowColour;
  WORD lineWidth;  // view units: kOnePointLine is one point
  WORD lineStyle;  // 0 solid
};
inline constexpr DWORD kPanelAttributesSize = 20;
static_assert(sizeof(PanelAttributes) == kPanelAttributesSize);
// A colour that is none: nothing is drawn in it.
inline constexpr DWORD kNoColour = 0xFF000000;
inline constexpr WORD kOnePointLine = 320;
// A panel that follows no named style.
inline constexpr LONG kNoNamedStyle = -1;

inline PanelAttributes PanelAttributesOf(const DrawAttributes& a) {
  return PanelAttributes{a.lineColour, a.fillColour, a.textColour, a.shadowColour, a.lineWidth, a.lineStyle};
}
// The 20 bytes as stored: the colours, the line width and style.
ArchiveStream* StreamWritePanelAttributes(ArchiveStream* stream, const PanelAttributes& attributes);

// The sides of a panel: which of its frame's sides are drawn (border sides), and which of its edges
// the design code sizes it by (edge masks).
inline constexpr WORD kPanelSideTop = 0x0001;
inline constexpr WORD kPanelSideBottom = 0x0002;
inline constexpr WORD kPanelSideLeft = 0x0004;
inline constexpr WORD kPanelSideRight = 0x0008;
inline constexpr WORD kPanelAllSides = 0x000F;

// The attributes of a page-area panel as the view block stores them: its drawing attributes and
// its border sides.
struct BandHeader {
  PanelAttributes attributes;
  WORD borderSides;
};

// Summary flags of a band: what it summarises, whether it leads or trails its records, on which side
// of the record line it lies and whether it may grow. The low three bits give what the band breaks
// on; a band that breaks on a field has that field's id as its group value, one every N records has
// N in the group value's low word.
inline constexpr WORD kBandBreakMask = 0x0007;
inline constexpr WORD kBandEveryN = 0x0001;
inline constexpr WORD kBandBreaksOnField = 0x0002;
inline constexpr WORD kBandAllRecords = 0x0004;
inline constexpr WORD kBandPageBreakAfter = 0x0010;
inline constexpr WORD kBandTrailing = 0x0040;
inline constexpr WORD kBandAbove = 0x0100;
inline constexpr WORD kBandBelow = 0x0200;
inline constexpr WORD kBandRight = 0x0400;
inline constexpr WORD kBandLeft = 0x0800;
// The side nibble: above, below, right and left order the bands in that order.
inline constexpr WORD kBandSideMask = 0x0F00;
inline constexpr WORD kBandSideShift = 8;
inline constexpr WORD kBandMayGrow = 0x1000;
// When printing, the band's boundaries may also widen to what its objects need.
inline constexpr WORD kBandMayExpand = 0x2000;
// A grand summary trailing below the record line: what the summary dialog makes a new band.
inline constexpr WORD kBandNewSummary = kBandAllRecords | kBandTrailing | kBandBelow;

inline WORD BandSide(WORD summaryFlags) {
  return static_cast<WORD>((summaryFlags & kBandSideMask) >> kBandSideShift);
}
// Above or below the record line: the band's size is a height, else a width.
inline bool IsHorizontalBand(WORD summaryFlags) {
  return (summaryFlags & (kBandAbove | kBandBelow)) != 0;
}
inline bool IsVerticalBand(WORD summaryFlags) {
  return (summaryFlags & (kBandLeft | kBandRight)) != 0;
}

// Band ids: every one has this bit, which tells a band from the other panel kinds. A layout issues
// them from 257 up; the layout's last band id starts below them.
inline constexpr WORD kBandIdBit = 0x0100;
inline constexpr WORD kBandIdsIssuedNone = 256;
inline constexpr WORD kFirstBandId = 257;
inline constexpr WORD kLastBandId = 511;
inline bool IsBandId(WORD kind) {
  return (kind & kBandIdBit) != 0;
}

// How the summaries see a band (datamgr/records/summaryview.h names it LayoutBand): its id, its
// flags, its break field id or value, and a part record whose byte 6 bit 0x40 marks a trailing band.
// The view windows fill it as they hand the band to the summaries.
struct BandSummaryView {
  WORD id;
  WORD flags;
  DWORD breakKey;
  const BYTE* partRecord;
};

// A band of a layout: one summary panel above, below, left or right of the record line.
struct BandEntry {
  WORD bandId;
  DWORD size;  // the height of a band above or below, the width of one at the left or right
  WORD summaryFlags;
  DWORD groupValue;
  PanelAttributes attributes;
  WORD borderSides;  // stored from revision 67
  // Not stored.
  LONG namedStyle;
  mutable BandSummaryView summary;
};
// The bytes a band takes in the file.
inline constexpr DWORD kBandEntrySize = 34;

// A band with no named style; the callers fill the rest.
inline BandEntry ConstructBandEntry() {
  BandEntry band{};
  band.namedStyle = kNoNamedStyle;
  return band;
}

// Layout flags of a band layout.
inline constexpr BYTE kLayoutMain = 0x01;
inline constexpr BYTE kLayoutBreakRecords = 0x04;   // a record may break across pages
inline constexpr BYTE kLayoutFixedLines = 0x08;     // a repeating panel of a fixed number of lines
inline constexpr BYTE kLayoutAlternateFill = 0x10;  // every second line is drawn without fill
inline constexpr BYTE kLayoutLineMayGrow = 0x20;
inline constexpr BYTE kLayoutColumns = 0x40;  // the layout's objects form columns

// The repeating part of a view: the main layout repeats once per record, a child layout (a
// repeating panel inside it) the related records. The members up to the border sides are stored,
// in this order (the reader copies them whole).
struct BandLayout {
  WORD tableId;    // of the records the layout repeats; 0xAAAA none
  BYTE lineCount;  // the lines a repeating panel shows
  BYTE layoutFlags;
  LongRect rect;  // a repeating panel's spans all its lines
  PanelAttributes attributes;
  WORD bandCount;
  WORD lastBandId;
  WORD borderSides;  // stored from revision 66
  // Not stored.
  LONG namedStyle;
  BandEntry bands[kMaxBands];  // in band order: above, below, right, left
  HGLOBAL extra;               // the layout's attached data, null none
  DWORD extraLength;
  WORD childCount;
  BandLayout** children;  // childCount pointers, a default-pool block (AllocZeroMemory)
  BandLayout* parent;
  // Not stored: nonzero when the layout lies in its view's blocks (FreeBandLayoutTree leaves its
  // room to the view). One made on its own is a default-pool block and has it 0.
  BYTE inViewBlock;
};

// A panel of a view: its kind and the layout it belongs to (null for the page panels 1 to 5).
struct PanelPlacement {
  WORD kind;
  BandLayout* layout;
};

// One panel of a view's panel table: where it lies, the edges the design code sizes it by, its kind
// and its layout (null for a page panel).
struct PanelEntry {
  LongRect rect;
  WORD edgeMask;
  WORD kind;
  BandLayout* layout;
};
// A view's panel table starts with room for this many panels and grows as the view needs.
inline constexpr WORD kPanelTableFirstRoom = 35;
inline constexpr size_t kPanelTableFirstBytes = sizeof(PanelEntry) * kPanelTableFirstRoom;

// Where an object sits: its panel kind and the band layout of its panel (by its 1-based position
// in the view's layout tree, parent before children; 0 for page areas).
struct ObjectPlacement {
  WORD kind;
  WORD layoutIndex;
  BandLayout* layout;  // resolved once the layouts are read
};
// What kObjectPlaceInPanel takes with kObjectPlaceAtRectFlag: the rectangle to place the object by
// (absolute view units) and the placement it fills.
struct ObjectPlaceRequest {
  LongRect rect;
  ObjectPlacement placement;
};

// The drawing chain of a page runs from its head, the front-most object, to its tail, the back-most:
// painting, bounds and writing walk from the tail along the previous links (back to front, the
// stored order), enumeration and hit tests from the head along the next links.
struct ViewObjectEntry {
  ObjectHandler handler;
  WORD previous;  // 1-based index of the object in front of it, 0 at the head
  BYTE selected;
  BYTE unused;
  WORD next;  // the object behind it, 0 at the tail
  ObjectPlacement placement;
  WORD kind;
  WORD tabPosition;   // 1-based place in the tab order, 0 none
  SHORT previousTab;  // -1 unchained
  WORD nextTab;       // tab chain, 0 ends it
  void* data;         // the object kind's own record, owned by its handler
  // What every object holds besides its kind's record: plain values, nothing to free.
  LongRect rect;  // against the origin of its panel
  DrawAttributes attributes;
  WORD flagWord;    // kObjectNonPrintingBit and the print-layout bits; the low 12 bits are the kind's
  DWORD flagLong;   // kObjectShowInPreviewBit; the others are the kind's
  WORD macros[3];   // the macro numbers (1-based, 0 none) run on tab into, tab out of, data change
  LONG namedStyle;  // the document's named style it follows, -1 none
  // Not stored: nonzero for an object made from a grid's column for the grid's print layout.
  WORD gridMark;
};
// The flag word's bits every kind shares: hidden in the printed output, and the print-layout flags
// (slides left, slides up, grows).
inline constexpr WORD kObjectNonPrintingBit = 0x8000;
inline constexpr WORD kObjectSlidesLeftBit = 0x4000;
inline constexpr WORD kObjectSlidesUpBit = 0x2000;
inline constexpr WORD kObjectGrowsBit = 0x1000;
inline constexpr WORD kObjectKindFlagBits = 0x0FFF;
// A non-printing object shown in print preview all the same.
inline constexpr DWORD kObjectShowInPreviewBit = 0x80000000;
// The events an object's macros run on.
enum ObjectMacroEvent : WORD { kMacroOnTabInto = 0, kMacroOnTabOutOf = 1, kMacroOnDataChange = 2 };

// One design page: its entries (1-based indexes) with the drawing and tab chains.
struct ViewObjectTable {
  ViewObjectEntry* entries;  // capacity entries, index i at entries[i - 1]
  WORD capacity;
  WORD count;     // entries in use (the next free index is count + 1)
  WORD drawHead;  // the front-most object, 0 none
  WORD drawTail;  // the back-most
  WORD freeCount;
  WORD nextFree;  // not stored: the lowest index that may be free, 0 from the first
  WORD tabHead;
  WORD tabTail;
  BYTE entriesInViewBlock;  // nonzero: entries lie in the view's blocks, never freed alone
  BYTE tabChainBuilt;       // nonzero: the reader built the tab chain as it read the page
};

// A block of object data (NewViewObjectData): this head, then room handed out in order (the newest
// block's next room is its view's roomFree).
struct ViewDataBlock {
  ViewDataBlock* next;
  BYTE* end;
};
inline constexpr size_t kViewDataAlignment = alignof(std::max_align_t);

struct ViewRecord {
  DWORD headerLong;
  char name[kViewNameSize];
  BYTE options[10];
  WORD oldWords[2];  // files before revision 28: the screen resolution they were made on
  WORD printerResolution[2];
  // Physical page; the page inset by the larger unprintable margin each way (the body, also the area
  // the mailing-label layout fills); what the printer prints.
  LongRect pageRect;
  LongRect bodyRect;
  LongRect printableRect;
  LongSize pagePitch;  // between pages across and down
  LongSize labelCell;  // one label or column cell
  // Page header, page footer, title-page header and title-page footer.
  LongRect pageAreas[4];
  WORD columnCount;   // n for a view of n + 1 columns (labels across); 0 one column
  LONG labelGaps[2];  // horizontal, vertical
  LONG columnStarts[10];
  WORD kindFlags;
  WORD secondFlags;  // kViewHidesMargins, kViewDrawnByGrid
  WORD reservedFlags;
  WORD pageCount;
  WORD switchToMacro;    // macro number + 1 run when the view is switched to, 0 none
  WORD switchAwayMacro;  // and when it is left
  // The object defaults: the attributes new objects take, the label font, the border, label position,
  // check-box, picture, field-type and read-only defaults, and the design grid word.
  DrawAttributes defaults;
  FontSpec labelFont;
  WORD defaultWords[6];
  WORD designGridWord;        // low 12 bits divisions per unit (0 none); kDesignGridInches
  BandHeader bandHeaders[4];  // the three page-area layouts, then the main one
  HGLOBAL printerSetup;       // a device-mode record as stored, null none
  DWORD printerSetupSize;
  char menuBarName[kMenuBarNameSize];

  // Working state, not stored.
  ViewObjectTable* pages;  // pageCount tables
  WORD currentPage;        // 1-based
  BandLayout* mainLayout;
  BandLayout* pageAreaLayouts[3];
  PanelEntry* panelTable;  // room for panelCapacity entries (RebuildPanelTable)
  WORD panelCapacity;
  WORD panelCount;
  WORD currentPanel;         // 1-based, the highlighted panel; 0 none
  LONG currentPanelOriginX;  // the origin of the highlighted panel's instance
  LONG currentPanelOriginY;
  WORD selectionCount;  // the objects of the current page whose selected word is nonzero
  WORD openFlag;        // 1 once the record is made or read
  // A view wider than its paper prints each page on this many more sheets across (0: one sheet); not
  // stored of its own, a read view takes it from its page areas (ExtraPagesAcrossOf).
  WORD extraPagesAcross;
  WORD repairs;  // kViewRepaired...: what the reader found past the record's room
  LPCSTR documentPath;
  int pixelsX;
  int pixelsY;
  DrawAttributes working;  // the working copy of the default attributes
  DocumentData* document;
  ViewDataBlock* objectData;  // the blocks NewViewObjectData hands out from, newest first
  BYTE* roomFree;             // the newest block's next room and its end (both null without one)
  BYTE* roomEnd;
  WORD inViewBlock;  // kViewPagesInBlock, kViewPanelTableInBlock
  // The grid or chart that draws a worksheet, crosstab or chart view: the window side's, which frees
  // it with the view (null none).
  Grid* gridObject;
};
// A form or a form letter (the kinds with the form bit): in browse one record fills the main
// layout's record line, where the other kinds repeat it record after record.
inline bool IsFormView(const ViewRecord* view) {
  return view != nullptr && (view->kindFlags & kViewForm) != 0;
}
// The pieces of a view record that lie in its blocks, and whether its first block lies in its
// handle (NewViewRecord).
inline constexpr WORD kViewPagesInBlock = 0x0001;
inline constexpr WORD kViewPanelTableInBlock = 0x0002;
inline constexpr WORD kViewFirstBlockInHandle = 0x0004;
// What the reader of a view clamped to the record's room (ViewRecord::repairs): more than kMaxBands
// bands in a layout, more than kMaxViewColumns columns, more than kViewPageSlots pages.
inline constexpr WORD kViewRepairedBands = 0x0001;
inline constexpr WORD kViewRepairedColumns = 0x0002;
inline constexpr WORD kViewRepairedPages = 0x0004;
// The room a read view's first block keeps for its entries and objects beyond its own pieces: a
// page of a few dozen small objects.
inline constexpr size_t kViewReadObjectRoom = 2048;
// The most of the first block's room NewViewRecord zeroes with the record.
inline constexpr size_t kViewFirstRoomZeroable = 2048;

namespace viewrecord_internal {
// The room from the view's newest block when it holds it, else null (nothing taken). The room's
// end is compared with the block's, and is then the next free room; pointers are far below where
// the sum could wrap.
inline BYTE* TakeRoomInNewestBlock(ViewRecord* view, size_t size) {
  if (!view || !size || size > 4096) return nullptr;
  const size_t rounded = (size + kViewDataAlignment - 1) & ~(kViewDataAlignment - 1);
  const std::uintptr_t data = reinterpret_cast<std::uintptr_t>(view->roomFree);
  const std::uintptr_t end = data + rounded;
  if (end > reinterpret_cast<std::uintptr_t>(view->roomEnd)) return nullptr;
  // A view without a block has both ends null, which holds no room: room taken is never null, and
  // a caller's test for null folds away.
  if (data == 0) __builtin_unreachable();
  view->roomFree = reinterpret_cast<BYTE*>(end);
  return reinterpret_cast<BYTE*>(data);
}
}  // namespace viewrecord_internal

// --- Handles and walks -----------------------------------------------------------------------------------

// A new zero-filled view record in moveable global memory, its first block behind it in the same
// handle (so the handle is never reallocated: the record's pieces point into it); null without
// memory.
HANDLE NewViewRecord();
// The same, the record locked once for the caller (who unlocks it) and answered in locked; null
// (and locked null) without memory. The first zeroedRoom bytes of the first block's room (at most
// kViewFirstRoomZeroable) come zeroed with the record, in the same fill: for a reader whose first
// pieces are zeroed ones (it takes them with TakeViewRoom while the block's room starts there).
HANDLE NewViewRecord(ViewRecord** locked, size_t zeroedRoom = 0);
inline ViewRecord* LockViewRecord(HANDLE view) {
  return view ? static_cast<ViewRecord*>(GlobalLock(view)) : nullptr;
}
inline void UnlockViewRecord(HANDLE view) {
  if (view) GlobalUnlock(view);
}
// Frees the view: every object is sent kObjectDestroy, then the pages, layouts, printer setup,
// working table and object data go with the block.
void FreeViewRecordData(HANDLE view);

// TakeViewRoom's way when the view's newest block cannot serve: a new block, or null.
void* TakeViewRoomFromNewBlock(ViewRecord* view, size_t size);
// Room of the view's blocks as NewViewObjectData hands it out, but not zeroed: for a piece whose
// every byte its maker writes.
inline void* TakeViewRoom(ViewRecord* view, size_t size) {
  if (BYTE* data = viewrecord_internal::TakeRoomInNewestBlock(view, size)) return data;
  return TakeViewRoomFromNewBlock(view, size);
}
// Zeroed room of the view's blocks for a piece of the view itself (its working table, pages, a
// layout). Out of line: for pieces of hundreds of bytes the library's fill is faster than the
// string store an inline one becomes.
void* NewViewPiece(ViewRecord* view, size_t size);
// ReserveViewRoom's way when the view's newest block has too little room: a new block, or false.
bool ReserveViewRoomInNewBlock(ViewRecord* view, size_t bytes);
// The view's newest block made able to hand out bytes more at once (a new block when it cannot),
// so that pieces read together share one allocation; false without memory.
inline bool ReserveViewRoom(ViewRecord* view, size_t bytes) {
  if (view && bytes && bytes <= 4096) {
    const size_t rounded = (bytes + kViewDataAlignment - 1) & ~(kViewDataAlignment - 1);
    if (static_cast<size_t>(view->roomEnd - view->roomFree) >= rounded) return true;
  }
  return ReserveViewRoomInNewBlock(view, bytes);
}
// Zeroed room for an object's own record that lives as long as its view, for object kinds to take
// instead of the general heap: a view's objects are read by the hundred, and one block of the view
// serves many of them. The room is aligned for any record and is freed with the view, after every
// object was sent kObjectDestroy (so a handler may still read its data then); it is never freed
// alone. Data that is replaced while the view lives, or that must outlive it or go to another view,
// comes from the general heap. Null without memory or without a view.
inline void* NewViewObjectData(ViewRecord* view, size_t size) {
  // Each way fills its own room: room from the newest block needs no test for null.
  if (BYTE* data = viewrecord_internal::TakeRoomInNewestBlock(view, size)) {
    std::memset(data, 0, size);
    return data;
  }
  void* data = TakeViewRoomFromNewBlock(view, size);
  if (data) std::memset(data, 0, size);
  return data;
}

namespace viewrecord_internal {
// Set through CurrentViewScope or by the view windows (SetCurrentViewRecord); read inline, as objects
// ask for it as they are read.
extern ViewRecord* g_currentView;
}  // namespace viewrecord_internal
// The view the document's code works on (the view reader and writer set it for their time); falls
// back to the view windows' current view.
inline ViewRecord* CurrentViewRecord() {
  return viewrecord_internal::g_currentView;
}
// The view windows' current view record (null: none); answers the previous one.
inline ViewRecord* SetCurrentViewRecord(ViewRecord* view) {
  ViewRecord* previous = viewrecord_internal::g_currentView;
  viewrecord_internal::g_currentView = view;
  return previous;
}
// An object that keeps a view record of its own and makes it current for a while (the view windows'
// EnterOwnViewRecord): the record, and what it stood in for while it is current.
struct OwnViewRecord {
  HANDLE view;  // the object's own view record
  ViewRecord* locked;
  WORD nesting;
  ViewRecord* savedRecord;
  HANDLE savedView;
  WORD savedMode;
  WORD savedDisplayFlags;
};
class CurrentViewScope {
 public:
  explicit CurrentViewScope(ViewRecord* view) : m_previous(viewrecord_internal::g_currentView) {
    viewrecord_internal::g_currentView = view;
  }
  ~CurrentViewScope() { viewrecord_internal::g_currentView = m_previous; }
  CurrentViewScope(const CurrentViewScope&) = delete;
  CurrentViewScope& operator=(const CurrentViewScope&) = delete;

 private:
  ViewRecord* m_previous;
};

// Sends a message to an object through its handler; 0 when it has none.
inline LRESULT SendObjectMessage(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  return object && object->handler ? object->handler(object, message, flags, parameter) : 0;
}
// Calls visit for every object of every page of every view of the document, in view, page and
// drawing order, each view current for its objects; stops when visit answers false.
using ViewObjectVisitor = bool (*)(ViewRecord* view, ViewObjectEntry* object, void* context);
void ForEachViewObject(DocumentData* document, ViewObjectVisitor visit, void* context);

// Rebuilds the page's tab chain: the unchained object with the smallest nonzero position is
// appended repeatedly (ties to the earlier in drawing order); position 0 stays out.
void RebuildTabChain(ViewObjectTable* page);

// The tab positions of a page's objects as its reader adds them, from index 1 one after another
// and each at the end of the drawing chain: the page's tab chain is then built from them without
// another walk of its entries. Positions are masked into the holders, so that a stray one stays in
// bounds; the holders are cleared in whole pieces, past the mask and the one after it.
class TabPositionHolders {
 public:
  static constexpr DWORD kMask = 511;
  static_assert(kMask > kTabChainBuffer && (kMask & (kMask + 1)) == 0);

  // Ready for a page that is to hold count objects: the holders their positions can take are clear.
  explicit TabPositionHolders(DWORD count);
  // The object of the index (the next one added) holds its position.
  void Hold(DWORD index, DWORD position) {
    m_positions |= position;
    m_holder[position & kMask] = static_cast<WORD>(index);
  }
  // Builds the chain of the page, whose objects from index 1 were each held once in index order and
  // drawn in that order; a page whose positions do not fall as a document holds them, or that
  // holds other objects, goes the general way.
  void BuildTabChain(ViewObjectTable* page);
  // The links of such a page alone: false, and the page to be built the general way, for any
  // other.
  bool Link(ViewObjectTable* page);

 private:
  static constexpr DWORD kInPiece = 32 / sizeof(WORD);
  static constexpr DWORD kRoom = (kMask + 2 + kInPiece - 1) / kInPiece * kInPiece;
  DWORD m_count;
  // The positions' bits together stay within those of the count on a page as a document holds it:
  // only the holders up to the one after those bits are cleared.
  DWORD m_within;
  DWORD m_positions = 0;
  WORD m_holder[kRoom];
};
// Appends the object (1-based index) to the end of the page's tab chain.
void AppendObjectToTabChain(ViewObjectTable* page, WORD index);
// The entry array grown by kObjectEntryGrowth (LinkNewViewObject's way when it is full); false when the
// page holds all it can or without memory.
bool GrowViewObjects(ViewObjectTable* page);
// A new entry at the head of the drawing chain, in front of every other (the array growing by
// kObjectEntryGrowth); its index, 0 without memory.
inline WORD LinkNewViewObject(ViewObjectTable* page) {
  if (page->count == page->capacity && !GrowViewObjects(page)) return 0;
  const WORD index = ++page->count;
  ViewObjectEntry& entry = page->entries[index - 1];
  entry = ViewObjectEntry{};
  entry.previousTab = -1;
  if (page->drawHead)
    page->entries[page->drawHead - 1].previous = index;
  else
    page->drawTail = index;
  entry.next = page->drawHead;
  page->drawHead = index;
  return index;
}
// Room for count more entries at once, as a reader that knows how many come asks for it (past
// them the array grows by kObjectEntryGrowth again); false without memory.
bool ReserveViewObjects(ViewObjectTable* page, WORD count);
// The same for a page of the view that has no entries yet: the array lies in the view's blocks.
// Inline, as a reader asks it once a page.
inline bool ReserveViewObjects(ViewRecord* view, ViewObjectTable* page, WORD count) {
  if (!view || page->entries || !count) return ReserveViewObjects(page, count);
  // Entries are written whole as they are added: no zero fill.
  auto* entries = static_cast<ViewObjectEntry*>(TakeViewRoom(view, sizeof(ViewObjectEntry) * size_t{count}));
  if (!entries) return false;
  page->entries = entries;
  page->capacity = count;
  page->entriesInViewBlock = 1;
  return true;
}

// A page's object table made for capacity entries (0: the default 10), the entry 0 of the stored
// form counted, so that it holds one object less: 1, or 0 without memory (the table is then left
// without entries, and code that walks it finds no objects).
inline constexpr WORD kDefaultObjectTableCapacity = 10;
int AllocObjectTable(ViewObjectTable* page, WORD capacity);
// Sends every object of the table the free message, from the head of the drawing chain, and frees
// the entries; the table is left empty.
void FreeObjectTable(ViewObjectTable* page);
// Makes design page (1-based) of the view the one its object code works on, its table made when the
// page has none yet: 1, or 0 for a page the view does not have or without memory.
int SelectViewObjectList(ViewRecord* view, WORD page);

// Frees a layout with its children and unlinks it from its parent; a layout in its view's
// blocks leaves its room to the view.
void FreeBandLayoutTree(BandLayout* layout);
// Gives a panel's layout the compiled sort list (null: none), which it then owns; the sort it had is
// freed.
void SetBandLayoutSort(BandLayout* layout, ExprList* sort);

// The most sheets across beyond the first a read view is taken to have: page areas reaching further
// are damaged, and the view is one sheet wide.
inline constexpr long long kMostExtraPagesAcross = 99;
// The sheets across a view takes beyond its first, as its page areas show: each widens them by the
// body's width past the body's right edge. Any stored values give an answer.
inline WORD ExtraPagesAcrossOf(const ViewRecord& v) {
  const long long width = static_cast<long long>(v.bodyRect.right) - v.bodyRect.left;
  const long long past = static_cast<long long>(v.pageAreas[0].right) - v.bodyRect.right;
  if (width <= 0 || past <= 0) return 0;
  const long long sheets = (past + width / 2) / width;
  return sheets <= kMostExtraPagesAcross ? static_cast<WORD>(sheets) : WORD{0};
}
