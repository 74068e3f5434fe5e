/*
 * Answers and carries out the property panel's requests for a whole view, for the grid of a
 * worksheet or crosstab and for a selected panel of a view. A request arrives as a PropQuery; the
 * getter or setter picks the live record, reads or changes it, and writes the answer back into the
 * query. Getters of a view kind add their own few properties and leave the rest to the common
 * getter, and the setters follow the same pattern. Asking for the page-set key also renews or
 * clears the shared selection snapshot that later look queries read, so the key has to be asked
 * first. Redrawing and relayout go through the installed host routines.
 */
#include "resource/styles/viewproperties.h"

#include <cstring>
#include <string>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/records/viewstate.h"
#include "kernel.h"
#include "resource/finds/sortdialog.h"
#include "resource/framework/combohelpers.h"
#include "resource/framework/lists_ids.h"
#include "resource/macros/dialogcatalogue_macro.h"
#include "resource/macros/macrorun.h"
#include "resource/styles/fieldproperties.h"
#include "resource/styles/objectproperties.h"
#include "resource/styles/proppanel.h"
#include "resource/styles/proppanel_ids.h"
#include "resource/styles/proppanelslots.h"
#include "resource/styles/propselection.h"
#include "resource/styles/selectionsnapshot.h"
#include "resource/styles/textproperties.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"

namespace {

// The routines the program installs for work outside the properties. A member may be null, so
// calls go through Call or test the pointer first.
ViewPropertyHost g_host;

void Call(void (*routine)()) {
  if (routine) routine();
}

int Answer(PropQuery* query, LONG value, WORD status = kQueryAnswered) {
  return AnswerPropertyValue(query, value, status);
}

int AnswerBit(PropQuery* query, DWORD word, DWORD bit) {
  return Answer(query, (word & bit) ? 1 : 0);
}

// The result is cast back to the type of the word, because the arithmetic is done in 32 bits while
// many of the flag words have 16.
template <typename Word>
void PutBit(Word* word, DWORD bit, bool on) {
  *word = static_cast<Word>(on ? (*word | bit) : (*word & ~bit));
}

// The view the panel shows: the current one, which the link checked is the tracked one.
ViewRecord* View() {
  return CurrentViewRecord();
}

DocumentData* DocumentOf(const ViewRecord* view) {
  // The view's own document is preferred, then that of the tracked view state, then the current
  // one. The result can still be null.
  if (view && view->document) return view->document;
  const PropPanelSelection& tracked = TrackedPropSelection();
  if (tracked.viewState && tracked.viewState->document) return tracked.viewState->document;
  return GetCurrentDocumentData();
}

bool DocumentHasMacros(const ViewRecord* view) {
  const DocumentData* document = DocumentOf(view);
  return document && document->macros && document->macros->Count() > 0;
}

// The view state's flag that keeps a change from redisplaying the view at once.
bool RedisplayHeldBack() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->displayFlags & kViewNoDataInDesign);
}

HWND HiddenList(PanelHiddenList which) {
  // Null while the panel has no data; callers then answer not applicable or leave the property
  // unchanged.
  const PropPanelData* data = GetPropPanelData();
  return data ? data->lists[which] : nullptr;
}

// A colour is a real one when its high word is a palette flag, not the mark of none.
bool IsRealColour(COLORREF colour) {
  // For example 0x02FFFFFF has the high word 0x02FF and is real, while 0x04000000 has 0x0400 and
  // is not.
  return HIWORD(colour) < 0x400;
}

// Finds the first table entry that is not narrower than the width, so a width between two entries
// shows as the wider one. -1 means that the width exceeds the whole table.
LONG WidthIndexAtLeast(WORD width) {
  for (int i = 0; i < kLineWidthEntries; ++i)
    if (kLineWidths[i] >= width) return i;
  return -1;
}

// ---- The selected panel ----

struct SelectedPanel {
  // Zero means that no panel is selected. The pointers below lead into the view's own records, so
  // a write through them changes the panel at once; attributes and sides are either both set or
  // both null.
  WORD kind = 0;
  BandLayout* layout = nullptr;
  BandEntry* band = nullptr;  // a summary panel's entry
  PanelAttributes* attributes = nullptr;
  WORD* sides = nullptr;
};

SelectedPanel FindSelectedPanel() {
  SelectedPanel panel;
  ViewRecord* view = View();
  // currentPanel counts from one, with 0 for none, so both ends are checked before it is used as
  // an index less one.
  if (!view || !view->panelTable || view->currentPanel < 1 || view->currentPanel > view->panelCount)
    return panel;
  const PanelEntry& entry = view->panelTable[view->currentPanel - 1];
  panel.kind = entry.kind;
  panel.layout = entry.layout;
  if (IsBandId(entry.kind)) {
    // The count kept in the layout is also limited by kMaxBands, the size the loop accepts for the
    // array. A summary whose id is not found keeps its kind but has no band, attributes or sides.
    for (WORD i = 0; entry.layout && i < entry.layout->bandCount && i < kMaxBands; ++i)
      if (entry.layout->bands[i].bandId == entry.kind) panel.band = &entry.layout->bands[i];
    if (panel.band) {
      panel.attributes = &panel.band->attributes;
      panel.sides = &panel.band->borderSides;
    }
  } else if (entry.kind >= kPlacementPageHeader && entry.kind <= kPlacementTitleFooter) {
    // The page areas index the view's header array by their kind less one, so the order of the
    // placement values is tied to the order of that array.
    BandHeader& header = view->bandHeaders[entry.kind - 1];
    panel.attributes = &header.attributes;
    panel.sides = &header.borderSides;
  } else if (entry.layout &&
             (entry.kind == kPlacementRepeatedBody || entry.kind == kPlacementRepeatingPanel)) {
    panel.attributes = &entry.layout->attributes;
    panel.sides = &entry.layout->borderSides;
  }
  return panel;
}

// The named style a panel keeps: a summary band's, a repeating panel's or the record line's layout's;
// a page area keeps none.
LONG* StoredPanelStyle(const SelectedPanel& panel) {
  if (panel.band) return &panel.band->namedStyle;
  if (panel.layout && (panel.kind == kPlacementRepeatedBody || panel.kind == kPlacementRepeatingPanel))
    return &panel.layout->namedStyle;
  return nullptr;
}

