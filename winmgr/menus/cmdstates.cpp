/*
 * Decides whether a menu or bar command is enabled and whether it is checked, from one snapshot of
 * the program's state. GatherCommandTerms makes the active view window current for a moment and
 * copies what it finds into a CommandTerms. IsCommandEnabledFor then looks the id up in the sorted
 * kRules table and runs its rule, while IsCommandCheckedFor goes through a switch. Both take the
 * terms as an argument, so one gathering can serve a whole menu. The objectsAccept and
 * currentAccepts terms are callbacks that question the view's objects only when a rule reaches
 * them.
 */
#include "winmgr/menus/cmdstates.h"

#include <algorithm>
#include <iterator>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/fields/reconcile.h"
#include "datamgr/records/recordset.h"
#include "datamgr/records/viewstate.h"
#include "user.h"
#include "utils/handlelist.h"
#include "winmgr/menus/activeview.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewswitching.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

// The terms with the mode word taken apart.
struct T {
  const CommandTerms& t;
  bool design() const { return t.mode & 0x1; }
  // The design bit wins over the browse bit: mode 0x3 is design only, 0x2 is browse, and 0x42 is
  // browse and preview at once.
  bool browse() const { return (t.mode & 0x2) && !(t.mode & 0x1); }
  bool find() const { return t.mode & 0x4; }
  bool grid() const { return t.mode & 0x20; }
  bool preview() const { return t.mode & 0x40; }
  bool macro() const { return t.mode & 0x10; }
  bool db8() const { return design() && (t.mode & 0x8); }
  bool sheet() const { return t.kind == kViewWorksheet || t.kind == kViewCrosstab; }
  // A bit test, where sheet() compares the whole kind; a kind that shares a bit with
  // kViewWorksheet passes here as well.
  bool sheetType() const { return t.kind & kViewWorksheet; }
  bool designNonSheet() const { return design() && !sheetType(); }
  // A missing callback counts as a refusal, so terms filled in by hand may leave it null.
  int objects(UINT id) const { return t.objectsAccept ? t.objectsAccept(id) : 0; }
  int current(UINT id) const { return t.currentAccepts ? t.currentAccepts(id) : 0; }
  int panel(UINT property) const { return t.panelValue ? t.panelValue(property) : 0; }
};

using Rule = bool (*)(UINT id, const T& x);

// Both ends are inclusive, and the rule gets the id itself, so one row can put a different
// question to the objects for each command in its range.
struct Row {
  WORD first;
  WORD last;
  Rule rule;
};

// Undo, Cut and Copy.
bool UndoCutCopy(UINT id, const T& x) {
  // Outside the grid mode, or while finding, the objects are not asked: in browse Copy is on even
  // without a focused object, while in design Undo needs an undo record and Cut and Copy need a
  // selection. Browse with the find bit set enables none of the three.
  if (!x.grid() || x.find()) {
    if (x.browse() && !x.find()) return x.t.focus || id == IDM_COPY;
    if (x.design()) return id == IDM_UNDO ? x.t.undoRecord : x.t.selection > 0;
    return false;
  }
  // Display flag 0x40 on a crosstab turns off Cut and Copy, and leaves Undo to the objects below.
  if (id != IDM_UNDO && x.t.kind == kViewCrosstab && (x.t.displayFlags & 0x40)) return false;
  return id == IDM_COPY || x.objects(id) != 0;
}

// Paste, Select All, Copy to File, Paste from File and Clear.
bool PasteFamily(UINT id, const T& x) {
  if (!x.t.view || x.db8()) return false;
  // An object that takes the command settles it, in design or out of it; the cases below are
  // fallbacks. Copy to File and Clear have none, so without a willing object they are off.
  if (x.objects(id)) return true;
  switch (id) {
    case IDM_PASTE:
      return x.design() && x.t.kind != kViewCrosstab && ClipboardOffersPaste();
    case IDM_SELECT_ALL:
      return (!x.macro() && x.design()) ||
             (x.t.record && x.t.kind != kViewForm && x.t.kind != kViewReport && !x.preview());
    case IDM_PASTE_FROM_FILE:
      return x.design() && x.t.kind != kViewCrosstab && !x.macro();
    default:
      return false;
  }
}

bool PasteSpecial(UINT, const T& x) {
  if (x.t.kind == kViewCrosstab || x.t.canPasteOleClipboard || !x.t.view || x.db8()) return false;
  int answer = 0;
  if (!x.design()) {
    answer = x.t.focus ? x.objects(IDM_PASTE_SPECIAL) : 0;
    if (answer == 0) return false;
  }
  return x.design() || answer == 2 ? x.t.pasteSpecialLinkFormats : x.t.pasteSpecialFormats;
}

bool InsertObject(UINT, const T& x) {
  if (x.sheet()) return false;
  // Browse needs a focused object that accepts the insert; design needs the opposite, no current
  // object at all.
  bool ok = x.browse() ? x.t.view && !x.db8() && x.t.focus && x.objects(IDM_INSERT_OBJECT)
                       : x.t.view && x.design() && !x.db8() && !x.t.focus;
  return ok && x.t.canInsertObjects;
}

