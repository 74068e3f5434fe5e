/*
 * Runs the program's two icon bars, the main one and the drawing tools, by sending messages to a
 * manager window for each. CreateIconBarManagers loads the component libraries, creates both
 * managers and reads the button table; the bars themselves are created later, when a mode first
 * needs them. SelectIconBarsForMode then saves the settings of the mode being left and loads the
 * set, pictures and visibility of the new one. The managers call back through HandleRequest, which
 * turns clicks into frame commands and supplies stored positions. Shared state hangs off g_bars,
 * and changes to button states are requested through PendingRefresh and carried out by the two
 * refresh functions.
 */
#include "winmgr/menus/iconbars.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel.h"
#include "platform/components/iconbar/orxicn05.h"
#include "user.h"
#include "utils/components.h"
#include "utils/dosfile.h"
#include "utils/propatoms.h"
#include "utils/settings.h"
#include "winmgr/menus/cmdstates.h"
#include "winmgr/menus/iconbars_ids.h"
#include "winmgr/menus/statusbar.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewwindow.h"

namespace {

// Nine 16-bit words, the size of one ButtonEntry as stored in the resource.
constexpr int kEntryBytes = 18;

// What a mode reads and writes in the settings: its set, the floating rectangle and the bar state,
// along with the set file used when the named set cannot be switched to.
struct ModeSettings {
  WORD mode;
  UINT setKey;
  UINT defaultSet;
  LPCSTR setFile;
  UINT rectKey;
  UINT stateKey;
  LPCSTR icons;
};

// Design, letter and report modes share one rectangle key and one state key, so moving or hiding
// the bar in one of them carries over to the other two. Their sets are kept apart.
constexpr ModeSettings kModes[] = {
    {kIconModeBrowse, IDS_KEY_BROWSE_SET, IDS_SET_DEFAULT_BROWSE, "defbrows.bqi", IDS_KEY_BROWSE_RECT,
     IDS_KEY_BROWSE_STATE, "BROWSICO"},
    {kIconModeDesign, IDS_KEY_EDIT_SET, IDS_SET_DEFAULT_EDIT, "defdesgn.bqi", IDS_KEY_EDIT_RECT,
     IDS_KEY_EDIT_STATE, "DESGNICO"},
    {kIconModeLetter, IDS_KEY_LETTER_SET, IDS_SET_DEFAULT_LETTER, "deflett.bqi", IDS_KEY_EDIT_RECT,
     IDS_KEY_EDIT_STATE, "DESGNICO"},
    {kIconModeReport, IDS_KEY_REPORT_SET, IDS_SET_DEFAULT_REPORT, "defreprt.bqi", IDS_KEY_EDIT_RECT,
     IDS_KEY_EDIT_STATE, "REPTICO"},
    {kIconModeFind, IDS_KEY_FIND_SET, IDS_SET_DEFAULT_FIND, "deffind.bqi", IDS_KEY_FIND_RECT,
     IDS_KEY_FIND_STATE, "FINDICO"},
    {kIconModePreview, IDS_KEY_PREVIEW_SET, IDS_SET_DEFAULT_PREVIEW, "defprevu.bqi", IDS_KEY_PREVIEW_RECT,
     IDS_KEY_PREVIEW_STATE, "PREVICO"},
    {kIconModeWorksheet, IDS_KEY_SHEET_SET, IDS_SET_DEFAULT_WORKSHEET, "defsheet.bqi", IDS_KEY_SHEET_RECT,
     IDS_KEY_SHEET_STATE, "WORKICO"},
    {kIconModeCrosstab, IDS_KEY_CROSSTAB_SET, IDS_SET_DEFAULT_CROSSTAB, "deftab.bqi", IDS_KEY_CROSSTAB_RECT,
     IDS_KEY_CROSSTAB_STATE, "CROSSICO"},
};

// Answers null for a mode without a row, such as kIconModeNoView; callers then skip the settings.
const ModeSettings* SettingsOf(WORD mode) {
  for (const ModeSettings& m : kModes)
    if (m.mode == mode) return &m;
  return nullptr;
}

// One entry of the button table.
struct ButtonEntry {
  // ReadButtonTable fills the nine fields by position, starting here, so their order and WORD type
  // must match the resource. A command of 0 ends the table.
  WORD command;
  // Non-zero makes this command its group's selection when the managers are created.
  WORD initial;
  // Non-zero lets a click switch the group's selection on and off; it has an effect only with a
  // group.
  WORD toggles;
  // Non-zero sends the button and its partner a refresh on each pass of RefreshStates.
  WORD refreshed;
  // Together with secondPicture, makes the button numbered command + 30 follow this one's pressed
  // state.
  WORD tool;
  WORD secondPicture;
  // A second command that shows the same pressed state, or 0 for none.
  WORD partner;
  // Index into IconBarState::groups, so it must stay below 8; 0 means the button belongs to no
  // group.
  WORD group;
  // The picture shown while the command is unchecked; 0 leaves the button out of the picture swap.
  WORD uncheckedPicture;
};

struct IconBarState {
  // The managers are given the addresses of these two tables, so they live in the state, which is
  // deleted after the manager windows are destroyed.
  IcnCallbacks mainCallbacks{};
  IcnCallbacks drawingCallbacks{};
  // The selected command of each group, or 0 when nothing in it is pressed. Both bars read the
  // same array.
  WORD groups[8]{};
  std::vector<ButtonEntry> buttons;
  HMODULE balloonModule = nullptr;
  HMODULE iconModule = nullptr;
  HWND mainManager = nullptr;
  // 0 until the bar is created; the low word is the bar number that messages take.
  DWORD mainBar = 0;
  HWND drawingManager = nullptr;
  DWORD drawingBar = 0;
  // Set while CreateIconBar runs, so that move notices from a half-built bar do not reposition the
  // MDI client.
  WORD creating = 0;
  WORD mode = kIconModeNoView;
  WORD preview = 0;
  // The picture library in use, from 1 to 3, or 0 before one has been set.
  BYTE iconSize = 0;
  HWND frame = nullptr;
};

// Null before creation and after destruction. The public functions test it, while several helpers
// above and below rely on their caller having done so.
IconBarState* g_bars = nullptr;

void RequestRefresh() {
  PendingRefresh.mainBar = PendingRefresh.drawingBar = 1;
}

// A null manager answers 0, which callers read as failure or "not there", so they need no test of
// their own.
LRESULT Send(HWND manager, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return manager ? SendMessage(manager, message, wParam, lParam) : 0;
}

// Callers append a file name directly to the result, and no separator is added here.
std::string IconFolder() {
  char path[260];
  GetIconPath(path, sizeof path);
  char folder[32];
  if (LoadString(ProgramInstance, IDS_ICON_FOLDER, folder, sizeof folder) <= 0) folder[0] = '\0';
  return std::string(path) + folder;
}

const ButtonEntry* EntryOf(WORD command) {
  for (const ButtonEntry& e : g_bars->buttons)
    if (e.command == command) return &e;
  return nullptr;
}

bool ReadButtonTable() {
  HRSRC found = FindResource(ProgramInstance, MAKEINTRESOURCE(IDR_ICON_BUTTONS), RT_RCDATA);
  const BYTE* data =
      found ? static_cast<const BYTE*>(LockResource(LoadResource(ProgramInstance, found))) : nullptr;
  if (!data) return false;
  const DWORD size = SizeofResource(ProgramInstance, found);
  // A whole entry must fit in what remains: with 40 bytes, entries at 0 and 18 are read and the
  // one at 36 is not.
  for (DWORD at = 0; at + kEntryBytes <= size; at += kEntryBytes) {
    ButtonEntry e{};
    WORD* words = &e.command;
    for (std::ptrdiff_t i = 0; i < 9; ++i) words[i] = ReadLE16(data + at + 2 * i);
    // Only the end entry counts as success. Reaching the end of the data without it makes the
    // creation of the managers fail.
    if (e.command == 0) return true;
    g_bars->buttons.push_back(e);
  }
  return false;  // a table without its end entry
}

BOOL CALLBACK EnabledCallback(WORD command) {
  return IsCommandEnabled(command, 0);
}

HGLOBAL CALLBACK AllocCallback(DWORD size) {
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

LPVOID CALLBACK LockCallback(HGLOBAL block) {
  return GlobalLock(block);
}

LRESULT CALLBACK SpareCallback(WPARAM, LPARAM) {
  return 1;
}

// The room the bars may use: the frame's client area less the status bar at its foot.
void FrameArea(RECT* area) {
  GetClientRect(g_bars->frame, area);
  area->bottom -= GetStatusBarHeight();
}

// Common handler for both managers' requests; main tells which one asked. Requests that differ
// between the bars, such as saving and floating rectangles, branch on it, and unknown requests
// answer 0.
LRESULT HandleRequest(bool main, WORD request, WPARAM wParam, LPARAM lParam) {
  if (!g_bars) return 0;
  const WORD command = static_cast<WORD>(wParam);
  switch (request) {
    case kIcnRequestClick:
    case kIcnRequestClick2: {
      const ButtonEntry* e = EntryOf(command);
      if (e && e->toggles && e->group) {
        WORD& selected = g_bars->groups[e->group];
        // Clicking the selected command or its partner clears the group; any other command becomes
        // the selection. With 10 selected and partner 11, a click on either leaves 0.
        selected = (selected == command || selected == e->partner) ? 0 : command;
        RequestRefresh();
      }
      // Posted rather than sent, so the command runs after this callback has returned to the
      // component.
      if (IsCommandEnabled(command, 0)) PostMessage(g_bars->frame, WM_COMMAND, command, 0);
      return 1;
    }
    case kIcnRequestHint:
      ShowTitleHint(command, nullptr);
      return 1;
    case kIcnRequestHintEnd:
      return ResetFrameTitle();
    case 9:
    case kIcnRequestIconSize:
      return g_bars->iconSize ? g_bars->iconSize : ReadIconIniInt(IDS_KEY_ICON_SIZE, 0);
    case 10:
      return SetIconLibrary(static_cast<BYTE>(wParam), wParam, TRUE);
    case kIcnRequestFocus:
      if (ActiveViewWindow) SetFocus(ActiveViewWindow);
      return 1;
    case kIcnRequestSave:
      if (main) {
        SaveIconBarState();
      } else {
        RECT r{};
        Send(g_bars->drawingManager, kIcnFloatingRect, 1, reinterpret_cast<LPARAM>(&r));
        WriteIconIniRect(IDS_KEY_DRAWING_RECT, &r);
      }
      return 1;
    case kIcnRequestFloatRect: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      if (main) {
        const ModeSettings* m = SettingsOf(g_bars->mode);
        // An all-zero rectangle tells the component that no position is stored for this mode.
        if (!m || !ReadIconIniRect(m->rectKey, r)) *r = RECT{};
        return 1;
      }
      if (!ReadIconIniRect(IDS_KEY_DRAWING_RECT, r)) {
        // Without a stored rectangle the tools are placed near the view's top left corner. A
        // client area starting at 0,0 gives 8,40 to 60,198, which is 52 wide and 158 high. The 8s
        // stand in when no view is active.
        RECT view{8, 8, 8, 8};
        if (ActiveViewWindow) GetClientRect(ActiveViewWindow, &view);
        *r = RECT{view.left + 8, view.top + 40, view.left + 8 + 2 * 24 + 4, view.top + 40 + 7 * 22 + 4};
      }
      return 1;
    }
    case kIcnRequestDockPos:
      return main ? ReadIconIniInt(IDS_KEY_DOCK_POSITION, 0) : 5;
    case kIcnRequestMoved:
      if (main && !g_bars->creating) RepositionMdiClient();
      return 1;
    case kIcnRequestArea:
      if (lParam) FrameArea(reinterpret_cast<RECT*>(lParam));
      return 1;
    default:
      return 0;
  }
}

LRESULT CALLBACK MainRequest(HWND, WORD request, WPARAM wParam, LPARAM lParam) {
  return HandleRequest(true, request, wParam, lParam);
}

LRESULT CALLBACK DrawingRequest(HWND, WORD request, WPARAM wParam, LPARAM lParam) {
  return HandleRequest(false, request, wParam, lParam);
}

HWND CreateManager(const IcnCallbacks* callbacks, LPCSTR iconFile, LPCSTR table, WPARAM kind) {
  HWND manager = CreateWindow(kIconManagerClass, "", WS_POPUP, 0, 0, 0, 0, g_bars->frame, nullptr,
                              ProgramInstance, nullptr);
  if (!manager) return nullptr;
  // A manager that refuses its callbacks is destroyed at once, so callers get either an
  // initialised window or null.
  if (!Send(manager, kIcnInit, 0, reinterpret_cast<LPARAM>(callbacks))) {
    DestroyWindow(manager);
    return nullptr;
  }
  const std::string folder = IconFolder();
  const std::string icons = folder + iconFile;
  Send(manager, kIcnIconFile, 22, reinterpret_cast<LPARAM>(icons.c_str()));
  const std::string tablePath = folder + table;
  Send(manager, kIcnLoadTable, 0, reinterpret_cast<LPARAM>(tablePath.c_str()));
  Send(manager, kIcnTableKind, kind);
  return manager;
}

// Reads the frame property that SetDrawingToolsShown writes. A stored 0 comes back as null, so
// "off" and "never set" look the same.
bool DrawingToolsWanted() {
  LPCSTR name = PropertyAtomName(kDrawingToolsAtom);
  return name && g_bars->frame && GetProp(g_bars->frame, name) != nullptr;
}

WORD BarNumber(DWORD bar) {
  return LOWORD(bar);
}

// The group selections of a mode (used at a mode switch and at every main refresh).
void SetModeGroups(WORD mode, WORD preview) {
  WORD* g = g_bars->groups;
  const bool design = mode == kIconModeDesign || mode == kIconModeReport || mode == kIconModeLetter;
  // Groups 2, 3 and 4 follow the mode and preview flag alone. As this runs before the main bar is
  // refreshed, it replaces whatever a click had put in them.
  g[3] = design ? IDM_DESIGN : IDM_BROWSE;
  g[4] = mode == kIconModeFind ? IDM_FIND : 0;
  g[2] = (preview || mode == kIconModePreview) ? IDM_PREVIEW : 0;
}

// Does nothing for a bar not yet created, so callers may hide the drawing bar before it was ever
// needed.
void ShowOrHide(HWND manager, DWORD bar, bool show) {
  if (manager && bar) Send(manager, show ? kIcnShowBar : kIcnHideBar, BarNumber(bar));
}

}  // namespace