// The panel takes on the style's colours, line and sides, then keeps the style where it can.
void GivePanelStyle(LONG styleId, LONG* stored, PanelAttributes* attributes, WORD* sides) {
  // The host is given the style the panel had as well as the new one, so the stored id may be
  // replaced only after this call.
  if (g_host.applyPanelStyle && attributes && sides)
    g_host.applyPanelStyle(styleId, stored ? *stored : kNoNamedStyle, attributes, sides);
  if (stored) *stored = styleId;
}

bool HasTable(const BandLayout* layout) {
  // A layout has two ways of saying that it has no table: 0 and kViewNoMainTable.
  return layout && layout->tableId != 0 && layout->tableId != kViewNoMainTable;
}

// The panel's attributes in the snapshot, agreed in every member, as the object getters read them.
void SnapshotPanel(const SelectedPanel& panel) {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  // The snapshot is shared with the object getters. It is emptied first, so that a panel without
  // attributes leaves nothing of the previous selection behind, and nothing in it agrees.
  s = SelectionSnapshot{};
  if (!panel.attributes) return;
  const PanelAttributes& a = *panel.attributes;
  s.attributes.lineColour = a.lineColour;
  s.attributes.fillColour = a.fillColour;
  s.attributes.textColour = a.textColour;
  s.attributes.shadowColour = a.shadowColour;
  s.attributes.lineWidth = a.lineWidth;
  s.attributes.lineStyle = a.lineStyle;
  // A single panel cannot differ from itself, so the members are marked as agreeing and the
  // getters give plain values, not mixed ones.
  s.agreement = DrawAttributes{1, 1, 1, 1, 1, 1, FontSpec{1, 1, 1}};
  s.borders = panel.sides ? static_cast<WORD>(*panel.sides & kPanelAllSides) : WORD{0};
  s.borderMask = kPanelAllSides;
  s.namedStyle = panel.band     ? panel.band->namedStyle
                 : panel.layout ? panel.layout->namedStyle
                                : kNoNamedStyle;
}

LONG PanelPageSetKey(const SelectedPanel& panel) {
  if (!panel.kind) return kPageSetNoPanel;
  if (IsBandId(panel.kind)) return kPageSetSummaryPanel;
  // A repeated body or repeating panel gets the repeating pages only when its layout has a table;
  // otherwise it is shown like a plain panel.
  if (panel.kind == kPlacementRepeatedBody || panel.kind == kPlacementRepeatingPanel)
    return HasTable(panel.layout) ? kPageSetRepeatingPanel : kPageSetPanel;
  if (panel.kind == kPlacementBody) return kPageSetNoPanel;
  return kPageSetPanel;
}

// The alignment choice of a band (0 left, 1 above or below, 2 right) made its side bits.
WORD BandSideFor(LONG alignment, bool trailing) {
  // Choice 1 depends on where the summary stands: a leading summary gets the side above, a
  // trailing one the side below. Any number other than 0 and 2 is taken as 1.
  if (alignment == 0) return kBandLeft;
  if (alignment == 2) return kBandRight;
  return trailing ? kBandBelow : kBandAbove;
}

LONG BandAlignment(WORD flags) {
  // The reverse of BandSideFor: above and below both give 1, and a band with no side bit counts as
  // left.
  if (flags & (kBandAbove | kBandBelow)) return 1;
  if (flags & kBandRight) return 2;
  return 0;
}

// Summarise choices and locations as the page's radio buttons give them.
constexpr LONG kSummarizeEvery = 61;
constexpr LONG kSummarizeAll = 63;
constexpr LONG kSummarizeGrouped = 64;
constexpr LONG kLocationLeading = 66;
constexpr LONG kLocationTrailing = 67;

void RelayoutBand(const SelectedPanel& panel) {
  if (g_host.relayoutBand && panel.band)
    g_host.relayoutBand(PanelPlacement{panel.kind, panel.layout}, *panel.band);
}

// An attribute of the panel set as the object setters set an object's.
int SetPanelLook(PropQuery* query, const SelectedPanel& panel) {
  // Changes the panel's live record, then copies it to the snapshot so that the next getter sees
  // the new value. The last branch takes whatever id is left as the shadow colour, so callers let
  // through just the ids that IsPanelLook accepts.
  if (!panel.attributes) return Answer(query, 0, kQueryNotApplicable);
  PanelAttributes& a = *panel.attributes;
  const WORD id = query->property;
  if (id >= kPropBorderTop && id <= kPropBorderRight) {
    // The border ids follow one another in the order of the side bits: the top border gives bit 0,
    // the next id bit 1.
    if (panel.sides) PutBit(panel.sides, 1u << (id - kPropBorderTop), query->number != 0);
  } else if (id == kPropLineStyle) {
    // A style outside 0 to 7 is not stored.
    if (query->number >= 0 && query->number <= 7) a.lineStyle = static_cast<WORD>(query->number);
    // A line style shows nothing on a panel without sides, so choosing one turns the sides on. The
    // border boxes of the page then change too, which is why the panel is reloaded.
    if (query->number != 0 && panel.sides) {
      *panel.sides |= kPanelAllSides;
      RequestPropPanelReload();
    }
  } else if (id == kPropLineWidth) {
    // The query carries a place in the width list, not a width; a place outside the table leaves
    // the width alone.
    if (query->number >= 0 && query->number < kLineWidthEntries)
      a.lineWidth = static_cast<WORD>(kLineWidths[query->number]);
  } else {
    const COLORREF colour = GetColorMapColor(query->number);
    // An index without a colour changes nothing, and the snapshot is not renewed.
    if (colour == kColorMapNoColour) return Answer(query, 0);
    if (id == kPropLineColour) {
      a.lineColour = colour;
      // Sides are added just when the panel has none, so a border the user limited to some sides
      // keeps them when its colour changes.
      if (IsRealColour(colour) && panel.sides && !(*panel.sides & kPanelAllSides)) {
        *panel.sides |= kPanelAllSides;
        RequestPropPanelReload();
      }
    } else if (id == kPropFillColour) {
      a.fillColour = colour;
    } else {
      a.shadowColour = colour;
    }
  }
  SnapshotPanel(panel);
  return Answer(query, query->number);
}

bool IsPanelLook(WORD id) {
  return id == kPropLineStyle || (id >= kPropBorderTop && id <= kPropBorderRight) || id == kPropLineWidth ||
         id == kPropLineColour || id == kPropFillColour || id == kPropShadowColour;
}

// ---- The view's own properties ----