bool SortCommands(UINT, const T& x) {
  if (!x.t.view || x.macro() || x.find()) return false;
  // The focused field in browse is enough whatever the selection count; failing that, exactly one
  // object must be selected and bandFlags bit 0x01 be clear.
  if (x.browse() && !x.preview() && x.t.focus && x.t.sortableField) return true;
  return (x.design() || x.browse()) && !(x.t.bandFlags & 0x01) && x.t.selection == 1 && x.t.sortableField;
}

// Does not look at find or preview, which DesignEditing below also rules out, so the two cannot
// stand in for each other.
bool DesignMenu(const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.db8();
}

bool NoMacroNoFind(UINT, const T& x) {
  return x.t.view && !x.macro() && !x.find();
}

bool NoMacro(UINT, const T& x) {
  return x.t.view && !x.macro();
}

// The commands on the document itself: a view, or a window that holds the document without one.
bool OnDocument(const T& x) {
  return (x.t.view || x.t.documentWindow) && !x.macro() && !x.find();
}

bool DesignEditing(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.find() && !x.preview() && !x.db8();
}

bool DesignNoSheet(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.sheet();
}

bool DesignNoSheetRecord(UINT, const T& x) {
  return x.t.view && x.design() && !x.macro() && !x.sheet() && x.t.record;
}

// Despite the name, a sheet type view in design passes, because designNonSheet is true only for
// the other kinds.
bool NotDesignedNoMacroNoFind(UINT, const T& x) {
  return x.t.view && !x.designNonSheet() && !x.macro() && !x.find();
}

bool SelectionCommands(UINT, const T& x) {
  return DesignMenu(x) && x.t.record && x.t.selection > 0;
}

// In design with nothing selected the command is on without asking; with a selection, or outside
// design, the objects decide.
bool ObjectCommands(UINT id, const T& x) {
  return x.t.view && !x.find() && !x.macro() && !x.db8() && x.t.record &&
         ((x.design() && x.t.selection == 0) || x.objects(id));
}

// Documents stop at 100 views: with 99 listed another can be made, with 100 none. Document flag
// 0x8 blocks it whatever the count.
bool ViewCreating(UINT, const T& x) {
  return x.t.view && !x.macro() && x.t.document && !(x.t.documentFlags & 0x8) && x.t.viewCount < 100;
}

// Design is enough by itself; outside it a record, a focused object and that object's consent are
// needed.
bool CurrentObjectCommands(UINT id, const T& x) {
  return x.t.view && (x.design() || (x.t.record && x.t.focus && x.current(id))) && !x.macro() && !x.db8();
}

// Serves the Insert Value popup too, yet asks the objects about IDM_FILL_FIELD whichever id came
// in, so the popup and the command go on and off together.
bool FillField(UINT, const T& x) {
  return x.t.view && !x.design() && !x.find() && !x.macro() && !x.preview() && x.t.focus &&
         x.objects(IDM_FILL_FIELD) && x.t.editRecordFree;
}

bool SheetFocus(UINT, const T& x) {
  return x.t.view && !x.preview() && x.sheet() && (x.t.focusedSheetAnswer & 1);
}

// The commands that change the records of the document's tables.
bool ChangesData(UINT id, const T& x) {
  // Consulted before the rules when all tables are read-only. Import counts only outside design,
  // so in design it still goes to its own rule. A new command that writes records has to be listed
  // here as well as in kRules.
  switch (id) {
    case IDM_NEW_RECORD:
    case IDM_DELETE_RECORD:
    case IDM_FILL_FIELD:
    case IDM_INSERT_VALUE_POPUP:
    case IDM_DUPLICATE_RECORD:
    case IDM_DELETE_FOUND_SET:
      return true;
    case IDM_IMPORT:
      return !x.design();
    default:
      return false;
  }
}