// The order of the tests settles combined flags. Bit 0x01 comes first, so 0x41 with a report kind
// is report mode and not preview. Then 0x04 and 0x40 outrank 0x02, so 0x42 is preview. The third
// argument does not influence the result.
WORD IconBarModeOf(WORD flags, WORD kind, BOOL) {
  if (flags == 0) return kIconModeNoView;
  if (flags & 0x01) {
    if (kind == kIconViewCrosstab) return kIconModeCrosstab;
    if (kind == kIconViewWorksheet) return kIconModeWorksheet;
    if (kind == kIconViewLetter) return kIconModeLetter;
    if (kind == kIconViewReport) return kIconModeReport;
    return kIconModeDesign;
  }
  if (flags & 0x04) return kIconModeFind;
  if (flags & 0x40) return kIconModePreview;
  if (!(flags & 0x02)) return kIconModeNoView;
  if (kind == kIconViewCrosstab) return kIconModeCrosstab;
  if (kind == kIconViewWorksheet) return kIconModeWorksheet;
  return kIconModeBrowse;
}

BOOL CreateIconBarManagers(HWND frame) {
  // A repeated call starts afresh, so managers from an earlier call are not left behind.
  DestroyIconBarManagers();
  g_bars = new IconBarState;
  g_bars->frame = frame;
  g_bars->mainCallbacks = IcnCallbacks{AllocCallback, EnabledCallback, SpareCallback, LockCallback,
                                       SpareCallback, SpareCallback,   MainRequest};
  g_bars->drawingCallbacks = g_bars->mainCallbacks;
  g_bars->drawingCallbacks.request = DrawingRequest;
  g_bars->balloonModule = LoadComponentLibrary(kComponentBalloonHelp);
  g_bars->iconModule =
      IsLoadedModule(g_bars->balloonModule) ? LoadComponentLibrary(kComponentIconBar) : nullptr;
  bool ok = IsLoadedModule(g_bars->balloonModule) && IsLoadedModule(g_bars->iconModule);
  if (ok) g_bars->mainManager = CreateManager(&g_bars->mainCallbacks, "BROWSICO", "VELQUIST.TBL", 3);
  if (ok) g_bars->drawingManager = CreateManager(&g_bars->drawingCallbacks, "BROWSICO", "DRAWING.TBL", 1);
  // All or nothing: a missing library, manager or button table undoes the whole set-up and answers
  // 0.
  ok = ok && g_bars->mainManager && g_bars->drawingManager && ReadButtonTable();
  if (!ok) {
    DestroyIconBarManagers();
    return 0;
  }
  // If several entries of a group are marked initial, the last one in the table stands.
  for (const ButtonEntry& e : g_bars->buttons)
    if (e.group && e.initial) g_bars->groups[e.group] = e.command;
  Send(g_bars->mainManager, kIcnEndInit);
  return 1;
}