// Another view of the document already bearing the name (case counts).
bool OtherViewNamed(const ViewRecord* self, LPCSTR name) {
  // Without a document or its view list there is nothing to clash with, and the answer is false.
  const DocumentData* document = DocumentOf(self);
  if (!document || !document->views) return false;
  for (const HandleListNode* node = document->views->head; node; node = node->next) {
    auto handle = reinterpret_cast<HANDLE>(node->value);
    const ViewRecord* other = LockViewRecord(handle);
    // The comparison is finished before the record is unlocked, because the pointer may not be
    // used after that. The view itself is skipped by its address.
    const bool same = other && other != self && std::strncmp(other->name, name, kViewNameSize) == 0;
    UnlockViewRecord(handle);
    if (same) return true;
  }
  return false;
}

// The name typed on the page: cut to the longest a view keeps before anything else, so that the
// check for another view and the macro steps see the name the view will bear.
int RenameView(PropQuery* query, ViewRecord* view) {
  // Trims, checks and stores the name, and has the macros follow it. The answer is 0 whatever
  // happens; a refused name is put right on the page by a reload, which shows the view's present
  // name again.
  char name[kViewNameSize] = {};
  LPCSTR typed = query->value ? reinterpret_cast<LPCSTR>(query->value) : "";
  // Blanks of any kind around the name go, tabs too: a name of only a tab would show as none.
  while (*typed == ' ' || *typed == '\t') ++typed;
  lstrcpyn(name, typed, sizeof name);
  // Trailing blanks are removed after the cut, since the cut itself can leave a blank as the last
  // character.
  for (size_t end = std::strlen(name); end > 0 && (name[end - 1] == ' ' || name[end - 1] == '\t');)
    name[--end] = '\0';
  if (name[0] == '\0') {
    RequestPropPanelReload();
    return Answer(query, 0);
  }
  // An unchanged name ends here, so the document is not marked as modified and no macro is
  // scanned.
  if (std::strncmp(name, view->name, kViewNameSize) == 0) return Answer(query, 0);
  if (OtherViewNamed(view, name)) {
    ShowMessage(IDS_ERR_VIEW_EXISTS, kMessageIconAsterisk, name);
    RequestPropPanelReload();
    return Answer(query, 0);
  }
  DocumentData* document = DocumentOf(view);
  if (document) {
    // The scan needs both names, so it must run while view->name still holds the old one.
    ScanMacroReferences(document->macros, kScanRenameView, MacroRenameTarget{view->name, name});
    document->modified = 1;
  }
  // Clearing the whole field first leaves no tail of a longer old name behind the new terminator.
  std::memset(view->name, 0, sizeof view->name);
  lstrcpyn(view->name, name, kViewNameLength + 1);
  Call(g_host.viewTabsChanged);
  // The header names the view.
  RequestPropPanelReload();
  return Answer(query, 0);
}

int AnswerMenuBar(PropQuery* query, const ViewRecord* view) {
  HWND list = HiddenList(kListMenuBars);
  if (!list) return Answer(query, 0, kQueryNotApplicable);
  // The answer is the place of the name in the hidden list, which AnswerViewPropertyList fills; -1
  // means that the list does not hold the view's menu bar.
  const LRESULT at = SelectComboString(list, -1, view->menuBarName);
  return Answer(query, at < 0 ? -1 : static_cast<LONG>(at));
}

int SetMenuBar(PropQuery* query, ViewRecord* view) {
  HWND list = HiddenList(kListMenuBars);
  // Selecting the item doubles as the range check: a number outside the list gives CB_ERR and the
  // view keeps its menu bar.
  if (!list || SendMessage(list, CB_SETCURSEL, static_cast<WPARAM>(query->number), 0) == CB_ERR)
    return Answer(query, 0);
  char name[kMenuBarNameSize] = {};
  const LRESULT length = SendMessage(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(query->number), 0);
  // CB_GETLBTEXT takes no buffer size, so the length is tested first. A text as long as the buffer
  // is refused too, because the terminator would not fit.
  if (length < 0 || length >= static_cast<LRESULT>(sizeof name)) return Answer(query, 0);
  SendMessage(list, CB_GETLBTEXT, static_cast<WPARAM>(query->number), reinterpret_cast<LPARAM>(name));
  if (std::strncmp(name, view->menuBarName, sizeof view->menuBarName) != 0) {
    lstrcpyn(view->menuBarName, name, sizeof view->menuBarName);
    Call(g_host.requestMenuUpdate);
  }
  return Answer(query, query->number);
}

// The remembered header choice taken again: its object selected or its panel highlighted.
int SwitchHeader(PropQuery* query) {
  const PropPanelData* data = GetPropPanelData();
  // Just the choice remembered in the panel's data can be taken again; the view itself or another
  // kind answers 0 and leaves the selection alone.
  if (query->number == kPropSelView || !data || query->number != data->headerKind) return Answer(query, 0);
  const ObjectPropertyHost& objects = GetObjectPropertyHost();
  // Everything is deselected first, so that the object or panel taken next stands alone.
  if (objects.deselectAll) objects.deselectAll();
  if (data->headerKind == kPropSelObject && g_host.selectObject) g_host.selectObject(data->headerIndex);
  if (data->headerKind == kPropSelPanel && g_host.highlightPanel && data->headerIndex > 0)
    g_host.highlightPanel(static_cast<WORD>(data->headerIndex - 1));
  RequestPropPanelReload();
  return Answer(query, query->number);
}

// The view's own key after the common answer of 0xAE00.
int WithKey(PropQuery* query, LONG key) {
  // The common getter runs first for its side effect on the snapshot as well as for its answer.
  // For the key its answer is then replaced by the one given here; for other properties the query
  // is already complete.
  GetViewCommonProperty(0, query);
  if (query->property == kPropPageSetKey) return Answer(query, key);
  return 0;
}

// ---- The grid of a worksheet or crosstab: the first object of its page ----

// The parts of an embedded grid's selection the panel shows (the grid's selection kind): cells, a
// summary row or column, a column, and all of it.
constexpr WORD kGridPartCells = 0x0001;
constexpr WORD kGridPartSummary = 0x0002;
constexpr WORD kGridPartColumn = 0x0008;
constexpr WORD kGridPartWhole = 0x001F;
// A crosstab's view flags.
constexpr WORD kCrosstabViewBits = 0x0018;
// The page-set keys of an embedded grid's cells, of its cells with a number format, of a summary.
constexpr LONG kPageSetGridCells = 60;
constexpr LONG kPageSetGridFormats = 61;
constexpr LONG kPageSetGridSummary = 62;
// "Settings for:" of an embedded grid: its selection.
constexpr LONG kGridSettingsForSelection = 2;
// The display-format query of the grid's part as typed.
constexpr DWORD kGridFormatQuery = kObjectQueryFlag | kObjectFormatOnInput;