// Every command id with a rule, in ascending order; ids not listed are always enabled.
constexpr Row kRules[] = {
    {IDM_ATTACH_MACRO_POPUP, IDM_ATTACH_MACRO_POPUP,
     [](UINT, const T& x) {
       // The popup's own id is not put to the objects; the first command inside it speaks for the
       // whole popup.
       return x.t.view && x.design() && !x.macro() && x.t.macroArray && x.t.record && x.t.selection > 0 &&
              x.objects(IDM_FIRST_ATTACH_MACRO);
     }},
    {IDM_KIND_MACRO_LIST, IDM_KIND_MACRO_LIST, [](UINT, const T&) { return false; }},
    {IDM_KIND_VIEW_LIST, IDM_KIND_VIEW_LIST, [](UINT, const T& x) { return x.t.view && x.t.record; }},
    {IDM_FIRST_OBJECT_POPUP, IDM_LAST_OBJECT_POPUP, ObjectCommands},
    {IDM_KIND_WINDOW, IDM_KIND_WINDOW, [](UINT, const T& x) { return !x.macro(); }},
    {IDM_PRINT_PAGE, IDM_PRINT_PAGE, NoMacroNoFind},
    {IDM_CLOSE_DISCONNECT, IDM_CLOSE_DISCONNECT, NoMacro},
    {IDM_NEW, IDM_OPEN, [](UINT, const T& x) { return !x.macro(); }},
    {IDM_SAVE, IDM_SAVE, [](UINT, const T& x) { return OnDocument(x) && x.t.documentChanged; }},
    {IDM_SAVE_AS, IDM_SAVE_AS, [](UINT, const T& x) { return OnDocument(x); }},
    // Join and Field Definition work on the document, as Save As does, and share its rule.
    {IDM_JOIN, IDM_FIELD_DEFINITION, [](UINT, const T& x) { return OnDocument(x); }},
    {IDM_DESIGN_SPARE, IDM_DESIGN_SPARE, DesignEditing},
    {IDM_PRINT, IDM_PRINT, NoMacroNoFind},
    {IDM_PRINT_SETUP, IDM_PRINT_SETUP, NoMacro},
    {IDM_EXIT, IDM_EXIT, [](UINT, const T& x) { return !x.macro(); }},
    {IDM_CLOSE, IDM_FILE_INFO,
     [](UINT, const T& x) { return (x.t.view || x.t.documentWindow) && !x.macro(); }},
    {IDM_PRINT_NO_DIALOG, IDM_PRINT_NO_DIALOG, NoMacroNoFind},
    {IDM_SEND_MAIL, IDM_SEND_MAIL, [](UINT, const T& x) { return x.t.view && !x.find(); }},
    {IDM_MACROS, IDM_MACROS,
     [](UINT, const T& x) { return x.t.view && !x.macro() && !x.db8() && !x.find(); }},
    {IDM_SHOW_RULER, IDM_SHOW_RULER, DesignNoSheet},
    {IDM_SHOW_VIEW_TABS, IDM_SHOW_VIEW_TABS, NoMacro},
    {IDM_SHOW_DRAWING_TOOLS, IDM_SHOW_DRAWING_TOOLS, DesignEditing},
    {IDM_ARRANGE_WINDOWS, IDM_ARRANGE_WINDOWS,
     [](UINT, const T& x) { return !x.macro() && x.t.activeChild; }},
    {IDM_COLUMNS, IDM_COLUMNS,
     [](UINT, const T& x) {
       return x.t.view && x.design() && x.t.record && (x.t.kind & kViewReport) && x.t.columnFlag &&
              !(x.t.displayFlags & 0x40);
     }},
    {IDM_DRAW_CHART, IDM_DRAW_CHART, DesignNoSheetRecord},
    {IDM_IMPORT, IDM_IMPORT,
     [](UINT, const T& x) {
       return x.t.view && !x.find() && !x.macro() &&
              (x.design() ||
               (x.browse() && !x.preview() && x.t.record && x.t.document && !x.t.allTablesClosed));
     }},
    {IDM_EXPORT, IDM_EXPORT,
     [](UINT, const T& x) { return x.t.view && x.browse() && !x.preview() && !x.find() && !x.macro(); }},
    {IDM_SPELL_CHECK, IDM_SPELL_CHECK,
     [](UINT, const T& x) { return x.t.view && !x.macro() && !x.find() && !x.grid(); }},
    {IDM_UNDO, IDM_COPY, UndoCutCopy},
    {IDM_PASTE, IDM_PASTE_FROM_FILE, PasteFamily},
    {IDM_DUPLICATE_VIEW, IDM_DUPLICATE_VIEW, DesignEditing},
    {IDM_DELETE_VIEW, IDM_DELETE_VIEW,
     [](UINT, const T& x) {
       // The last view stays: a viewCount of 1 turns this off, while 2 lets it through.
       return x.t.view && x.design() && !x.macro() && !(x.t.documentFlags & 0x8) && x.t.viewCount > 1;
     }},
    {IDM_CLEAR, IDM_CLEAR, PasteFamily},
    {IDM_PASTE_SPECIAL, IDM_PASTE_SPECIAL, PasteSpecial},
    {IDM_INSERT_OBJECT, IDM_INSERT_OBJECT, InsertObject},
    {IDM_LINKS, IDM_LINKS,
     [](UINT, const T& x) {
       return x.t.view && ((x.design() && !x.db8()) || (x.browse() && !x.find() && !x.preview())) &&
              x.t.oleLinks;
     }},
    {IDM_EDIT_OLE_OBJECT, IDM_EDIT_OLE_OBJECT,
     [](UINT, const T& x) {
       // Design goes by the one selected object and other modes by the focused one, the same
       // choice GatherViewTerms makes when it asks for answers68.
       return x.t.view && !x.db8() && x.t.record && (x.design() ? x.t.selection == 1 : x.t.focus) &&
              x.t.answers68;
     }},
    {IDM_DRAW_LINE, IDM_DRAWING_POPUP, DesignNoSheetRecord},
    {IDM_INSERT_VALUE_POPUP, IDM_INSERT_VALUE_POPUP, FillField},
    {IDM_SELECT_POPUP, IDM_SELECT_POPUP, SheetFocus},
    {IDM_SORT_POPUP, IDM_SORT_POPUP, NotDesignedNoMacroNoFind},
    {IDM_DESIGN, IDM_BROWSE, NoMacro},
    {IDM_NEXT_PAGE, IDM_NEXT_PAGE,
     [](UINT, const T& x) {
       // Pages count from 1: on page 2 of 3 both page commands can be on, on page 3 only Previous
       // Page.
       return x.t.view && x.t.record && (x.t.kind & kViewForm) && x.t.page < x.t.pageCount;
     }},
    {IDM_PREVIEW, IDM_PREVIEW,
     [](UINT, const T& x) {
       // The page check applies only to a running preview, where the command leaves it; entering
       // the preview skips it.
       return x.t.view && !x.macro() && !x.find() && x.t.record &&
              (!(x.browse() && x.preview()) || x.t.previewPagesOk);
     }},
    {IDM_PREVIOUS_PAGE, IDM_PREVIOUS_PAGE,
     [](UINT, const T& x) { return x.t.view && x.t.record && (x.t.kind & kViewForm) && x.t.page > 1; }},
    {IDM_ZOOM_IN, IDM_ZOOM_IN,
     [](UINT, const T& x) {
       return x.t.view && !(x.browse() && !x.preview()) && !x.find() && !x.t.zoomLargest &&
              !(x.design() && x.sheet());
     }},
    {IDM_ACTUAL_SIZE, IDM_ACTUAL_SIZE,
     [](UINT, const T& x) { return x.t.view && x.t.scale != 16 && !(x.design() && x.sheet()); }},
    {IDM_ZOOM_OUT, IDM_ZOOM_OUT,
     [](UINT, const T& x) {
       return x.t.view && !(x.browse() && !x.preview()) && !x.find() && !x.t.zoomSmallest &&
              !(x.design() && x.sheet());
     }},
    {IDM_SNAP_TO_GRID, IDM_SNAP_TO_GRID, DesignNoSheet},
    {IDM_SHOW_GRID, IDM_SHOW_GRID, DesignNoSheet},
    {IDM_SHOW_DATA, IDM_SHOW_DATA,
     [](UINT, const T& x) {
       // No view test is made here: GatherViewTerms sets record and view together, so a gathered
       // record implies a view.
       return x.t.record && (x.design() || x.grid()) && x.t.kind != kViewWorksheet && !x.preview();
     }},
    {IDM_ADD_FIELD, IDM_ADD_FIELD,
     [](UINT, const T& x) { return x.t.record && (x.design() || (x.grid() && !x.preview() && x.t.access)); }},
    {IDM_SHOW_PANEL_LABELS, IDM_SHOW_PANEL_LABELS,
     [](UINT, const T& x) {
       return x.t.view && (x.design() || x.find()) && x.t.record && (x.t.kind & kViewReport);
     }},
    {IDM_SHOW_SIZE, IDM_SHOW_SIZE, DesignNoSheet},
    {IDM_SORT_ASCENDING, IDM_SORT_DESCENDING, SortCommands},
    {IDM_FIND, IDM_FIND, [](UINT, const T& x) { return x.t.view && !x.designNonSheet(); }},
    {IDM_SHOW_ALL, IDM_SHOW_ALL,
     [](UINT, const T& x) {
       return x.t.view && !x.design() && !x.macro() && !x.find() && !x.t.wholeTableShownStrict;
     }},
    {IDM_REFRESH, IDM_REFRESH, NotDesignedNoMacroNoFind},
    {IDM_NEW_RECORD, IDM_NEW_RECORD,
     [](UINT, const T& x) {
       return x.t.view && !x.designNonSheet() && !x.find() && !x.macro() && !x.preview();
     }},
    {IDM_DELETE_RECORD, IDM_HIDE_RECORD,
     [](UINT id, const T& x) {
       // A pending new record has mainRecordAbsent set too, so it needs its own term to be
       // deletable. For sheet types the current object must also agree, and it is asked about the
       // very id that came in.
       return x.t.view && !x.designNonSheet() && !x.find() && !x.macro() && !x.preview() &&
              x.t.kind != kViewChart && (x.t.pendingNewRecord || !x.t.mainRecordAbsent) &&
              (!x.sheetType() || x.current(id));
     }},
    {IDM_DEFINE_SORT, IDM_DEFINE_SORT,
     [](UINT, const T& x) {
       return x.t.view && !x.macro() && !x.find() && !(x.designNonSheet() && (x.t.bandFlags & 0x01));
     }},
    {IDM_NEXT_RECORD, IDM_LAST_RECORD, [](UINT, const T& x) { return x.t.view && !x.design(); }},
    {IDM_FIND_AGAIN, IDM_FIND_AGAIN,
     [](UINT, const T& x) { return x.t.view && x.browse() && !x.find() && x.t.storedFindWithCondition; }},
    {IDM_FILL_FIELD, IDM_FILL_FIELD, FillField},
    {IDM_DUPLICATE_RECORD, IDM_DUPLICATE_RECORD,
     [](UINT, const T& x) {
       return x.t.view && !x.design() && !x.find() && !x.macro() && !x.preview() && !x.t.pendingNewRecord &&
              x.t.kind != kViewChart;
     }},
    {IDM_DELETE_FOUND_SET, IDM_DELETE_FOUND_SET,
     [](UINT, const T& x) {
       return x.t.view && x.browse() && !x.t.wholeTableShown && !x.find() && !x.macro() && !x.preview();
     }},
    {IDM_FIND_SPECIAL, IDM_FIND_SPECIAL_ALT, NotDesignedNoMacroNoFind},
    {IDM_CHART_CROSSTAB, IDM_CHART_CROSSTAB,
     [](UINT, const T& x) {
       return x.t.view && !x.preview() && !x.find() && x.t.kind == kViewCrosstab && x.t.record &&
              !(x.t.documentFlags & 0x8);
     }},
    {IDM_SELECT_CELLS, IDM_SUMMARIZE_COLUMNS,
     [](UINT id, const T& x) { return x.t.view && !x.preview() && x.sheetType() && x.current(id); }},
    {IDM_EDIT_COLUMN_LABEL, IDM_EDIT_COLUMN_LABEL, SheetFocus},
    {IDM_CREATE_FORM, IDM_CREATE_LABELS, ViewCreating},
    {IDM_DESIGN_PROPERTIES, IDM_DESIGN_PROPERTIES, DesignEditing},
    {IDM_SHOW_ENTRY_ORDER, IDM_SHOW_ENTRY_ORDER, DesignNoSheet},
    {IDM_ADD_SUMMARY, IDM_ADD_SUMMARY,
     [](UINT, const T& x) { return DesignMenu(x) && x.t.kind == kViewReport; }},
    {IDM_SUMMARY_PROPERTIES, IDM_SUMMARY_PROPERTIES,
     [](UINT, const T& x) { return x.t.view && x.design() && !x.macro() && (x.t.focusItemKind & 0x100); }},
    {IDM_ADD_REPEATING_PANEL, IDM_ADD_REPEATING_PANEL,
     [](UINT, const T& x) {
       return DesignMenu(x) && x.t.record && (x.t.kind & kViewForm) && x.t.repeatingPanels < 10 &&
              x.t.tableCount > 1;
     }},
    {IDM_PANEL_PROPERTIES, IDM_PANEL_PROPERTIES,
     [](UINT, const T& x) {
       return x.t.view && x.design() && !x.macro() && (x.t.focusItemKind == 16 || x.t.focusItemKind == 17) &&
              x.t.focusItemSecondField;
     }},
    {IDM_ADD_HEADER, IDM_SHOW_TITLE_PAGE,
     [](UINT, const T& x) { return DesignMenu(x) && (x.t.kind & kViewReport); }},
    {IDM_CREATE_FORM_LETTER, IDM_CREATE_FORM_LETTER, ViewCreating},
    {IDM_CREATE_WORKSHEET, IDM_CREATE_VIEW_SPARE, ViewCreating},
    {IDM_CHART_PROPERTIES, IDM_CHART_DATA_SOURCE,
     [](UINT, const T& x) { return x.t.view && x.design() && !(x.t.displayFlags & 0x40); }},
    {IDM_CREATE_VIEW_SPARE2, IDM_CREATE_VIEW_SPARE2, ViewCreating},
    {IDM_BRING_TO_FRONT, IDM_SEND_BACKWARD, SelectionCommands},
    {IDM_GROUP, IDM_GROUP,
     [](UINT, const T& x) {
       // A group needs two members. With display flag 0x80 set, one selected object of the
       // repeated-body placement is enough to refuse it.
       return DesignMenu(x) && x.t.record && x.t.selection >= 2 &&
              !((x.t.displayFlags & 0x80) && x.t.selectedKind16);
     }},
    {IDM_UNGROUP, IDM_UNGROUP,
     [](UINT, const T& x) { return DesignMenu(x) && x.t.record && x.t.selectedGroup; }},
    {IDM_ALIGN, IDM_ALIGN, SelectionCommands},
    {IDM_INSERT_PAGE_NUMBER, IDM_INSERT_PAGE_NUMBER, [](UINT, const T& x) { return DesignMenu(x); }},
    {IDM_INSERT_DATE, IDM_INSERT_DATE, CurrentObjectCommands},
    {IDM_INSERT_FIELD, IDM_INSERT_FIELD,
     [](UINT, const T& x) { return DesignMenu(x) && x.t.record && x.current(IDM_INSERT_FIELD); }},
    {IDM_INSERT_PREVIOUS_VALUE, IDM_INSERT_TIME, CurrentObjectCommands},
    {IDM_OBJECT_PROPERTIES, IDM_OBJECT_PROPERTIES, ObjectCommands},
    {IDM_FIRST_OBJECT_SWITCH, IDM_LAST_OBJECT_SWITCH, SelectionCommands},
    {IDM_GROW, IDM_GROW,
     [](UINT, const T& x) { return DesignMenu(x) && x.t.record && (x.t.selection > 0 || x.t.focusItem); }},
    {IDM_FORMAT_SPARE, IDM_DISPLAY_FORMAT, ObjectCommands},
    {IDM_PREFERENCES, IDM_PREFERENCES,
     // Also without any view, so that settings can be changed before a document is opened.
     [](UINT, const T& x) {
       return !x.t.view || (x.t.record && !x.find() && !x.macro() && !x.db8() && x.t.access);
     }},
    {IDM_NAMED_STYLES, IDM_NAMED_STYLES, [](UINT, const T& x) { return DesignMenu(x) && x.t.record; }},
    {IDM_CUSTOMIZE_MENUS, IDM_CUSTOMIZE_MENUS, [](UINT, const T& x) { return DesignMenu(x); }},
    {IDM_FAST_FORMAT, IDM_FAST_FORMAT,
     [](UINT, const T& x) {
       // Three sources will do: a style already picked up, a selected panel, or one selected
       // object that takes the command. That last test stands at the end so the objects are asked
       // only when the others fail.
       return x.t.view && (x.design() || (x.grid() && x.t.access)) && !x.macro() && !x.find() &&
              !x.preview() && !x.db8() &&
              (x.t.fastFormatSource || x.t.selectedPanel ||
               (x.t.selection == 1 && x.objects(IDM_FAST_FORMAT)));
     }},
    {IDM_OLE_VERBS, IDM_OLE_VERBS,
     [](UINT, const T& x) {
       return x.t.view && ((x.design() && !x.db8()) || (x.browse() && !x.find() && !x.preview())) &&
              x.t.oleVerbsOnBar;
     }},
};