// The windows go first, because their code lives in the libraries freed next. The state is deleted
// last, as a manager may still call back while it is being destroyed. Partly built state is
// handled too, which the failure path of CreateIconBarManagers needs.
void DestroyIconBarManagers() {
  if (!g_bars) return;
  if (g_bars->mainManager && IsWindow(g_bars->mainManager)) DestroyWindow(g_bars->mainManager);
  if (g_bars->drawingManager && IsWindow(g_bars->drawingManager)) DestroyWindow(g_bars->drawingManager);
  FreeComponentLibrary(g_bars->iconModule);
  FreeComponentLibrary(g_bars->balloonModule);
  delete g_bars;
  g_bars = nullptr;
}

// Creates one bar in its manager and answers its description setting. The main bar takes that from
// the program settings, while the drawing bar copies it from the main manager.
int CreateIconBar(int kind) {
  if (!g_bars) return 0;
  g_bars->creating = 1;
  int descriptions = 0;
  if (kind == kMainIconBar) {
    g_bars->mainBar = static_cast<DWORD>(
        Send(g_bars->mainManager, kIcnCreateBar, 0, reinterpret_cast<LPARAM>(g_bars->frame)));
    Send(g_bars->mainManager, kIcnBarOption90);
    Send(g_bars->mainManager, kIcnBarOption75);
    descriptions = ReadIniInt(IDS_KEY_ICON_DESC, 0);
    if (descriptions == 0) descriptions = static_cast<int>(Send(g_bars->mainManager, kIcnDescriptionsOff));
  } else {
    g_bars->drawingBar = static_cast<DWORD>(
        Send(g_bars->drawingManager, kIcnCreateBar, 0, reinterpret_cast<LPARAM>(g_bars->frame)));
    // The drawing bar starts hidden; SelectIconBarsForMode shows it when the mode calls for it.
    Send(g_bars->drawingManager, kIcnHideBar, BarNumber(g_bars->drawingBar));
    Send(g_bars->drawingManager, kIcnBarOption90);
    Send(g_bars->drawingManager, kIcnBarOption5, 5);
    Send(g_bars->drawingManager, kIcnBarOption73);
    Send(g_bars->drawingManager, kIcnBarOption75);
    descriptions = static_cast<int>(Send(g_bars->mainManager, kIcnDescriptions));
    if (descriptions == 0) descriptions = static_cast<int>(Send(g_bars->drawingManager, kIcnDescriptionsOff));
  }
  g_bars->creating = 0;
  return descriptions;
}