bool IsCrosstabView(const ViewRecord* view) {
  // Both bits must be set; one of them alone does not make a crosstab.
  return view && (view->kindFlags & kCrosstabViewBits) == kCrosstabViewBits;
}

// The view's own properties the grid's panel shows whatever part is selected.
bool IsGridViewProperty(WORD id) {
  return id == kPropTable || (id >= kPropDefineMacro && id <= kPropFirstMacro + 1) || id == kPropMenuBar ||
         (id >= kPropPrintTitle && id <= kPropPrintPageNumber) || id == kPropObjectText;
}

// Whether the grid's part is answered as the worksheet view: nothing of the cells or columns selected
// (and not a crosstab's summary), or one of the view's own properties.
bool AsksGridView(WORD part, WORD id) {
  const bool cellsOrColumn = (part & (kGridPartCells | kGridPartColumn)) != 0;
  const bool crosstabSummary = (part & kGridPartSummary) != 0 && IsCrosstabView(View());
  return (!cellsOrColumn && !crosstabSummary) || IsGridViewProperty(id);
}

ViewObjectEntry* ViewGridObject() {
  ViewRecord* view = View();
  // The page number counts from one and is checked at both ends before the table is read.
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  return page.entries && page.count >= 1 ? &page.entries[0] : nullptr;
}

// Sets or clears one bit of the grid's option word: the query writes the word, the set takes it as
// the parameter.
void SetGridOptionBit(ViewObjectEntry* grid, WORD bit, bool on) {
  // Reads the whole word, changes one bit and sends the whole word back, so that the grid's other
  // options are kept.
  WORD word = 0;
  SendObjectMessage(grid, kObjectGridOptionWord, kObjectQueryFlag, reinterpret_cast<LPARAM>(&word));
  word = static_cast<WORD>(on ? word | bit : word & ~bit);
  SendObjectMessage(grid, kObjectGridOptionWord, kObjectSetFlag, word);
}

WORD GridOptionBitOf(WORD property) {
  switch (property) {
    case kPropPrintTitle:
      return kGridPrintTitleBit;
    case kPropPrintGrid:
      return kGridPrintGridBit;
    case kPropPrintDate:
      return kGridPrintDateBit;
    case kPropPrintPageNumber:
      return kGridPrintPageNumberBit;
    default:
      // Zero tells the callers that the property is not a grid option, and they use it as the
      // test.
      return 0;
  }
}

// The highest id of a document's own table (above are the calculated fields, variables and the like).
constexpr WORD kHighestGroupingTable = 255;

// The table of the field a summary band is grouped by, when it is one of the document's own tables.
WORD GroupedByTable(const BandEntry* band) {
  // groupValue has two meanings: a field when the summary breaks on a field, a plain count when it
  // breaks after a number of records. The flag is therefore tested before the value is taken
  // apart.
  if (!band || !(band->summaryFlags & kBandBreaksOnField)) return 0;
  const WORD table = HIWORD(band->groupValue);
  // A field value of 0x00030005 gives table 3; a high word of 256 or more gives 0.
  return table >= 1 && table <= kHighestGroupingTable ? table : WORD{0};
}

// The field list of the grouped-by chooser the summary panel's page handed over, null without one.
HWND GroupedByList() {
  const PropPanelData* data = GetPropPanelData();
  HWND chooser = data ? data->fieldChoosers[kPropGroupedByChooser - kPropFieldChooser] : nullptr;
  // The handle was stored earlier, and the page that owned the chooser may have been destroyed
  // since, so it is checked before use.
  return chooser && IsWindow(chooser) ? GetDlgItem(chooser, kPanelFieldListId) : nullptr;
}

// The grouped-by chooser refilled for the table list's table, the band's field picked; its list takes
// a pick only while the summary is grouped by a field.
void RefillGroupedBy(const BandEntry* band, DWORD picked = kNoField) {
  // A field just picked takes precedence over the band's own; without either the chooser is filled
  // with no field selected.
  const bool grouped = band && (band->summaryFlags & kBandBreaksOnField);
  RefillFieldChooser(kPropGroupedByChooser, picked != kNoField ? picked
                                            : grouped          ? band->groupValue
                                                               : kNoField);
  if (HWND list = GroupedByList()) EnableWindow(list, grouped);
}

}  // namespace

void SetViewPropertyHost(const ViewPropertyHost* host) {
  // The structure is copied, so the caller's need not stay alive; null takes all the routines out
  // again.
  g_host = host ? *host : ViewPropertyHost{};
}

int GetViewCommonProperty(WORD, PropQuery* query) {
  ViewRecord* view = View();
  if (!view) return AnswerPropertyNotApplicable(query);
  const BandLayout* main = view->mainLayout;
  const WORD id = query->property;
  switch (id) {
    case kPropPageSetKey:
      // Asking for the key begins a new set of pages, so the values of the former selection are
      // dropped here.
      CurrentSelectionSnapshot() = SelectionSnapshot{};
      return Answer(query, kPageSetNoPanel);
    case kPropSettingsFor:
      return Answer(query, kPropSelView);
    case kPropTable:
      // A table travels in the high word: table 3 is answered as 0x00030000, and the setter takes
      // it back with HIWORD.
      return Answer(query, main ? static_cast<LONG>(MAKELONG(0, main->tableId)) : 0);
    case kPropHideMargins:
      return AnswerBit(query, view->secondFlags, kViewHidesMargins);
    case kPropLineStyle:
      // Line styles outside 1 to 7 are answered as 0.
      return Answer(query, main && main->attributes.lineStyle >= 1 && main->attributes.lineStyle <= 7
                               ? main->attributes.lineStyle
                               : 0);
    case kPropFirstMacro:
    case kPropFirstMacro + 1:
      // The macro lists have nothing to offer while the document has no macros.
      if (!DocumentHasMacros(view)) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, id == kPropFirstMacro ? view->switchToMacro : view->switchAwayMacro);
    case kPropViewNamedStyles:
      return Answer(query, main ? main->namedStyle : kNoNamedStyle);
    case kPropMenuBar:
      return AnswerMenuBar(query, view);
    case kPropLineWidth: {
      const LONG index = main ? WidthIndexAtLeast(main->attributes.lineWidth) : -1;
      // A width beyond the table has no entry to show and is answered as mixed; a view without a
      // main layout gets the same answer.
      return index < 0 ? AnswerPropertyMixed(query) : Answer(query, index);
    }
    case kPropLineColour:
      return Answer(query, main ? GetColorMapIndex(main->attributes.lineColour) : kColorMapNone);
    case kPropFillColour:
      return Answer(query, main ? GetColorMapIndex(main->attributes.fillColour) : kColorMapNone);
    case kPropNonPrinting:
      return AnswerBit(query, view->kindFlags, kViewHidden);
    case kPropObjectText:
      return AnswerPropertyText(query, view->name, kQueryAnswered);
    default:
      break;
  }
  if (id >= kPropBorderTop && id <= kPropBorderRight)
    return AnswerBit(query, main ? main->borderSides : 0, 1u << (id - kPropBorderTop));
  return Answer(query, 0);
}