// Binary search for the first row whose last id is not below the wanted one. This works only while
// the rows stay ascending and do not overlap: a row out of place could hide itself or its
// neighbours, and commands whose rule is not found come out enabled.
const Row* FindRule(UINT id) {
  const Row* end = std::end(kRules);
  const Row* row =
      std::lower_bound(std::begin(kRules), end, id, [](const Row& r, UINT value) { return r.last < value; });
  // An id in the gap between two rows lands on the later row, and the check against first turns it
  // away.
  return row == end || id < row->first ? nullptr : row;
}

}  // namespace

bool ClipboardOffersPaste() {
  // Registered on the first call and kept; a failed registration leaves 0, which the loop skips.
  static const UINT ownFormat = RegisterClipboardFormat("FS");
  for (UINT format : {static_cast<UINT>(CF_BITMAP), static_cast<UINT>(CF_TIFF),
                      static_cast<UINT>(CF_METAFILEPICT), static_cast<UINT>(CF_TEXT), ownFormat}) {
    if (format != 0 && IsClipboardFormatAvailable(format)) return true;
  }
  return false;
}

namespace {

// The objects' answers, asked of the active view when a rule needs them: in design some selected
// object takes the command, otherwise the focused one does.
int ActiveObjectsAccept(UINT id) {
  // The scope is taken anew because the rule runs after GatherCommandTerms has returned and its
  // own scope has put the former view back. The answer is thus the active view's at the time of
  // asking, not of the gathering.
  ActiveViewScope active;
  const ViewState* state = active.State();
  if (!state) return 0;
  if (!(state->modeWord & kViewModeDesign)) return ObjectTakesCommand(CurrentViewObject(), id) ? 1 : 0;
  return AnySelectedObject(
             [](ViewObjectEntry* object, void* command) {
               return ObjectTakesCommand(object, *static_cast<UINT*>(command)) != 0;
             },
             &id)
             ? 1
             : 0;
}

// Asks the current object in design too, where ActiveObjectsAccept asks the selected ones, so the
// two may differ for the same command.
int ActiveCurrentAccepts(UINT id) {
  ActiveViewScope active;
  return active.State() && ObjectTakesCommand(CurrentViewObject(), id) ? 1 : 0;
}

// The field the object shows, when it can be sorted on.
bool ShowsSortableField(ViewObjectEntry* object) {
  if (!object) return false;
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  // Both 0 and kNoField stand for no field, so CanSortOnField sees only a real one.
  return field != 0 && field != kNoField && CanSortOnField(field);
}

// What the current view state and view record give the rules.
void GatherViewTerms(const ViewState& state, const ViewRecord& view, CommandTerms* terms) {
  // Runs inside the caller's ActiveViewScope: CurrentViewObject and the selection searches read
  // the current view and not these parameters, so state and view must belong to it.
  CommandTerms& t = *terms;
  const bool design = state.modeWord & kViewModeDesign;
  t.view = true;
  t.mode = state.modeWord;
  t.displayFlags = state.displayFlags;
  t.record = true;
  t.kind = ViewKindOf(view.kindFlags);
  t.access = state.view && CheckDesignAccess(state.view, 0) != 0;
  t.selection = CountSelectedObjects();
  ViewObjectEntry* current = CurrentViewObject();
  t.focus = current != nullptr;
  t.undoRecord = state.undoHandle != nullptr;
  t.fastFormatSource = state.fastFormatStyle != 0;
  t.copiedStyle = t.fastFormatSource;
  t.scale = state.scaleWord;
  t.zoomLargest = ZoomInStep(state.scaleWord) == state.scaleWord;
  t.zoomSmallest = ZoomOutStep(state.scaleWord) == state.scaleWord;
  t.rulerShown = state.displayFlags & kViewShowRulers;
  t.snapOrGridLines = state.displayFlags & (kViewSnapToGrid | kViewShowDesignGrid);
  t.dataShownInDesign = !(state.displayFlags & kViewNoDataInDesign);
  t.page = view.currentPage;
  t.pageCount = view.pageCount;
  t.panelLabelsShown = view.kindFlags & kViewPanelLabels;
  // Leaving the preview can always run.
  t.previewPagesOk = true;
  t.objectsAccept = &ActiveObjectsAccept;
  t.currentAccepts = &ActiveCurrentAccepts;
  // The one object the single-object terms speak of: null in design with none or several selected,
  // which leaves answers68 and sortableField false.
  ViewObjectEntry* single = design ? SingleSelectedObject() : current;
  t.answers68 = single && SendObjectMessage(single, kObjectLinkState, 0, 0) != 0;
  t.sortableField = ShowsSortableField(single);
  if (current && (t.kind & kViewWorksheet))
    t.focusedSheetAnswer =
        static_cast<WORD>(SendObjectMessage(current, kObjectGridSelection, kObjectQueryFlag, 0));
  if (design) {
    t.selectedGroup = AnySelectedObject(
        [](ViewObjectEntry* object, void*) {
          return SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindGroup;
        },
        nullptr);
    t.selectedKind16 = AnySelectedObject(
        [](ViewObjectEntry* object, void*) { return object->placement.kind == kPlacementRepeatedBody; },
        nullptr);
  }
  const DocumentData* d = state.document;
  // Without a document the record and find terms below keep their initial values.
  if (!d) return;
  // The current record's main-table slice: a pending new record, one that is there, or none.
  const WORD main = GetViewRootTable(&state);
  // Table numbers count from 1, so a main of 0 or above tableCount gives no slice, the same as
  // having no current record.
  const BYTE* slice = state.currentRecord && main >= 1 && main <= d->tableCount
                          ? GetRecordSlice(state.currentRecord, d, main)
                          : nullptr;
  // The first byte of the slice holds its state. A pending slice makes pending and absent both
  // true, a present one makes both false, and no slice makes only absent true; editRecordFree is
  // then true, true and false in turn.
  t.pendingNewRecord = slice && slice[0] == kSlicePendingNew;
  t.mainRecordAbsent = !slice || slice[0] != kSlicePresent;
  // A record to fill: the one shown, or the new one being entered.
  t.editRecordFree = t.pendingNewRecord || !t.mainRecordAbsent;
  // A record set made from a stored find shows a found set, not the whole table.
  const RecordSet* set = state.recordSet;
  const WORD find = set ? set->storedFind : WORD{0};
  t.wholeTableShown = find == 0;
  t.wholeTableShownStrict = find == 0;
  // storedFind counts from 1, with 0 for none: 2 reads finds[1]. A number past findCount still
  // counts as a found set but leaves this term false.
  t.storedFindWithCondition = find >= 1 && find <= d->findCount && d->finds[find - 1].conditions != nullptr;
}

}  // namespace