LRESULT SelectIconBarsForMode(WORD flags, WORD kind, BOOL designPreview) {
  if (!g_bars) return 0;
  // Both visibilities are noted before a bar is created or switched, since they decide further
  // down whether a show or hide message is needed.
  const bool mainWasShown = IsIconBarShown(kMainIconBar);
  const bool drawingWasShown = IsIconBarShown(kDrawingIconBar);
  const WORD mode = IconBarModeOf(flags, kind, designPreview);
  const bool showMain = ReadIniInt(IDS_KEY_SHOW_ICONS, 1) != 0;
  if (!g_bars->mainBar) CreateIconBar(kMainIconBar);
  // Falls back to library 1 when none was set. With the size unchanged this returns early, so
  // repeated mode switches do not reload the pictures.
  SetIconLibrary(g_bars->iconSize ? g_bars->iconSize : 1, 0, FALSE);

  const bool drawing = DrawingToolsWanted() && (mode == kIconModeDesign || mode == kIconModeReport);
  if (drawing && !g_bars->drawingBar) {
    CreateIconBar(kDrawingIconBar);
    const std::string folder = IconFolder();
    const std::string icons = folder + "DESGNICO";
    Send(g_bars->drawingManager, kIcnIconFile, 22, reinterpret_cast<LPARAM>(icons.c_str()));
    const std::string set = folder + "DRAWING.BQI";
    // The set is applied only if its file could be loaded.
    if (Send(g_bars->drawingManager, kIcnLoadSetFile, 0, reinterpret_cast<LPARAM>(set.c_str())))
      Send(g_bars->drawingManager, kIcnApplySet, BarNumber(g_bars->drawingBar));
  }
  // Must come before g_bars->mode changes, because the state is written under the keys of the mode
  // still recorded there. Leaving the no-view mode saves nothing.
  if (g_bars->mode != kIconModeNoView) SaveIconBarState();
  LRESULT answer = Send(g_bars->mainManager, kIcnBeginSwitch);

  // Without a view both bars are hidden and no set is loaded. The frame is laid out again to give
  // the freed room back.
  if (mode == kIconModeNoView) {
    ShowOrHide(g_bars->mainManager, g_bars->mainBar, false);
    ShowOrHide(g_bars->drawingManager, g_bars->drawingBar, false);
    g_bars->mode = mode;
    g_bars->preview = 0;
    RepositionMdiClient();
    return answer;
  }
  // Preview counts when it was asked for from design or when the flags carry 0x40.
  const bool preview = designPreview || (flags & 0x40);
  WORD* g = g_bars->groups;
  if (mode == kIconModeBrowse || mode == kIconModeWorksheet || mode == kIconModeCrosstab) {
    g[2] = 0;
    g[4] = 0;
  } else if (mode == kIconModeFind) {
    g[4] = IDM_FIND;
    g[2] = preview ? IDM_PREVIEW : 0;
  } else if (mode == kIconModePreview) {
    g[2] = IDM_PREVIEW;
  } else {
    g[4] = 0;
    // Entering a design mode puts the tool selection back to the arrow.
    g[1] = IDM_TOOL_ARROW;
    g[2] = designPreview ? IDM_PREVIEW : 0;
  }
  const ModeSettings* settings = SettingsOf(mode);
  DWORD state = 32;
  if (settings) {
    char fallback[64], set[64];
    if (LoadString(ProgramInstance, settings->defaultSet, fallback, sizeof fallback) <= 0) fallback[0] = '\0';
    ReadIconIniString(settings->setKey, fallback, set, sizeof set);
    state = static_cast<DWORD>(ReadIconIniLong(settings->stateKey, 32));
    const std::string folder = IconFolder();
    const std::string icons = folder + settings->icons;
    Send(g_bars->mainManager, kIcnIconFile, 22, reinterpret_cast<LPARAM>(icons.c_str()));
    // The set named in the settings is tried first; if the manager cannot switch to it, the mode's
    // default set file is loaded.
    if (!Send(g_bars->mainManager, kIcnSwitchSet, 0, reinterpret_cast<LPARAM>(set))) {
      const std::string file = folder + settings->setFile;
      Send(g_bars->mainManager, kIcnLoadSetFile, 0, reinterpret_cast<LPARAM>(file.c_str()));
    }
    answer = Send(g_bars->mainManager, kIcnApplySet, BarNumber(g_bars->mainBar));
  }
  // Compared before the mode is overwritten. A changed mode sends the show or hide message even
  // when the visibility looks the same, since a different set has been applied.
  const bool modeChanged = g_bars->mode != mode;
  g_bars->mode = mode;
  g_bars->preview = preview;
  RequestRefresh();
  // The user's wish for icons as a whole and this mode's stored shown bit must both be set.
  const bool mainShown = showMain && (state & kIcnStateShown);
  if (mainShown != mainWasShown || modeChanged) ShowOrHide(g_bars->mainManager, g_bars->mainBar, mainShown);
  if (drawing != drawingWasShown || modeChanged)
    ShowOrHide(g_bars->drawingManager, g_bars->drawingBar, drawing);
  RepositionMdiClient();
  return answer;
}

