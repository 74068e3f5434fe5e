// The Display and General pages, the defaults for new objects and the grid words.
#include <cstring>

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/styles_ids.h"
#include "kernel.h"
#include "resource/framework/dlgprocs.h"
#include "resource/framework/modalrunners.h"
#include "resource/framework/progress_ids.h"
#include "resource/preferences/objectdefaults_ids.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/commands/frameprograms_ids.h"
#include "winmgr/commands/preferences.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/iconbars_ids.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/preferences_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/winmgr_ids.h"

namespace {

// The window side's callbacks, copied in by SetPreferencesHost. The page code tests each pointer
// before calling it, so an empty table simply means no current view, no rulers to switch and no
// named styles to list.
PreferencesHost g_host;

constexpr int kGridWidthCount = 5;
// Posted to the page by its own initialisation: fill the widths for the object defaults' grid.
constexpr int kGridInitNotification = 101;
// "iAbortXPos" holding this hides the Cancel Macro dialog; also the value of a position never saved.
constexpr SHORT kNoPosition = -32767;

// Strings and the probe dialog's template are loaded from here; while ProgramInstance is null the
// module of the running executable serves.
HINSTANCE Instance() {
  return ProgramInstance != nullptr ? ProgramInstance : GetModuleHandle(nullptr);
}

// Null until WM_INITDIALOG has stored the state in DWLP_USER, so a command that arrives earlier
// must be ignored by the page procedures.
PreferencesState* PageState(HWND page) {
  return reinterpret_cast<PreferencesState*>(GetWindowLongPtr(page, DWLP_USER));
}

bool Checked(HWND page, int id) {
  return IsDlgButtonChecked(page, id) == BST_CHECKED;
}

void Check(HWND page, int id, bool on) {
  CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// OK writes a key only when its value changes; Save Default stores every key it names.
void Store(UINT keyId, WORD defaultValue, SHORT value, bool always) {
  // Both sides are compared as signed 16-bit values. A default of 32769 becomes 32769 - 65536 =
  // -32767, equal to kNoPosition, so an absent position and a hidden one count as the same value
  // and OK writes nothing.
  if (always || static_cast<SHORT>(ReadIniInt(keyId, defaultValue)) != value) WriteIniInt(keyId, value);
}

// Any nonzero setting counts as on, not only 1.
bool IsOn(UINT keyId, WORD defaultValue) {
  return ReadIniInt(keyId, defaultValue) != 0;
}

// One reading of the view. The other members mean something only when present is true, so the
// pages test that first and fall back to the settings.
struct CurrentView {
  bool present = false;
  WORD displayFlags = 0;
  BOOL fieldPickerOpen = FALSE;
  WORD mode = 0;
  bool tabsHidden = false;
};

CurrentView ReadCurrentView() {
  CurrentView v;
  if (g_host.currentView && g_host.currentView(&v.displayFlags, &v.fieldPickerOpen, &v.mode))
    v.present = true;
  // The tabs belong to the document, so they are asked for only when a view is there; otherwise
  // tabsHidden stays false.
  if (v.present && g_host.viewTabsHidden) v.tabsHidden = g_host.viewTabsHidden() != 0;
  return v;
}

// ---- Grid words ----

struct GridUnit {
  // Widths are consecutive string ids starting at firstWidth, and character i of the divisions
  // string is the count for width firstWidth + i. The two must stay in the same order.
  UINT name;
  UINT firstWidth;
  UINT divisions;
  WORD unitBit;
};
// The order is also the order of the units list: InitDisplayPage adds the names from this array,
// and ChosenUnit and UnitOfGrid answer with an index into it. Inches must stay first.
constexpr GridUnit kUnits[2] = {
    {IDS_GRID_INCHES, IDS_GRID_INCH_FIRST, IDS_GRID_INCH_DIVISIONS, kGridInches},
    {IDS_GRID_CENTIMETERS, IDS_GRID_CM_FIRST, IDS_GRID_CM_DIVISIONS, 0},
};

// Any bit in the top four means inches. 0x1008 gives index 0, inches; 0x0008 and an empty word 0
// give index 1, centimetres.
int UnitOfGrid(WORD grid) {
  return (grid & 0xF000) ? 0 : 1;
}

// The division count of each width of the unit; FALSE when the string is missing.
bool Divisions(const GridUnit& unit, BYTE* counts) {
  // Room for five characters and the terminating null, the most LoadString will then copy.
  char text[kGridWidthCount + 1] = {};
  // LoadString returns the length without the null, so fewer than five characters means a missing
  // or short string. The caller's counts are then left as they were.
  if (LoadString(Instance(), unit.divisions, text, sizeof text) < kGridWidthCount) return false;
  // The character codes themselves are the counts, copied as bytes so that a value above 127 does
  // not turn negative.
  std::memcpy(counts, text, kGridWidthCount);
  return true;
}

bool LoadText(UINT id, LPSTR buffer, int size) {
  return LoadString(Instance(), id, buffer, size) > 0;
}

// ---- Display page ----

void FillWidths(HWND page, int unitIndex, WORD grid, bool fromGrid) {
  // Rebuilds the width list for one unit. With fromGrid the width matching the grid word is
  // selected, otherwise the first one, because a width chosen for the other unit has no
  // counterpart here.
  HWND widths = GetDlgItem(page, IDC_GRID_WIDTH);
  SendMessage(widths, CB_RESETCONTENT, 0, 0);
  const GridUnit& unit = kUnits[unitIndex];
  BYTE counts[kGridWidthCount] = {};
  const bool haveCounts = Divisions(unit, counts);
  int select = 0;
  for (int i = 0; i < kGridWidthCount; ++i) {
    char text[64] = {};
    LoadText(unit.firstWidth + i, text, sizeof text);
    SendMessage(widths, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Without haveCounts the array is all zeros, and a grid word with no division bits would match
    // every row.
    if (fromGrid && haveCounts && counts[i] == (grid & kGridDivisionMask)) select = i;
  }
  SendMessage(widths, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
  // The list remembers which unit it was filled for; OnUnitsNotification compares this with the
  // chosen unit to decide whether a refill is due.
  SetWindowLongPtr(widths, GWLP_USERDATA, unitIndex);
}

int ChosenUnit(HWND page) {
  const LRESULT sel = SendDlgItemMessage(page, IDC_GRID_UNITS, CB_GETCURSEL, 0, 0);
  // No selection (CB_ERR, -1) counts as the first unit, so the result is always a valid index into
  // kUnits.
  return sel == 1 ? 1 : 0;
}

void OnUnitsNotification(HWND page, PreferencesState* state, int code) {
  const int unit = ChosenUnit(page);
  // The posted first fill does not look at the remembered unit: a list never filled holds 0 there,
  // which would pass for inches already filled.
  if (code == kGridInitNotification) {
    FillWidths(page, unit, state->defaults ? state->defaults->grid : 0, true);
    return;
  }
  // Refilled when the unit really changed, so that closing the list leaves the width chosen.
  if ((code == CBN_CLOSEUP || code == CBN_SELENDOK || code == CBN_SELCHANGE) &&
      GetWindowLongPtr(GetDlgItem(page, IDC_GRID_WIDTH), GWLP_USERDATA) != unit)
    FillWidths(page, unit, 0, false);
}

// Builds the grid word from the two lists, the reverse of what UnitOfGrid and FillWidths take
// apart. A missing divisions string gives the unit bit with no divisions.
WORD ChosenGrid(HWND page) {
  const GridUnit& unit = kUnits[ChosenUnit(page)];
  BYTE counts[kGridWidthCount] = {};
  if (!Divisions(unit, counts)) return unit.unitBit;
  LRESULT sel = SendDlgItemMessage(page, IDC_GRID_WIDTH, CB_GETCURSEL, 0, 0);
  // Nothing selected gives -1, which would index before the array; the first width is used
  // instead.
  if (sel < 0 || sel >= kGridWidthCount) sel = 0;
  // The centimetre unit bit is 0, so a centimetre word is just the count: 4 gives 0x0004, which
  // UnitOfGrid reads back as centimetres.
  return static_cast<WORD>(unit.unitBit + counts[sel]);
}

}  // namespace

void SetPreferencesHost(const PreferencesHost* host) {
  // The table is copied, so the caller's structure need not outlive the call; the callbacks must.
  // Null puts back the empty table.
  g_host = host ? *host : PreferencesHost{};
}

void InitDisplayPage(HWND page, PreferencesState* state) {
  HWND units = GetDlgItem(page, IDC_GRID_UNITS);
  for (const GridUnit& unit : kUnits) {
    char text[64] = {};
    LoadText(unit.name, text, sizeof text);
    const LRESULT at = SendMessage(units, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessage(units, CB_SETITEMDATA, static_cast<WPARAM>(at), unit.name);
  }
  const WORD grid = state->defaults ? state->defaults->grid : 0;
  SendMessage(units, CB_SETCURSEL, static_cast<WPARAM>(UnitOfGrid(grid)), 0);
  // Setting the selection by CB_SETCURSEL sends no CBN_SELCHANGE, so the page asks for the first
  // fill itself. Being posted, it runs after the initialisation is done, through the same handler
  // as a user's choice.
  PostMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GRID_UNITS, kGridInitNotification),
              reinterpret_cast<LPARAM>(units));

  // Boxes for things a view, its document or the frame holds show the live state when a view is
  // present and the saved setting otherwise. Icons, title bar help, the welcome dialog and the
  // drawing tools have no per-view state and always show the setting.
  const CurrentView v = ReadCurrentView();
  Check(page, IDC_SHOW_ICONS, IsOn(IDS_KEY_SHOW_ICONS, 1));
  Check(page, IDC_SHOW_STATUS_BAR, v.present ? SetStatusBarShown(-1) != 0 : IsOn(IDS_KEY_SHOW_STATUS_BAR, 1));
  Check(page, IDC_SHOW_VIEW_TABS, v.present ? !v.tabsHidden : IsOn(IDS_KEY_SHOW_VIEW_TABS, 1));
  Check(page, IDC_TITLE_BAR_HELP, IsOn(IDS_KEY_SHOW_PASSOVER_HELP, 1));
  // The key says hide while the box says show, so it is inverted here and again when applied.
  Check(page, IDC_WELCOME_DIALOG, !IsOn(IDS_KEY_HIDE_STARTUP, 0));
  Check(page, IDC_FIND_BAR,
        v.present ? (v.displayFlags & kViewShowFindBar) != 0 : IsOn(IDS_KEY_SHOW_SUB_BAR, 1));
  // The view's flag is negative (no data) while the setting is positive, hence the negation on one
  // side only.
  Check(page, IDC_SHOW_DATA,
        v.present ? !(v.displayFlags & kViewNoDataInDesign) : IsOn(IDS_KEY_SHOW_DATA_IN_DESIGN, 0));
  Check(page, IDC_RULERS,
        v.present ? (v.displayFlags & kViewShowRulers) != 0 : IsOn(IDS_KEY_SHOW_DESIGN_RULER, 0));
  Check(page, IDC_ADD_FIELD_DIALOG, v.present ? v.fieldPickerOpen != 0 : IsOn(IDS_KEY_SHOW_FIELD_LIST, 0));
  Check(page, IDC_DRAWING_TOOLS, IsOn(IDS_KEY_SHOW_DRAWING_ICONS, 1));
  Check(page, IDC_SHOW_GRID,
        v.present ? (v.displayFlags & kViewShowDesignGrid) != 0 : IsOn(IDS_KEY_SHOW_DESIGN_GRID, 0));
  Check(page, IDC_SNAP_TO_GRID,
        v.present ? (v.displayFlags & kViewSnapToGrid) != 0 : IsOn(IDS_KEY_GRID_ENABLED, 0));
  if (g_host.fillStyleNames) g_host.fillStyleNames(GetDlgItem(page, IDC_DEFAULT_STYLE));
}

// OK with a view changes that view and leaves its eight settings alone; OK without one stores the
// settings that changed; Save Default stores them all and leaves the view alone. The
// application-wide boxes and the grid follow in every case. The state must not be null, though its
// defaults may be.
void ApplyDisplayPage(HWND page, PreferencesState* state, int button) {
  const bool saveDefault = button == IDC_SAVE_DEFAULT;
  // Read once before anything is changed: the old flags, tabs and field picker are what the boxes
  // are compared with below.
  const CurrentView v = ReadCurrentView();
  const bool statusBar = Checked(page, IDC_SHOW_STATUS_BAR);
  const bool viewTabs = Checked(page, IDC_SHOW_VIEW_TABS);
  const bool findBar = Checked(page, IDC_FIND_BAR);
  const bool data = Checked(page, IDC_SHOW_DATA);
  const bool rulers = Checked(page, IDC_RULERS);
  const bool addField = Checked(page, IDC_ADD_FIELD_DIALOG);
  const bool showGrid = Checked(page, IDC_SHOW_GRID);
  const bool snap = Checked(page, IDC_SNAP_TO_GRID);
  HWND frame = MainFrameWindow;
  if (!saveDefault && v.present) {
    // Only the four bits with their own boxes are cleared and rebuilt; the rest of the word, the
    // no-data bit included, carries over.
    WORD flags =
        v.displayFlags & ~(kViewShowRulers | kViewSnapToGrid | kViewShowFindBar | kViewShowDesignGrid);
    if (rulers) flags |= kViewShowRulers;
    if (snap) flags |= kViewSnapToGrid;
    if (findBar) flags |= kViewShowFindBar;
    if (showGrid) flags |= kViewShowDesignGrid;
    const bool design = v.mode & kViewModeDesign;
    // Tells whether the Show Data command is to make the change: in design mode, or when the view
    // has the data commands and is not in preview.
    const bool dataCommand = design || ((flags & kViewDataCommands) && !(v.mode & kViewModePreview));
    const bool dataWas = !(v.displayFlags & kViewNoDataInDesign);
    // When the command will do it the bit is left alone here. A design view with data hidden and
    // the box ticked keeps the bit, and IDM_SHOW_DATA is posted below because data differs from
    // dataWas.
    if (!dataCommand) flags = data ? (flags & ~kViewNoDataInDesign) : (flags | kViewNoDataInDesign);
    if (g_host.setViewDisplayFlags) g_host.setViewDisplayFlags(flags);
    const bool tabsWere = !v.tabsHidden;
    if (g_host.setViewTabsHidden) g_host.setViewTabsHidden(!viewTabs);
    // Rulers are switched only in design mode, and not when the grid mode bit is set as well.
    if (design && !(v.mode & kViewModeGrid) && g_host.showRulers) g_host.showRulers(rulers);
    // The posted commands carry no wanted state, so each is sent only when the box differs from
    // the present state; sending one regardless could reverse a box the user never touched.
    if (addField != (v.fieldPickerOpen != 0)) PostMessage(frame, WM_COMMAND, IDM_ADD_FIELD, 0);
    // The window's size has not changed, but a size message makes it go through its sizing code
    // once the tabs have come or gone.
    if (viewTabs != tabsWere && g_host.viewWindow) PostMessage(g_host.viewWindow(), WM_SIZE, 0, 0);
    if (statusBar != (SetStatusBarShown(-1) != 0)) PostMessage(frame, WM_COMMAND, IDM_SHOW_STATUS_BAR, 0);
    if (dataCommand && data != dataWas) PostMessage(frame, WM_COMMAND, IDM_SHOW_DATA, 0);
    if (frame) InvalidateRect(frame, nullptr, TRUE);
  } else {
    // Without a view the boxes show the settings: OK keeps what changed, Save Default stores all.
    if (!saveDefault && statusBar != IsOn(IDS_KEY_SHOW_STATUS_BAR, 1) &&
        statusBar != (SetStatusBarShown(-1) != 0) && frame)
      PostMessage(frame, WM_COMMAND, IDM_SHOW_STATUS_BAR, 0);
    // The defaults here must match those in InitDisplayPage. With the snap key absent and its box
    // left empty, 0 equals the default 0 and OK writes nothing, while Save Default writes the 0.
    Store(IDS_KEY_SHOW_SUB_BAR, 1, findBar, saveDefault);
    Store(IDS_KEY_SHOW_VIEW_TABS, 1, viewTabs, saveDefault);
    Store(IDS_KEY_SHOW_DESIGN_RULER, 0, rulers, saveDefault);
    Store(IDS_KEY_SHOW_DATA_IN_DESIGN, 0, data, saveDefault);
    Store(IDS_KEY_SHOW_DESIGN_GRID, 0, showGrid, saveDefault);
    Store(IDS_KEY_GRID_ENABLED, 0, snap, saveDefault);
    // Stored after the test above, which compares the box with the old setting.
    Store(IDS_KEY_SHOW_STATUS_BAR, 1, statusBar, saveDefault);
    Store(IDS_KEY_SHOW_FIELD_LIST, 0, addField, saveDefault);
  }
  Store(IDS_KEY_SHOW_ICONS, 1, Checked(page, IDC_SHOW_ICONS), saveDefault);
  Store(IDS_KEY_SHOW_PASSOVER_HELP, 1, Checked(page, IDC_TITLE_BAR_HELP), saveDefault);
  Store(IDS_KEY_HIDE_STARTUP, 0, !Checked(page, IDC_WELCOME_DIALOG), saveDefault);
  const bool drawing = Checked(page, IDC_DRAWING_TOOLS);
  // This key is written only on a change, whichever button was pressed, and the tools on screen
  // follow at once if there is a frame.
  if (drawing != IsOn(IDS_KEY_SHOW_DRAWING_ICONS, 1)) {
    WriteIniInt(IDS_KEY_SHOW_DRAWING_ICONS, drawing);
    if (frame) SetDrawingToolsShown(frame, drawing);
  }
  if (state->defaults) {
    // The grid goes into the caller's defaults on OK as well; only Save Default also writes it to
    // the settings.
    state->defaults->grid = ChosenGrid(page);
    if (saveDefault) WriteIniInt(IDS_KEY_DEFAULT_GRID, static_cast<SHORT>(state->defaults->grid));
  }
}

INT_PTR CALLBACK DisplayPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      // Stored before the page is initialised, so every later command finds the state through
      // PageState.
      SetWindowLongPtr(page, DWLP_USER, lParam);
      InitDisplayPage(page, reinterpret_cast<PreferencesState*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      PreferencesState* state = PageState(page);
      if (!state) return FALSE;
      const int id = LOWORD(wParam);
      // A control's own notification carries its window handle in lParam. Zero marks the button id
      // passed on by the dialog, which is the order to apply.
      if ((id == IDOK || id == IDC_SAVE_DEFAULT) && lParam == 0) {
        ApplyDisplayPage(page, state, id);
      } else if (id == IDC_GRID_UNITS) {
        OnUnitsNotification(page, state, HIWORD(wParam));
      } else if (id == IDC_NAMED_STYLES && HIWORD(wParam) == BN_CLICKED) {
        // A negative result leaves the list as it is. Otherwise the names may have changed, so the
        // list is emptied and filled again.
        if (g_host.runNamedStyles && g_host.runNamedStyles() >= 0 && g_host.fillStyleNames) {
          HWND list = GetDlgItem(page, IDC_DEFAULT_STYLE);
          SendMessage(list, CB_RESETCONTENT, 0, 0);
          g_host.fillStyleNames(list);
        }
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- General page ----

namespace {

// The position that centres the Cancel Macro dialog on the main frame.
POINT CentredBusyPosition() {
  // Measures rather than calculates: the dialog is created, centred, its screen position read, and
  // destroyed again. The answer stays 0, 0 when it cannot be created.
  POINT at{0, 0};
  HWND probe = CreateDialog(Instance(), MAKEINTRESOURCE(IDD_BUSY), MainFrameWindow, DoNothingDialogProc);
  if (!probe) return at;
  CenterWindowOnOwner(probe, MainFrameWindow, FALSE);
  RECT rc;
  GetWindowRect(probe, &rc);
  DestroyWindow(probe);
  at.x = rc.left;
  at.y = rc.top;
  return at;
}

}  // namespace

void InitGeneralPage(HWND page, PreferencesState* state) {
  // Without an option word the bits read as 0: new fields and download unticked, optimistic
  // locking ticked, since that box shows the absence of the full lock bit.
  const WORD options = state->options ? *state->options : 0;
  Check(page, IDC_ENTER_IS_TAB, IsOn(IDS_KEY_RETURN_IS_TAB, 0));
  Check(page, IDC_ADD_NEW_FIELDS, options & kOptionAddNewFieldsToView);
  // An absent key reads as 32769, which is -32767 as a SHORT, so the box starts unticked until a
  // position has been saved.
  Check(page, IDC_CANCEL_MACRO, static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_X, 32769)) != kNoPosition);
  Check(page, IDC_CALC_IN_JOIN, IsOn(IDS_KEY_SHOW_CALC_IN_JOIN, 0));
  // Both bits are compared, so only the value 2 ticks the box; 0, 1 and 3 leave it empty.
  Check(page, IDC_DOWNLOAD_PREVIEW, (options & kOptionPreviewMask) == kOptionDownloadBeforePreview);
  Check(page, IDC_OPTIMISTIC_LOCKING, !(options & kOptionFullRecordLock));
}

void ApplyGeneralPage(HWND page, PreferencesState* state, int button) {
  const bool saveDefault = button == IDC_SAVE_DEFAULT;
  Store(IDS_KEY_RETURN_IS_TAB, 0, Checked(page, IDC_ENTER_IS_TAB), saveDefault);
  Store(IDS_KEY_SHOW_CALC_IN_JOIN, 0, Checked(page, IDC_CALC_IN_JOIN), saveDefault);
  if (Checked(page, IDC_CANCEL_MACRO)) {
    const auto x = static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_X, 32769));
    const auto y = static_cast<SHORT>(ReadIniInt(IDS_KEY_ABORT_Y, 32769));
    // Only a negative coordinate is replaced. With x at -32767 and y at 120, x gets the centred
    // value and y stays 120; with both already set, no probe dialog is made.
    if (x < 0 || y < 0) {
      const POINT at = CentredBusyPosition();
      if (x < 0) WriteIniInt(IDS_KEY_ABORT_X, static_cast<SHORT>(at.x));
      if (y < 0) WriteIniInt(IDS_KEY_ABORT_Y, static_cast<SHORT>(at.y));
    }
  } else {
    // Only x marks the dialog as hidden. The saved y survives and is used again when the box is
    // next ticked.
    Store(IDS_KEY_ABORT_X, 32769, kNoPosition, saveDefault);
  }
  if (state->options) {
    WORD& o = *state->options;
    // Example: 0x8401 with download and optimistic locking ticked and new fields unticked becomes
    // 0x8402, then 0x0402, then 0x0002. The preview bits come out as 1 or 2 even if they were 0
    // before.
    o = static_cast<WORD>((o & ~kOptionPreviewMask) |
                          (Checked(page, IDC_DOWNLOAD_PREVIEW) ? kOptionDownloadBeforePreview
                                                               : kOptionNoDownloadBeforePreview));
    o = Checked(page, IDC_OPTIMISTIC_LOCKING) ? (o & ~kOptionFullRecordLock) : (o | kOptionFullRecordLock);
    o = Checked(page, IDC_ADD_NEW_FIELDS) ? (o | kOptionAddNewFieldsToView)
                                          : (o & ~kOptionAddNewFieldsToView);
    // The preview bits are not written here; SaveObjectDefaults writes them, together with the
    // lock.
    if (saveDefault) {
      WriteIniInt(IDS_KEY_FULL_RECORD_LOCK, (o & kOptionFullRecordLock) ? 1 : 0);
      WriteIniInt(IDS_KEY_ADD_NEW_FIELDS_TO_VIEW, (o & kOptionAddNewFieldsToView) ? 1 : 0);
    }
  }
}