int SetViewCommonProperty(WORD, PropQuery* query) {
  ViewRecord* view = View();
  if (!view) return Answer(query, 0, kQueryNotApplicable);
  BandLayout* main = view->mainLayout;
  const WORD id = query->property;
  switch (id) {
    case kPropTable:
      if (main) main->tableId = HIWORD(query->number);
      // The layout holds the new table in either case; the flag just keeps the view from being
      // redisplayed at once.
      if (!RedisplayHeldBack()) Call(g_host.redisplayView);
      return Answer(query, query->number);
    case kPropHideMargins:
      PutBit(&view->secondFlags, kViewHidesMargins, query->number != 0);
      return Answer(query, query->number);
    case kPropDefineMacro:
      Call(GetObjectPropertyHost().openMacros);
      return Answer(query, 0);
    case kPropFirstMacro:
    case kPropFirstMacro + 1:
      if (!DocumentHasMacros(view)) {
        // The macros can have gone since the page was drawn, so the page is brought up to date and
        // the macro number is not stored.
        RequestPropPanelReload();
        return Answer(query, 0);
      }
      (id == kPropFirstMacro ? view->switchToMacro : view->switchAwayMacro) =
          static_cast<WORD>(query->number);
      return Answer(query, query->number);
    case kPropViewNamedStyles:
      if (main) {
        GivePanelStyle(query->number, &main->namedStyle, &main->attributes, &main->borderSides);
        Call(g_host.invalidatePanel);
        RequestPropPanelReload();
      }
      return Answer(query, query->number);
    case kPropMenuBar:
      return SetMenuBar(query, view);
    case kPropNonPrinting:
      PutBit(&view->kindFlags, kViewHidden, query->number != 0);
      Call(g_host.viewTabsChanged);
      return Answer(query, query->number);
    case kPropObjectText:
      return RenameView(query, view);
    case kPropSettingsFor:
      return SwitchHeader(query);
    default:
      break;
  }
  // What remains concerns the page's look, which lives in the main layout.
  if (!main) return Answer(query, 0, kQueryNotApplicable);
  // The page border and fill are those of the main layout.
  SelectedPanel page;
  // The main layout is dressed up as a selected panel, so that SetPanelLook serves the page as
  // well as a real panel.
  page.kind = kPlacementRepeatedBody;
  page.layout = main;
  page.attributes = &main->attributes;
  page.sides = &main->borderSides;
  // A page has no shadow to set, so that one look property is held back.
  if (IsPanelLook(id) && id != kPropShadowColour) return SetPanelLook(query, page);
  return Answer(query, 0, kQueryNotApplicable);
}

int GetFormViewProperty(WORD, PropQuery* query) {
  return WithKey(query, kPageSetFormView);
}
int GetReportViewProperty(WORD, PropQuery* query) {
  ViewRecord* view = View();
  // The flag means the opposite of the property: a set kLayoutBreakRecords answers 0. A view
  // without a main layout answers 1.
  if (view && query->property == kPropKeepTogether)
    return Answer(query, view->mainLayout && (view->mainLayout->layoutFlags & kLayoutBreakRecords) ? 0 : 1);
  // The record keeps one less than the number of columns, so a stored 0 is shown as 1.
  if (view && query->property == kPropColumnCount) return Answer(query, view->columnCount + 1);
  return WithKey(query, kPageSetReportView);
}
int GetLabelsViewProperty(WORD, PropQuery* query) {
  return WithKey(query, kPageSetLabelsView);
}
int GetLetterViewProperty(WORD, PropQuery* query) {
  return WithKey(query, kPageSetLetterView);
}
int GetWorksheetViewProperty(WORD, PropQuery* query) {
  const WORD id = query->property;
  // These two are refused before the common getter could answer them from the view's flags and
  // main layout.
  if (id == kPropHideMargins || id == kPropFillColour) return Answer(query, 0, kQueryNotApplicable);
  if (const WORD bit = GridOptionBitOf(id)) {
    ViewObjectEntry* grid = ViewGridObject();
    if (!grid) return Answer(query, 0, kQueryNotApplicable);
    // The grid writes its option word into this buffer, and the first word is the one tested.
    WORD words[2] = {};
    SendObjectMessage(grid, kObjectGridOptionWord, kObjectQueryFlag, reinterpret_cast<LPARAM>(words));
    return AnswerBit(query, words[0], bit);
  }
  if (id == kPropPrintTitleText) {
    ViewObjectEntry* grid = ViewGridObject();
    if (!grid) return Answer(query, 0, kQueryNotApplicable);
    return Answer(query, static_cast<LONG>(SendObjectMessage(grid, kObjectGridTitle, kObjectQueryFlag, 0)));
  }
  const ViewState* state = GetCurrentViewState();
  // The same worksheet shows different pages while it is designed and while it is browsed.
  const bool design = state && (state->modeWord & kViewModeDesign);
  return WithKey(query, design ? kPageSetWorksheetDesign : kPageSetWorksheetBrowse);
}
int ChartViewGetter(WORD, PropQuery* query) {
  return WithKey(query, kPageSetChartView);
}
// Sorts the query by the selected part of the grid: as a worksheet view, as a property of the part
// itself, or as text. The order of the tests matters, since a selection can carry several part
// bits at once.
int GetEmbeddedGridProperty(WORD spare, PropQuery* query) {
  const auto part = static_cast<WORD>(TrackedPropSelection().subPart);
  const WORD id = query->property;
  if (AsksGridView(part, id)) return GetWorksheetViewProperty(spare, query);
  const std::vector<ViewObjectEntry*> objects = TrackedSelectedObjects();
  ViewObjectEntry* grid = objects.empty() ? nullptr : objects.front();
  if (id == kPropSummaryFormula) {
    WORD formula = 0;
    if (grid &&
        SendObjectMessage(grid, kObjectHeadingOption, kObjectQueryFlag, reinterpret_cast<LPARAM>(&formula)))
      return Answer(query, static_cast<SHORT>(formula));
    return Answer(query, 0, kQueryNotApplicable);
  }
  if (id == kPropLineColour && (part & kGridPartColumn) != 0) return Answer(query, 0, kQueryNotApplicable);
  if (id == kPropSettingsFor) return Answer(query, kGridSettingsForSelection);
  if (id == kPropPageSetKey) {
    // Later text queries are answered from this snapshot, so it must be taken before a key is
    // given.
    TakeSelectionSnapshot();
    // Tested first, because the bits of the whole grid include those of the summary and the
    // column: 0x1F contains both 0x02 and 0x08.
    if ((part & kGridPartWhole) == kGridPartWhole) return Answer(query, kPageSetEmbeddedGrid);
    WORD formula = 0;
    if ((part & kGridPartSummary) != 0 && grid &&
        SendObjectMessage(grid, kObjectHeadingOption, kObjectQueryFlag, reinterpret_cast<LPARAM>(&formula)))
      return Answer(query, kPageSetGridSummary);
    WORD format = 0;
    if (grid)
      SendObjectMessage(grid, kObjectDisplayFormat, kGridFormatQuery, reinterpret_cast<LPARAM>(&format));
    // The format pages need a number format. A selected column gets them just in a crosstab;
    // elsewhere it falls back to the plain cell pages.
    if (format == 0 || ((part & kGridPartColumn) != 0 && !IsCrosstabView(View())))
      return Answer(query, kPageSetGridCells);
    // The format pages read the hidden dialog, so it has to match the new snapshot before their
    // key is answered.
    ReinitialiseFormatPage(nullptr);
    return Answer(query, kPageSetGridFormats);
  }
  return GetTextObjectProperty(spare, query);
}