void SetIconBarsForEmptyFrame() {
  // Flags of 0 select the no-view mode, so the settings of the mode being left are saved before
  // the bars are hidden.
  SelectIconBarsForMode(0, 0, FALSE);
}

void RelayoutIconBars() {
  if (g_bars) Send(g_bars->mainManager, kIcnRelayout);
  // Runs even without managers, so the MDI client is still fitted to the frame.
  RepositionMdiClient();
}

namespace {

// Picture pairs, then every table entry: pressed, released and greyed as the commands stand.
void RefreshStates(HWND manager, bool main) {
  if (main) {
    // First pass, for the main bar alone: a checked command shows its own picture, an unchecked
    // one its alternative. Commands the current set has no button for fail the select message and
    // are skipped.
    for (const ButtonEntry& e : g_bars->buttons) {
      if (!e.uncheckedPicture) continue;
      if (!Send(manager, kIcnSelectCommand, e.command)) continue;
      Send(manager, kIcnShowPicture, IsCommandChecked(e.command) ? e.command : e.uncheckedPicture);
    }
  }
  for (const ButtonEntry& e : g_bars->buttons) {
    // When both halves of a pair have entries, the one with the higher command handles the two.
    // Command 10 with partner 20 is passed over and 20 with partner 10 does the work; a partner of
    // 0 is never the higher.
    if (e.command < e.partner) continue;
    if (e.refreshed) {
      for (WORD command : {e.command, e.partner}) {
        if (command && Send(manager, kIcnSelectCommand, command)) Send(manager, kIcnRefreshButton, 1);
      }
    }
    if (e.group) {
      const WORD selected = g_bars->groups[e.group];
      const bool pressed = selected != 0 && (selected == e.command || selected == e.partner);
      for (WORD command : {e.command, e.partner}) {
        if (!command || !Send(manager, kIcnSelectCommand, command)) continue;
        // The refresh and press messages act on the button just selected, so the select message
        // must come directly before them.
        Send(manager, kIcnRefreshSelected);
        Send(manager, kIcnRefreshButton, 1);
        Send(manager, pressed ? kIcnPress : kIcnRelease);
      }
      if (e.tool && e.secondPicture && Send(manager, kIcnSelectCommand, e.command + 30))
        Send(manager, pressed ? kIcnPress : kIcnRelease);
    }
  }
}

}  // namespace