// The bar states and the active child are read whether or not there is a view. View and document
// terms are filled in only where one is found, and otherwise rely on the initial values of
// CommandTerms.
CommandTerms GatherCommandTerms() {
  CommandTerms terms;
  terms.activeChild = MDIClientWindow && SendMessage(MDIClientWindow, WM_MDIGETACTIVE, 0, 0) != 0;
  terms.statusBarShown = SetStatusBarShown(-1) != 0;
  terms.mainBarShown = IsIconBarShown(kMainIconBar) != 0;
  terms.drawingBarShown = IsIconBarShown(kDrawingIconBar) != 0;
  ActiveViewScope active;
  const ViewState* state = active.State();
  // Both are needed: a state without a record leaves terms.view false, and the window then counts
  // as a documentWindow below if it has a document.
  if (const ViewRecord* view = active.Record(); state && view) GatherViewTerms(*state, *view, &terms);
  // A window holding a document but showing no view still offers the document's own commands.
  if (const DocumentData* d = state ? state->document : GetViewWindowDocument(ActiveViewWindow)) {
    terms.documentWindow = !terms.view;
    terms.document = true;
    terms.documentChanged = d->modified != 0;
    terms.documentFlags = d->flags;
    terms.tableCount = d->tableCount;
    // The views listed now: the stored count is only the file's.
    terms.viewCount = d->views ? d->views->count : d->viewCount;
    terms.macroArray = d->macros != nullptr;
    terms.viewTabsShown = !(d->flags & kDocViewTabsHidden);
  }
  // Asked while active still lives, so the active view window, when there is one, is still the
  // current view.
  terms.allTablesReadOnly = AllTablesReadOnly(GetCurrentDocumentData()) != 0;
  return terms;
}