int SetFormViewProperty(WORD, PropQuery* query) {
  return SetViewCommonProperty(0, query);
}
int SetReportViewProperty(WORD, PropQuery* query) {
  ViewRecord* view = View();
  if (view && query->property == kPropKeepTogether) {
    // The property is the reverse of the flag, so keeping records together clears it.
    if (view->mainLayout) PutBit(&view->mainLayout->layoutFlags, kLayoutBreakRecords, query->number == 0);
    return Answer(query, query->number);
  }
  if (view && query->property == kPropColumnCount) {
    // A number out of range is not stored. The message comes first, then the reload puts the old
    // number back on the page, and the answer repeats it.
    if (query->number < 1 || query->number > kMostReportColumns) {
      ShowMessage(IDS_COLUMNS_RANGE, kMessageIconExclamation, static_cast<unsigned>(kMostReportColumns));
      RequestPropPanelReload();
      return Answer(query, view->columnCount + 1);
    }
    // Three columns are stored as 2, matching the one that the getter adds.
    view->columnCount = static_cast<WORD>(query->number - 1);
    return Answer(query, query->number);
  }
  return SetViewCommonProperty(0, query);
}
int LabelsViewSetter(WORD, PropQuery* query) {
  if (query->property == kPropLabelOptions) {
    Call(g_host.runLabelOptions);
    return Answer(query, 0);
  }
  return SetViewCommonProperty(0, query);
}
int LetterViewSetter(WORD, PropQuery* query) {
  return SetViewCommonProperty(0, query);
}
int SetGridViewProperty(WORD, PropQuery* query) {
  if (const WORD bit = GridOptionBitOf(query->property)) {
    query->status = kQueryAnswered;
    SetGridOptionBit(ViewGridObject(), bit, query->number != 0);
    return 0;
  }
  if (query->property == kPropPrintTitleText) {
    query->status = kQueryAnswered;
    ViewObjectEntry* grid = ViewGridObject();
    SendObjectMessage(grid, kObjectGridTitle, kObjectSetFlag, query->number);
    // A new title also turns on its printing; the reload lets the page show that option as set.
    SetGridOptionBit(grid, kGridPrintTitleBit, true);
    RequestPropPanelReload();
    return 0;
  }
  if (query->property == kPropFillColour) {
    // Answered without storing anything, so the fill of the main layout stays as it is.
    query->status = kQueryAnswered;
    return 0;
  }
  return SetViewCommonProperty(0, query);
}
int ChartViewSetter(WORD, PropQuery* query) {
  return SetViewCommonProperty(0, query);
}
int EmbeddedGridSetter(WORD spare, PropQuery* query) {
  // The view's own properties go to the worksheet setter whatever part is selected; the rest is
  // treated as the format of the selected text.
  if (IsGridViewProperty(query->property)) return SetGridViewProperty(spare, query);
  return TextObjectSetter(spare, query);
}

// ---- A selected panel ----