void RefreshMainBarStates() {
  // The request is cleared even when there is nothing to refresh, so it does not stay pending
  // without a bar.
  PendingRefresh.mainBar = 0;
  if (!g_bars || !g_bars->mainManager || g_bars->buttons.empty()) return;
  SetModeGroups(g_bars->mode, g_bars->preview);
  RefreshStates(g_bars->mainManager, true);
}

void RefreshDrawingBarStates() {
  PendingRefresh.drawingBar = 0;
  if (!g_bars || !g_bars->drawingManager || g_bars->buttons.empty()) return;
  // The mode groups are not recomputed here; the drawing bar uses the selections as they stand.
  RefreshStates(g_bars->drawingManager, false);
}

// Makes a command its group's selection on both bars, without the toggling a click does: selecting
// the same command twice leaves it pressed. Commands without an entry or a group are ignored. With
// post set, the frame also receives the command.
void SelectTool(WORD command, BOOL post) {
  if (!g_bars) return;
  const ButtonEntry* e = EntryOf(command);
  if (!e || !e->group) return;
  WORD& selected = g_bars->groups[e->group];
  for (HWND manager : {g_bars->mainManager, g_bars->drawingManager}) {
    // The old button is released before the new one is pressed, so when they are the same it ends
    // up pressed.
    if (selected && Send(manager, kIcnSelectCommand, selected)) Send(manager, kIcnRelease);
    if (Send(manager, kIcnSelectCommand, command)) Send(manager, kIcnPress);
  }
  selected = command;
  if (post) PostMessage(g_bars->frame, WM_COMMAND, command, 0);
}