BOOL IsCommandEnabledFor(UINT id, WORD extra, const CommandTerms& terms) {
  // A nonzero extra bypasses the rules: the item is enabled here and unchecked in
  // IsCommandCheckedFor.
  if (extra != 0) return 1;
  const T x{terms};
  // Has to precede the lookup: the rules do not test allTablesReadOnly and could enable a command
  // that changes records.
  if (terms.allTablesReadOnly && ChangesData(id, x)) return 0;
  const Row* row = FindRule(id);
  return row == nullptr || row->rule(id, x);
}

// Gathers afresh on each call; for many ids, gather once and use IsCommandEnabledFor.
BOOL IsCommandEnabled(UINT id, WORD extra) {
  return IsCommandEnabledFor(id, extra, GatherCommandTerms());
}

// Gives the check mark alone and does not ask whether the command is enabled, so an item can be
// checked and disabled at once.
BOOL IsCommandCheckedFor(UINT id, WORD extra, const CommandTerms& terms) {
  if (extra != 0) return 0;
  const T x{terms};
  const bool view = terms.view;
  const bool designOrGrid = x.design() || x.grid();
  switch (id) {
    case IDM_SHOW_STATUS_BAR:
      return terms.statusBarShown;
    case IDM_SHOW_ICON_BARS:
      return terms.mainBarShown;
    case IDM_SHOW_DRAWING_TOOLS:
      return terms.drawingBarShown;
    case IDM_SHOW_RULER:
      return view && x.design() && terms.rulerShown;
    case IDM_SHOW_VIEW_TABS:
      return view && terms.viewTabsShown;
    case IDM_COLUMNS:
      return view && x.design() && terms.horizontalConstrained;
    case IDM_TEXT_NORMAL:
      // panel() gives 0 without a panelValue callback, so a view then has Normal checked, along
      // with left alignment and single spacing.
      return view && !x.panel(kPanelBold) && !x.panel(kPanelItalic) && !x.panel(kPanelUnderline) &&
             !x.panel(kPanelStrikethrough);
    case IDM_TEXT_BOLD:
      return view && x.panel(kPanelBold) != 0;
    case IDM_TEXT_UNDERLINE:
      return view && x.panel(kPanelUnderline) != 0;
    case IDM_TEXT_ITALIC:
      return view && x.panel(kPanelItalic) != 0;
    case IDM_TEXT_STRIKETHROUGH:
      return view && x.panel(kPanelStrikethrough) != 0;
    case IDM_ALIGN_LEFT:
    case IDM_ALIGN_CENTER:
    case IDM_ALIGN_RIGHT:
    case IDM_ALIGN_JUSTIFY:
      // The alignment value is the distance of the id from IDM_ALIGN_LEFT, so the ids must stay in
      // step with the values, starting with 0 for left.
      return view && x.panel(kPanelAlignment) == static_cast<int>(id - IDM_ALIGN_LEFT);
    case IDM_SPACING_SINGLE:
      return view && x.panel(kPanelLineSpacing) == 0;
    case IDM_SPACING_ONE_AND_HALF:
      return view && x.panel(kPanelLineSpacing) == 1;
    case IDM_SPACING_DOUBLE:
      return view && x.panel(kPanelLineSpacing) == 2;
    case IDM_DESIGN:
      // Outside macro mode a view has exactly one of Design and Browse checked; Preview is marked
      // besides, by its own bit.
      return view && x.design() && !x.macro();
    case IDM_BROWSE:
      return view && !x.design() && !x.macro();
    case IDM_PREVIEW:
      return view && x.preview();
    case IDM_SNAP_TO_GRID:
    case IDM_SHOW_GRID:
      return view && x.design() && terms.snapOrGridLines && !x.sheet();
    case IDM_SHOW_DATA:
      return view && designOrGrid && terms.kind != kViewWorksheet && terms.dataShownInDesign;
    case IDM_ADD_FIELD:
      return view && designOrGrid && !x.preview() && terms.fieldListShown;
    case IDM_SHOW_PANEL_LABELS:
      return view && (x.design() || x.find()) && terms.panelLabelsShown;
    case IDM_SHOW_SIZE:
      return view && x.design() && terms.viewStateOption && !x.sheet();
    case IDM_SHOW_ENTRY_ORDER:
      // The same bit makes db8() true in design, so while this mark is on the rules built on
      // DesignMenu are off.
      return view && x.design() && (terms.mode & 0x8);
    case IDM_ADD_HEADER:
      return view && x.design() && terms.reportHeader;
    case IDM_ADD_FOOTER:
      return view && x.design() && terms.reportFooter;
    case IDM_SHOW_TITLE_PAGE:
      return view && x.design() && terms.titlePage;
    case IDM_FAST_FORMAT:
      return view && x.design() && terms.copiedStyle;
    default:
      return 0;
  }
}

BOOL IsCommandChecked(UINT id, WORD extra) {
  return IsCommandCheckedFor(id, extra, GatherCommandTerms());
}