int GetViewPageProperty(WORD, PropQuery* query) {
  const SelectedPanel panel = FindSelectedPanel();
  const WORD id = query->property;
  if (id == kPropPageSetKey) {
    // Taken together with the key, because the look queries that follow are answered by the object
    // getter from this snapshot.
    SnapshotPanel(panel);
    return Answer(query, PanelPageSetKey(panel));
  }
  if (id == kPropSettingsFor) return Answer(query, kPropSelPanel);
  if (IsPanelLook(id)) {
    if (!panel.attributes) return Answer(query, 0, kQueryNotApplicable);
    return GetBaseObjectProperty(0, query);
  }
  // Without a band the flags are 0, so the tests below need no check of their own for a null band.
  const WORD flags = panel.band ? panel.band->summaryFlags : WORD{0};
  switch (id) {
    case kPropTable:
      // A summary has a table to show just when it is grouped by a field.
      if (panel.band && !(flags & kBandBreaksOnField)) return Answer(query, 0, kQueryNotApplicable);
      if (!panel.layout) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, static_cast<LONG>(MAKELONG(0, panel.layout->tableId)));
    case kPropUnitName:
      if (!panel.layout) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, panel.layout->lineCount);
    case kPropSummarize:
      if (!panel.band) return Answer(query, 0, kQueryNotApplicable);
      // A band with neither of the two flags is answered as one that breaks after a number of
      // records.
      return Answer(query, (flags & kBandAllRecords)      ? kSummarizeAll
                           : (flags & kBandBreaksOnField) ? kSummarizeGrouped
                                                          : kSummarizeEvery);
    case kPropSummaryCount:
      // Unless this flag is set, groupValue is not a count and must not be shown as one.
      if (!panel.band || !(flags & kBandEveryN)) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, static_cast<LONG>(panel.band->groupValue));
    case kPropSummaryLocation:
      if (!panel.band) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, (flags & kBandTrailing) ? kLocationTrailing : kLocationLeading);
    case kPropPanelAlignment:
      if (!panel.band) return Answer(query, 0, kQueryNotApplicable);
      return Answer(query, BandAlignment(flags));
    case kPropPageBreak:
    case kPropReduce:
    case kPropExpand:
      if (!panel.band) return Answer(query, 0, kQueryNotApplicable);
      return AnswerBit(query, flags,
                       id == kPropPageBreak ? kBandPageBreakAfter
                       : id == kPropReduce  ? kBandMayGrow
                                            : kBandMayExpand);
    case kPropGroupedByChooser:
      if (!panel.band) return Answer(query, 0, kQueryNotApplicable);
      // The query is used as the occasion to refill the chooser; the number answered carries
      // nothing.
      RefillGroupedBy(panel.band);
      return Answer(query, 0);
    case kPropSortPanelValues:
      if (!panel.layout || panel.band) return Answer(query, 0, kQueryNotApplicable);
      // The layout's sort is held behind this handle, so a null handle means unsorted.
      return Answer(query, panel.layout->extra ? 1 : 0);
    case kPropDefineSort:
      return Answer(query, 0);
    case kPropNamedStyle:
      // A page area has attributes but no place for a style and answers that it has none; a panel
      // without attributes is not applicable.
      if (const LONG* stored = StoredPanelStyle(panel)) return Answer(query, *stored);
      if (panel.attributes) return Answer(query, kNoNamedStyle);
      return Answer(query, 0, kQueryNotApplicable);
    case kPropAlternateFill:
      if (!panel.layout) return Answer(query, 0, kQueryNotApplicable);
      return AnswerBit(query, panel.layout->layoutFlags, kLayoutAlternateFill);
    default:
      return Answer(query, 0, kQueryNotApplicable);
  }
}

namespace {

// The Sort dialog on a copy of the panel's sort (its layout's table sorted); OK puts the new sort in
// place of the old, Cancel leaves the old. True when the sort was replaced.
bool DefinePanelSort(BandLayout* layout) {
  // A null pointer starts the dialog without a sort.
  const auto* stored = layout->extra ? static_cast<const ExprList*>(GlobalLock(layout->extra)) : nullptr;
  ExprList* list = nullptr;
  const LONG answer = RunSortDialogOnCopy(layout->tableId, stored, &list);
  // The stored sort stays locked while the dialog reads it, and is released before
  // SetBandLayoutSort replaces it.
  if (stored) GlobalUnlock(layout->extra);
  if (answer != 1) return false;
  SetBandLayoutSort(layout, list);
  return true;
}

}  // namespace

int SetViewPageProperty(WORD, PropQuery* query) {
  // Cases that break out of the switch share the ending: the panel is redrawn and the number is
  // answered as given. Cases that refuse a value, or hand it to another setter, return at once.
  const SelectedPanel panel = FindSelectedPanel();
  ViewRecord* view = View();
  const WORD id = query->property;
  if (!view || !panel.kind) return Answer(query, 0, kQueryNotApplicable);
  if (IsPanelLook(id)) {
    SetPanelLook(query, panel);
    Call(g_host.invalidatePanel);
    // SetPanelLook has already written the answer into the query.
    return 0;
  }
  BandEntry* band = panel.band;
  switch (id) {
    case kPropTable:
      // The presence of the chooser's list decides the meaning of the table: with it, the table
      // offers fields to group by; without it, the table becomes that of the layout.
      if (band && GroupedByList()) {
        // A grouped summary takes the chosen table's field the chooser then shows (the one picked in
        // it, else the band's own); with none the table list goes back to the band's table.
        SelectListItemByData(HiddenList(kListTables), query->number);
        // This cannot be null here, because GroupedByList has just found a list through the same
        // data.
        PropPanelData* data = GetPropPanelData();
        RefillGroupedBy(band, data->pendingField);
        // The waiting field is used up, so that a later change of table does not pick it again.
        data->pendingField = kNoField;
        const LONG picked = GetSelectedItemData(GroupedByList());
        // With nothing selected in the list, or a summary not grouped by a field, the band keeps
        // its value.
        if (picked != -1 && (band->summaryFlags & kBandBreaksOnField))
          band->groupValue = static_cast<DWORD>(picked);
        RequestPropPanelReload();
        break;
      }
      if (BandLayout* layout = panel.layout ? panel.layout : view->mainLayout)
        layout->tableId = HIWORD(query->number);
      break;
    case kPropGroupedByChooser:
      return SetFieldObjectPanelProperty(0, query);
    case kPropUnitName:
      if (!panel.layout) return Answer(query, 0, kQueryNotApplicable);
      // The line count is kept in a byte, so the range is checked before the cast below.
      if (query->number < 1 || query->number > kMostPanelLines) {
        ShowMessage(IDS_PANEL_LINES_RANGE, kMessageIconExclamation, static_cast<int>(kMostPanelLines));
        RequestPropPanelReload();
        return Answer(query, panel.layout->lineCount);
      }
      panel.layout->lineCount = static_cast<BYTE>(query->number);
      break;
    case kPropSummarize:
      if (!band) return Answer(query, 0, kQueryNotApplicable);
      // The kinds of break exclude one another, so the old one is cleared before the new one is
      // added; an unknown choice becomes a break after a number of records.
      band->summaryFlags &= static_cast<WORD>(~kBandBreakMask);
      band->summaryFlags |= query->number == kSummarizeAll       ? kBandAllRecords
                            : query->number == kSummarizeGrouped ? kBandBreaksOnField
                                                                 : kBandEveryN;
      RequestPropPanelReload();
      break;
    case kPropSummaryCount:
      if (!band) return Answer(query, 0, kQueryNotApplicable);
      // Refused like a column count out of range: the band keeps its value, and the reload shows
      // it again.
      if (query->number < 1 || query->number > kMostSummaryCount) {
        ShowMessage(IDS_COUNT_RANGE, kMessageIconExclamation, static_cast<unsigned>(kMostSummaryCount));
        RequestPropPanelReload();
        return Answer(query, static_cast<LONG>(band->groupValue));
      }
      band->groupValue = static_cast<DWORD>(query->number);
      break;
    case kPropSummaryLocation:
    case kPropPanelAlignment: {
      if (!band) return Answer(query, 0, kQueryNotApplicable);
      // Location and alignment share the side bits, so the alignment is read before either
      // changes. Moving a summary from leading to trailing keeps choice 1, but turns its side from
      // above to below.
      LONG alignment = BandAlignment(band->summaryFlags);
      if (id == kPropSummaryLocation)
        PutBit(&band->summaryFlags, kBandTrailing, query->number == kLocationTrailing);
      else
        alignment = query->number;
      // The side bits are cleared before the new one is added. kBandTrailing must lie outside this
      // mask, since it is read again afterwards.
      band->summaryFlags &= static_cast<WORD>(~kBandSideMask);
      band->summaryFlags |= BandSideFor(alignment, (band->summaryFlags & kBandTrailing) != 0);
      // Relayout comes last, when the band holds both its new location and its new side.
      RelayoutBand(panel);
      break;
    }
    case kPropPageBreak:
    case kPropReduce:
    case kPropExpand:
      if (!band) return Answer(query, 0, kQueryNotApplicable);
      PutBit(&band->summaryFlags,
             id == kPropPageBreak ? kBandPageBreakAfter
             : id == kPropReduce  ? kBandMayGrow
                                  : kBandMayExpand,
             query->number != 0);
      break;
    case kPropSortPanelValues:
    case kPropDefineSort:
      if (!panel.layout || band) return Answer(query, 0, kQueryNotApplicable);
      // Unsorted: the layout's sort goes; sorting asks for the sort, which the Sort dialog gives.
      if (id == kPropSortPanelValues && query->number == 0) {
        if (panel.layout->extra) {
          // Handle and length are reset along with the free, since the handle also serves as the
          // mark that the panel is sorted.
          GlobalFree(panel.layout->extra);
          panel.layout->extra = nullptr;
          panel.layout->extraLength = 0;
          if (!RedisplayHeldBack()) Call(g_host.redisplayView);
        }
      } else if (DefinePanelSort(panel.layout) && !RedisplayHeldBack()) {
        Call(g_host.redisplayView);
      }
      // Needed after Cancel too: the page may show the panel as sorted while the layout still has
      // no sort.
      RequestPropPanelReload();
      break;
    case kPropNamedStyle:
      // A page area has no stored style, so it takes on the look but does not remember the style
      // it came from.
      GivePanelStyle(query->number, StoredPanelStyle(panel), panel.attributes, panel.sides);
      Call(g_host.invalidatePanel);
      RequestPropPanelReload();
      break;
    case kPropAlternateFill:
      if (!panel.layout) return Answer(query, 0, kQueryNotApplicable);
      PutBit(&panel.layout->layoutFlags, kLayoutAlternateFill, query->number != 0);
      break;
    case kPropSettingsFor:
      return SetObjectProperty(0, query);
    default:
      return Answer(query, 0, kQueryNotApplicable);
  }
  Call(g_host.invalidatePanel);
  return Answer(query, query->number);
}