INT_PTR CALLBACK GeneralPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtr(page, DWLP_USER, lParam);
      InitGeneralPage(page, reinterpret_cast<PreferencesState*>(lParam));
      return TRUE;
    case WM_COMMAND: {
      PreferencesState* state = PageState(page);
      const int id = LOWORD(wParam);
      // As on the Display page, a zero lParam marks the dialog's order to apply; here a null state
      // is simply passed over.
      if (state && (id == IDOK || id == IDC_SAVE_DEFAULT) && lParam == 0) ApplyGeneralPage(page, state, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---- Defaults for new objects ----

void SaveObjectDefaults(const ObjectDefaults* d, const WORD* options) {
  // Either pointer may be null, and its group of keys is then left untouched.
  if (d) {
    WriteIniLong(IDS_KEY_DEFAULT_FILL_COLOR, static_cast<LONG>(d->fillColor));
    WriteIniLong(IDS_KEY_DEFAULT_PEN_COLOR, static_cast<LONG>(d->penColor));
    WriteIniLong(IDS_KEY_DEFAULT_TEXT_COLOR, static_cast<LONG>(d->textColor));
    WriteIniLong(IDS_KEY_DEFAULT_SHADOW_COLOR, static_cast<LONG>(d->shadowColor));
    WriteIniInt(IDS_KEY_DEFAULT_PEN_WIDTH, static_cast<SHORT>(d->penWidth));
    // The font is stored by its face name, looked up from the face value held in the defaults.
    WriteIniString(IDS_KEY_DEFAULT_FONT_NAME, GetFontFaceName(d->fontFace));
    WriteIniInt(IDS_KEY_DEFAULT_FONT_STYLE, static_cast<SHORT>(d->fontStyle));
    // Sizes are held in twentieths of the stored unit: 240 is written as 12. The division drops
    // any remainder, so 250 is written as 12 too.
    WriteIniInt(IDS_KEY_DEFAULT_FONT_SIZE, static_cast<SHORT>(d->fontSize / 20));
    WriteIniString(IDS_KEY_DEFAULT_LABEL_FONT_NAME, GetFontFaceName(d->labelFontFace));
    WriteIniInt(IDS_KEY_DEFAULT_LABEL_FONT_STYLE, static_cast<SHORT>(d->labelFontStyle));
    WriteIniInt(IDS_KEY_DEFAULT_LABEL_FONT_SIZE, static_cast<SHORT>(d->labelFontSize / 20));
    WriteIniLong(IDS_KEY_DEFAULT_BORDERS, d->borders);
    WriteIniLong(IDS_KEY_DEFAULT_LABEL_POSITION, d->labelPosition);
    WriteIniLong(IDS_KEY_DEFAULT_CHECKBOX_TYPE, d->checkBoxType);
    WriteIniLong(IDS_KEY_DEFAULT_PICTURE_FLAGS, d->pictureFlags);
    WriteIniLong(IDS_KEY_DEFAULT_FIELD_TYPE, d->fieldType);
    WriteIniLong(IDS_KEY_DEFAULT_READ_ONLY, d->readOnly);
    WriteIniInt(IDS_KEY_DEFAULT_GRID, static_cast<SHORT>(d->grid));
  }
  if (options) {
    WriteIniInt(IDS_KEY_DOWNLOAD_ON_PREVIEW, static_cast<SHORT>(*options & kOptionPreviewMask));
    WriteIniInt(IDS_KEY_FULL_RECORD_LOCK, (*options & kOptionFullRecordLock) ? 1 : 0);
  }
}

// ---- Grid words both ways ----

BOOL GridWordFromTexts(LPCSTR unitText, LPCSTR widthText, WORD* grid) {
  // Both texts must match the resource strings exactly, case included. On every FALSE the caller's
  // grid word is left unwritten.
  if (!unitText || !widthText || !grid) return FALSE;
  for (const GridUnit& unit : kUnits) {
    char name[64] = {};
    if (!LoadText(unit.name, name, sizeof name) || std::strcmp(name, unitText) != 0) continue;
    BYTE counts[kGridWidthCount] = {};
    // The counts are needed before any width can be accepted, since the text alone does not give
    // the division count.
    if (!Divisions(unit, counts)) return FALSE;
    for (int i = 0; i < kGridWidthCount; ++i) {
      char width[64] = {};
      if (LoadText(unit.firstWidth + i, width, sizeof width) && std::strcmp(width, widthText) == 0) {
        *grid = static_cast<WORD>(unit.unitBit + counts[i]);
        return TRUE;
      }
    }
    // The unit was recognised but the width is not one of its own; the other unit is not tried.
    return FALSE;
  }
  return FALSE;
}

BOOL GridTextsFromWord(WORD grid, LPSTR unitText, int unitSize, LPSTR widthText, int widthSize) {
  // The reverse of GridWordFromTexts: the top bits pick the unit, and the division bits are looked
  // up among its counts.
  const GridUnit& unit = kUnits[UnitOfGrid(grid)];
  LoadText(unit.name, unitText, unitSize);
  BYTE counts[kGridWidthCount] = {};
  int found = -1;
  if (Divisions(unit, counts)) {
    for (int i = 0; i < kGridWidthCount && found < 0; ++i) {
      if (counts[i] == (grid & kGridDivisionMask)) found = i;
    }
  }
  // An unknown count still gives the caller usable texts. For 0x0007, if no centimetre width has 7
  // divisions, found stays -1, the first width is named and the answer is FALSE.
  LoadText(unit.firstWidth + (found < 0 ? 0 : found), widthText, widthSize);
  return found >= 0;
}