// Writes the main bar's position, state and set name under the keys of the current mode, and the
// dock position, icon size and descriptions under keys common to all modes. Nothing is written
// before the bar exists or in a mode without settings.
void SaveIconBarState() {
  if (!g_bars || !g_bars->mainBar) return;
  const ModeSettings* m = SettingsOf(g_bars->mode);
  if (!m) return;
  LONG state = static_cast<LONG>(Send(g_bars->mainManager, kIcnBarState, BarNumber(g_bars->mainBar)));
  // Hidden by "iShowBrisqIcons", the bar keeps the shown bit the user last gave it.
  constexpr LONG kShown = kIcnStateShown;
  // While icons are switched off as a whole, the bar's own shown bit is clear. The stored bit is
  // merged back in, so switching icons on again brings back the modes the user had shown.
  if (ReadIniInt(IDS_KEY_SHOW_ICONS, 1) == 0)
    state = (state & ~kShown) | (ReadIconIniLong(m->stateKey, 32) & kShown);
  // The set name is stored only when the manager reports a custom set; otherwise the earlier name
  // stays in the settings.
  if (Send(g_bars->mainManager, kIcnCustomSet)) {
    char name[64] = "";
    Send(g_bars->mainManager, kIcnSetName, sizeof name, reinterpret_cast<LPARAM>(name));
    WriteIconIniString(m->setKey, name);
  }
  RECT r{};
  Send(g_bars->mainManager, kIcnFloatingRect, BarNumber(g_bars->mainBar), reinterpret_cast<LPARAM>(&r));
  WriteIconIniRect(m->rectKey, &r);
  WriteIconIniLong(m->stateKey, state);
  WriteIconIniInt(IDS_KEY_DOCK_POSITION,
                  static_cast<SHORT>(Send(g_bars->mainManager, kIcnDockPosition) & 0xFF));
  WriteIconIniInt(IDS_KEY_ICON_SIZE, g_bars->iconSize);
  WriteIniInt(IDS_KEY_ICON_DESC, static_cast<SHORT>(Send(g_bars->mainManager, kIcnDescriptions)));
}

// Loads the picture library for a size of 1 to 3, so 2 takes "vqicnv.dll". An unchanged size
// answers 1 without work unless force is set; other sizes answer 0. iconSize changes only after
// the main manager accepts the library, so a failure leaves the recorded size as it was.
BOOL SetIconLibrary(BYTE size, WPARAM value, BOOL force) {
  if (!g_bars) return 0;
  if (size == g_bars->iconSize && !force) return 1;
  static constexpr LPCSTR kLibraries[] = {"vqicne.dll", "vqicnv.dll", "vqicn8.dll"};
  if (size < 1 || size > 3) return 0;
  char folder[260];
  GetProgramDirectory(folder, sizeof folder);
  const std::string path = std::string(folder) + kLibraries[size - 1];
  if (!Send(g_bars->mainManager, kIcnUseLibrary, value ? value : 2, reinterpret_cast<LPARAM>(path.c_str()))) {
    // The main manager refused the new library, so it is pointed back at the previous one, if
    // there was one.
    if (g_bars->iconSize) {
      const std::string previous = std::string(folder) + kLibraries[g_bars->iconSize - 1];
      Send(g_bars->mainManager, kIcnUseLibrary, 2, reinterpret_cast<LPARAM>(previous.c_str()));
    }
    return 0;
  }
  // The drawing manager follows only after the main one succeeded, which keeps both bars on the
  // same pictures.
  Send(g_bars->drawingManager, kIcnUseLibrary, 16, reinterpret_cast<LPARAM>(path.c_str()));
  g_bars->iconSize = size;
  RequestRefresh();
  return 1;
}