// ---- Lists ----

UINT PanelNameId(WORD kind, const BandLayout* layout) {
  if (IsBandId(kind)) return IDS_PANEL_SUMMARY;
  switch (kind) {
    case kPlacementPageHeader:
    case kPlacementTitleHeader:
      return IDS_PANEL_HEADER;
    case kPlacementPageFooter:
    case kPlacementTitleFooter:
      return IDS_PANEL_FOOTER;
    case kPlacementBody:
      return IDS_PANEL_PAGE;
    case 6:
      return IDS_PANEL_COLUMN;
    case kPlacementRepeatedBody:
      // A repeated body counts as repeating when it has a table and a parent layout; otherwise it
      // is the body of the view.
      return HasTable(layout) && layout->parent ? IDS_PANEL_REPEATING : IDS_PANEL_BODY;
    case kPlacementRepeatingPanel:
      return IDS_PANEL_REPEATING;
    default:
      return IDS_OBJECT_RECTANGLE;
  }
}

int AnswerPanelPropertyList(WORD, PropQuery* query) {
  const WORD id = query->property;
  if (id == kPropTable) {
    HWND list = HiddenList(kListTables);
    ViewRecord* view = View();
    if (!list || !view) return Answer(query, 0, kQueryNotApplicable);
    // The list is kept between requests, so it is emptied before the tables are added again.
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    FillTableList(DocumentOf(view), list, 0);
    const SelectedPanel panel = FindSelectedPanel();
    // A summary's own layout is passed over here, and the main layout gives the table to select
    // unless the summary is grouped by a field.
    const BandLayout* layout = panel.layout && !panel.band ? panel.layout : view->mainLayout;
    // A repeating panel offers every table but the view's own.
    if (panel.layout && panel.layout->parent && !panel.band && view->mainLayout) {
      const int own = FindListItemByData(list, static_cast<LONG>(MAKELONG(0, view->mainLayout->tableId)));
      // Removed after filling, because the position is known just once the list is complete; -1
      // means that the table was not in it.
      if (own >= 0) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(own), 0);
    }
    WORD table = layout ? layout->tableId : WORD{0};
    // For a grouped summary the table of its field is selected, so that the list agrees with what
    // the grouped-by chooser shows.
    if (const WORD grouped = GroupedByTable(panel.band)) table = grouped;
    if (table) SelectListItemByData(list, static_cast<LONG>(MAKELONG(0, table)));
    return AnswerPanelListFromControl(query, list, TRUE);
  }
  return AnswerBaseObjectList(0, query);
}

int AnswerViewPropertyList(WORD, PropQuery* query) {
  if (query->property != kPropMenuBar) return AnswerPanelPropertyList(0, query);
  HWND list = HiddenList(kListMenuBars);
  if (!list) return Answer(query, 0, kQueryNotApplicable);
  // Filled afresh for each request, so names are not doubled. AnswerMenuBar and SetMenuBar use
  // positions in this list, which therefore has to be filled before they can find a name.
  SendMessage(list, CB_RESETCONTENT, 0, 0);
  // Without an installed routine the list stays empty, and that empty list is the answer.
  if (GetMacroPageHost().menuBarNames)
    for (const std::string& name : GetMacroPageHost().menuBarNames())
      SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  return AnswerPanelListFromControl(query, list, FALSE);
}