// Runs the component's customise dialog on the main bar, creating the bar first if needed.
// Follow-up work happens for a result of 1 alone; any other result is passed back with nothing
// changed here.
int RunIconBarDialog() {
  if (!g_bars) return 0;
  if (!g_bars->mainBar) CreateIconBar(kMainIconBar);
  const LRESULT before = Send(g_bars->mainManager, kIcnDescriptions);
  const int result = static_cast<int>(Send(g_bars->mainManager, kIcnCustomise, BarNumber(g_bars->mainBar)));
  if (result == 1) {
    const LRESULT after = Send(g_bars->mainManager, kIcnDescriptions);
    // The dialog works on the main manager, so a changed description setting is carried over to
    // the drawing bar.
    if (after != before) Send(g_bars->drawingManager, after ? kIcnDescriptionsOn : kIcnDescriptionsOff);
    RequestRefresh();
    Send(g_bars->mainManager, kIcnShowBar, BarNumber(g_bars->mainBar));
    Send(g_bars->mainManager, kIcnRelayout);
  }
  return result;
}

BOOL IsIconBarShown(int kind) {
  if (!g_bars) return 0;
  HWND manager = kind == kMainIconBar ? g_bars->mainManager : g_bars->drawingManager;
  const DWORD bar = kind == kMainIconBar ? g_bars->mainBar : g_bars->drawingBar;
  if (!bar) return 0;
  // Reduced to 0 or 1 so that callers may compare two answers directly.
  return (Send(manager, kIcnBarState, BarNumber(bar)) & kIcnStateShown) ? 1 : 0;
}

int GetIconBandHeight() {
  if (!IsIconBarShown(kMainIconBar)) return 0;
  HWND bar = IcnBarWindow(g_bars->mainManager, BarNumber(g_bars->mainBar));
  // Starts as zeros, so a bar without a window has height 0.
  RECT r{};
  if (bar) GetWindowRect(bar, &r);
  return r.bottom - r.top;
}

// Reports how much room the docked main bar takes on each edge of the frame. At most one member is
// non-zero: a bar docked left, 40 wide and 600 high, gives left = 40 and the rest 0. Any position
// other than left, bottom or right counts as top.
RECT GetDockedIconBarBands() {
  RECT bands{};
  if (!IsIconBarShown(kMainIconBar)) return bands;
  HWND bar = IcnBarWindow(g_bars->mainManager, BarNumber(g_bars->mainBar));
  RECT r{};
  if (bar) GetWindowRect(bar, &r);
  // The edges in the component's numbering (1 is the top).
  enum : LRESULT { kDockLeft = 2, kDockBottom = 3, kDockRight = 4 };
  switch (Send(g_bars->mainManager, kIcnDockPosition, BarNumber(g_bars->mainBar)) & 0xFF) {
    case kDockLeft:
      bands.left = r.right - r.left;
      break;
    case kDockBottom:
      bands.bottom = r.bottom - r.top;
      break;
    case kDockRight:
      bands.right = r.right - r.left;
      break;
    default:
      bands.top = r.bottom - r.top;
      break;
  }
  return bands;
}

// Reaches the bars that exist at the time of the call; one created later is not affected.
void EnableIconBars(BOOL enable) {
  if (!g_bars) return;
  const UINT message = enable ? kIcnEnableBar : kIcnDisableBar;
  if (g_bars->mainBar) Send(g_bars->mainManager, message, BarNumber(g_bars->mainBar));
  if (g_bars->drawingBar) Send(g_bars->drawingManager, message, BarNumber(g_bars->drawingBar));
}

// Either output may be null when the caller does not need it. When the answer is FALSE, neither
// has been written.
BOOL GetIconBarId(int kind, HWND* manager, WPARAM* barId) {
  if (!g_bars) return FALSE;
  const DWORD bar = kind == kMainIconBar ? g_bars->mainBar : g_bars->drawingBar;
  if (!bar) return FALSE;
  if (manager) *manager = kind == kMainIconBar ? g_bars->mainManager : g_bars->drawingManager;
  if (barId) *barId = BarNumber(bar);
  return TRUE;
}

// Answers the manager even before its bar exists, unlike GetIconBarId, which needs the bar.
HWND GetIconBarManager(int kind) {
  if (!g_bars) return nullptr;
  return kind == kMainIconBar ? g_bars->mainManager : g_bars->drawingManager;
}

WORD GetIconBarMode() {
  return g_bars ? g_bars->mode : static_cast<WORD>(kIconModeNoView);
}

WORD GetIconGroupSelection(int group) {
  // An index outside 0 to 7, or no managers, answers 0, the same as an empty group.
  return g_bars && group >= 0 && group < 8 ? g_bars->groups[group] : 0;
}

// Records the wish on the frame and does not touch the bar. DrawingToolsWanted reads it at the
// next SelectIconBarsForMode, which is when the tools appear or go.
void SetDrawingToolsShown(HWND frame, BOOL shown) {
  if (LPCSTR name = PropertyAtomName(kDrawingToolsAtom))
    SetProp(frame, name, reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(shown ? 1 : 0)));
}
