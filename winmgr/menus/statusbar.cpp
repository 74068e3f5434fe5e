#include "winmgr/menus/statusbar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "classlib/ctlwnd.h"
#include "datamgr/documents/documents_ids.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/statusbar/orxsb04.h"
#include "user.h"
#include "utils/components.h"
#include "utils/errreport.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"
#include "winmgr/menus/activeview.h"
#include "winmgr/menus/iconbars.h"
#include "winmgr/menus/statusbar_ids.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/winmgr_ids.h"
#include "winmgr/views/viewstatus.h"
#include "winmgr/views/viewwindow.h"

namespace {

constexpr int kFieldIds = 18;
constexpr WORD kLayoutDesign = 0;
constexpr WORD kLayoutBrowse = 1;
constexpr WORD kLayoutGrid = 2;
constexpr UINT kHintMilliseconds = 5000;

// The component's entries in the order they are bound.
struct Entries {
  SbCreateProc create;
  SbDestroyProc destroy;
  SbPlaceProc place;
  SbQueryProc query;
  SbTextWidthProc textWidth;
  SbShowProc show;
  SbShowProc hide;
  SbRefreshProc refresh;
  SbSpareProc entry9;
  SbMetricsProc metrics;
  SbAddFieldProc addField;
  SbFieldProc removeField;
  SbFieldProc releaseField;
  SbSetStateProc setState;
  SbSpareProc entry13;
  SbSpareProc entry16;
  SbSpareProc entry19;
  SbSpareProc entry20;
};

struct StatusState {
  HMODULE module = nullptr;
  Entries entries{};
  SbBar bar = 0;
  HWND frame = nullptr;
  const BYTE* layout = nullptr;
  DWORD layoutSize = 0;
  WORD layoutMode = 2;
  SbField fields[kFieldIds]{};
  HWND fontNames = nullptr;
  HWND styleNames = nullptr;
  std::map<WORD, HBITMAP> pictures;
};

StatusState* g_status = nullptr;
StatusViewSource g_viewSource = nullptr;
WORD g_positionOption = 0;

template <typename F>
bool Bind(F* slot, WORD ordinal) {
  *slot = reinterpret_cast<F>(GetComponentEntry(g_status->module, ordinal));
  return *slot != nullptr;
}

bool BindEntries() {
  Entries& e = g_status->entries;
  return Bind(&e.create, 2) && Bind(&e.destroy, 5) && Bind(&e.place, 3) && Bind(&e.query, 6) &&
         Bind(&e.textWidth, 8) && Bind(&e.show, 4) && Bind(&e.hide, 17) && Bind(&e.refresh, 7) &&
         Bind(&e.entry9, 9) && Bind(&e.metrics, 10) && Bind(&e.addField, 11) && Bind(&e.removeField, 14) &&
         Bind(&e.releaseField, 12) && Bind(&e.setState, 15) && Bind(&e.entry13, 13) && Bind(&e.entry16, 16) &&
         Bind(&e.entry19, 19) && Bind(&e.entry20, 20);
}

// The group of layout rows for a layout mode (view mode flags AND 0x23, 0x1000 for a crosstab).
// Every grid, worksheet or crosstab, takes the grid rows, for the fields and the widths alike.
WORD LayoutGroup(WORD mode) {
  if (mode & 0x20) return kLayoutGrid;
  if (mode & 0x01) return kLayoutDesign;
  return kLayoutBrowse;
}

// Calls visit(factor, field, style) for each row of the group.
template <typename Visit>
void ForEachRow(WORD group, Visit visit) {
  if (!g_status || !g_status->layout) return;
  WORD current = 0;
  for (DWORD at = 0; at + 6 <= g_status->layoutSize; at += 6) {
    const WORD factor = ReadLE16(g_status->layout + at);
    const WORD field = ReadLE16(g_status->layout + at + 2);
    const WORD style = ReadLE16(g_status->layout + at + 4);
    if (factor == 0 && field == 0) {
      if (++current > group) return;
      continue;
    }
    if (current == group && field > 0 && field < kFieldIds) visit(factor, field, style);
  }
}

int BarHeight() {
  return g_status && g_status->bar ? g_status->entries.metrics(g_status->bar) : 0;
}

void AddFields(WORD mode) {
  SbField previous = 0;
  const int height = BarHeight();
  ForEachRow(LayoutGroup(mode), [&](WORD factor, WORD field, WORD style) {
    previous = g_status->entries.addField(g_status->bar, factor * height, style, previous);
    g_status->fields[field] = previous;
  });
}

void RemoveFields() {
  for (SbField& field : g_status->fields) {
    if (field) g_status->entries.removeField(g_status->bar, field);
    field = 0;
  }
}

WORD FieldId(SbField field) {
  if (!g_status || field == 0) return 0;
  for (WORD id = 1; id < kFieldIds; ++id)
    if (g_status->fields[id] == field) return id;
  return 0;
}

bool ViewInfo(StatusViewInfo* info) {
  std::memset(info, 0, sizeof *info);
  return g_viewSource && g_viewSource(info);
}

void Load(UINT id, char* out, int size) {
  if (LoadString(ProgramInstance, id, out, size) <= 0) out[0] = '\0';
}

void Append(char* out, int size, UINT id) {
  const int used = lstrlen(out);
  Load(id, out + used, size - used);
}

void ModeText(const StatusViewInfo& v, char* out, int size) {
  out[0] = '\0';
  if (v.modeFlags & 0x10) Append(out, size, IDS_STATUS_MACRO);
  if (v.modeFlags & 0x01) {
    Append(out, size, IDS_STATUS_DESIGN);
    if (v.designPreview) {
      lstrcpyn(out + lstrlen(out), "/", size - lstrlen(out));
      Append(out, size, IDS_STATUS_PREVIEW);
    }
  } else if (v.modeFlags & 0x04) {
    Append(out, size, IDS_STATUS_FIND);
  } else if (v.modeFlags & 0x40) {
    Append(out, size, IDS_STATUS_PREVIEW);
  } else {
    Append(out, size, IDS_STATUS_BROWSE);
    if (v.editing) {
      lstrcpyn(out + lstrlen(out), "/", size - lstrlen(out));
      Append(out, size, IDS_STATUS_MODIFY);
    }
  }
}

void FieldText(WORD id, char* out, int size) {
  out[0] = '\0';
  StatusViewInfo v;
  if (!ViewInfo(&v)) return;
  char format[64];
  switch (id) {
    case kFieldZoom:
      if (((v.modeFlags & 0x40) || (v.modeFlags & 0x01)) && !(v.modeFlags & 0x20))
        std::snprintf(out, size, "%u%%", v.zoomPercent);
      break;
    case kFieldView:
      lstrcpyn(out, v.viewName, size);
      break;
    case kFieldMode:
      ModeText(v, out, size);
      break;
    case kFieldFound:
      if (!v.hasFoundSet) break;
      if (!v.countKnown) {
        Load(IDS_STATUS_CLICK_COUNT, out, size);
      } else if (v.totalCount) {
        Load(IDS_STATUS_FOUND_OF, format, sizeof format);
        std::snprintf(out, size, format, static_cast<unsigned long>(v.foundCount),
                      static_cast<unsigned long>(v.totalCount));
      } else {
        Load(IDS_STATUS_FOUND, format, sizeof format);
        std::snprintf(out, size, format, static_cast<unsigned long>(v.foundCount));
      }
      break;
    case kFieldRecord:
      if (v.modeFlags & 0x41 && !(v.modeFlags & 0x04)) {
        if (v.pageNumber == 0) {
          Load(IDS_STATUS_TITLE_PAGE, out, size);
        } else {
          Load(IDS_STATUS_PAGE, format, sizeof format);
          std::snprintf(out, size, format, static_cast<unsigned>(v.pageNumber));
        }
      } else if (v.modeFlags & 0x04) {
        Load(IDS_STATUS_RECORDS, out, size);
      } else if (v.recordNumber) {
        Load(IDS_STATUS_RECORD, format, sizeof format);
        std::snprintf(out, size, format, static_cast<unsigned long>(v.recordNumber));
      } else {
        Load(IDS_STATUS_CLICK_COUNT, out, size);
      }
      break;
    case kFieldCaption: {
      // The first line that fits; the rest would need a taller bar.
      const DWORD line = FitStatusBarText(v.caption, kFieldCaption, 1);
      lstrcpyn(out, v.caption + LOWORD(line), std::min<int>(size, HIWORD(line) + 1));
      break;
    }
    default:
      break;
  }
}

HBITMAP Picture(WORD bitmapId) {
  auto it = g_status->pictures.find(bitmapId);
  if (it != g_status->pictures.end()) return it->second;
  HBITMAP bitmap = AfxLoadBitmap(ProgramInstance, bitmapId);
  g_status->pictures[bitmapId] = bitmap;
  return bitmap;
}

bool CommandWaiting(UINT command) {
  MSG msg;
  return PeekMessage(&msg, MainFrameWindow, WM_COMMAND, WM_COMMAND, PM_NOREMOVE) &&
         LOWORD(msg.wParam) == command;
}

void Post(UINT command) {
  if (MainFrameWindow) PostMessage(MainFrameWindow, WM_COMMAND, command, 0);
}

constexpr UINT kModeCommands[] = {IDM_BROWSE, IDM_DESIGN, IDM_FIND, IDM_PREVIEW};
constexpr UINT kModeTexts[] = {IDS_STATUS_BROWSE, IDS_STATUS_DESIGN, IDS_STATUS_FIND, IDS_STATUS_PREVIEW};

int CALLBACK TextCallback(SbBar, SbField field, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  FieldText(FieldId(field), buffer, size);
  return lstrlen(buffer);
}

HBITMAP CALLBACK PictureCallback(SbBar, SbField field) {
  StatusViewInfo v;
  if (!ViewInfo(&v)) return nullptr;
  switch (FieldId(field)) {
    case kFieldBold:
      return Picture(IDB_STATUS_BOLD);
    case kFieldItalic:
      return Picture(IDB_STATUS_ITALIC);
    case kFieldUnderline:
      return Picture(IDB_STATUS_UNDERLINE);
    case kFieldIconSets:
      return Picture(IDB_STATUS_ICON_SETS);
    case kFieldPrevious:
      return Picture(IDB_STATUS_PREVIOUS);
    case kFieldNext:
      return Picture(IDB_STATUS_NEXT);
    default:
      return nullptr;  // mail: the mail component reports nothing waiting
  }
}

void CALLBACK ChoiceCallback(SbBar, SbField field, int index) {
  StatusViewInfo v;
  if (!ViewInfo(&v)) return;
  if (FieldId(field) == kFieldMode && index >= 0 && index < 4) Post(kModeCommands[index]);
}

void CALLBACK ClickCallback(SbBar bar, SbField field) {
  StatusViewInfo v;
  if (!ViewInfo(&v)) return;
  switch (FieldId(field)) {
    case kFieldBold:
      Post(IDM_TEXT_BOLD);
      break;
    case kFieldItalic:
      Post(IDM_TEXT_ITALIC);
      break;
    case kFieldUnderline:
      Post(IDM_TEXT_UNDERLINE);
      break;
    case kFieldPrevious:
      if (!CommandWaiting(IDM_PREVIOUS_RECORD)) Post(IDM_PREVIOUS_RECORD);
      break;
    case kFieldNext:
      if (!CommandWaiting(IDM_NEXT_RECORD)) Post(IDM_NEXT_RECORD);
      break;
    case kFieldRecord:
      if (!(v.modeFlags & 0x04)) Post(IDM_GO_TO);
      break;
    case kFieldPosition:
      g_positionOption = g_positionOption ? 0 : 1;
      g_status->entries.refresh(bar, field);
      PendingRefresh.mainBar = PendingRefresh.drawingBar = 1;
      break;
    case kFieldFound:
      // The click counts the current table again; the field shows the new count.
      if (ActiveViewWindow) {
        const ActiveViewScope view;
        UpdateRecordCountPane(0, TRUE);
      }
      g_status->entries.refresh(bar, field);
      break;
    default:
      break;
  }
}

int CALLBACK ListSizeCallback(SbBar, SbField field) {
  StatusViewInfo v;
  if (!ViewInfo(&v)) return 0;
  return FieldId(field) == kFieldMode ? 4 : 0;
}

int CALLBACK ListTextCallback(SbBar, SbField field, int index, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (FieldId(field) == kFieldMode && index >= 0 && index < 4) Load(kModeTexts[index], buffer, size);
  return lstrlen(buffer);
}

constexpr SbCallbacks kCallbacks = {TextCallback,  PictureCallback,  ChoiceCallback,
                                    ClickCallback, ListSizeCallback, ListTextCallback};

void Free() {
  if (!g_status) return;
  if (g_status->bar) g_status->entries.destroy(g_status->bar);
  for (auto& [id, bitmap] : g_status->pictures)
    if (bitmap) DeleteObject(bitmap);
  if (g_status->fontNames && IsWindow(g_status->fontNames)) DestroyWindow(g_status->fontNames);
  if (g_status->styleNames && IsWindow(g_status->styleNames)) DestroyWindow(g_status->styleNames);
  FreeComponentLibrary(g_status->module);
  delete g_status;
  g_status = nullptr;
}

}  // namespace

void SetStatusViewSource(StatusViewSource source) {
  g_viewSource = source;
}

BOOL GetStatusViewInfo(StatusViewInfo* info) {
  return info && ViewInfo(info);
}

BOOL CreateStatusBar(HWND frame) {
  HRSRC found = FindResource(ProgramInstance, MAKEINTRESOURCE(IDR_STATUS_LAYOUT), RT_RCDATA);
  const BYTE* layout =
      found ? static_cast<const BYTE*>(LockResource(LoadResource(ProgramInstance, found))) : nullptr;
  if (!layout) {
    ErrorInfo info{};
    info.code = static_cast<int16_t>(IDS_INTERNAL_ERROR_RESOURCES);
    info.messageId = IDS_INTERNAL_ERROR_RESOURCES;
    ReportError(&info);
    return 0;
  }
  Free();
  g_status = new StatusState;
  g_status->frame = frame;
  g_status->layout = layout;
  g_status->layoutSize = SizeofResource(ProgramInstance, found);
  g_status->module = LoadComponentLibrary(kComponentStatusBar);
  if (!IsLoadedModule(g_status->module)) {
    g_status->module = nullptr;
    Free();
    return 0;
  }
  if (!BindEntries()) {
    ShowMessage(IDS_ERR_DYNALINK_ENTRY, 0x10);
    Free();
    return 0;
  }
  g_status->layoutMode = 2;
  g_status->bar = g_status->entries.create(0, frame, 72, &kCallbacks);
  if (!g_status->bar) {
    Free();
    return 0;
  }
  g_status->fontNames =
      CreateWindow("LISTBOX", "", WS_CHILD, -100, -100, 1, 1, frame, nullptr, ProgramInstance, nullptr);
  g_status->styleNames = CreateWindow("LISTBOX", "", WS_CHILD | LBS_SORT, -100, -100, 1, 1, frame, nullptr,
                                      ProgramInstance, nullptr);
  RepositionStatusBar();
  AddFields(g_status->layoutMode);
  g_status->entries.show(g_status->bar);
  return 1;
}

void DestroyStatusBar() {
  Free();
}

int GetStatusBarHeight() {
  if (!g_status || !g_status->bar) return 0;
  return g_status->entries.query(g_status->bar, nullptr) ? BarHeight() : 0;
}

BOOL SetStatusBarShown(int show) {
  if (!g_status || !g_status->bar) return 0;
  if (show < 0) return g_status->entries.query(g_status->bar, nullptr);
  if (show == 0) {
    g_status->entries.refresh(g_status->bar, 0);
    const BOOL answer = g_status->entries.hide(g_status->bar);
    g_status->entries.place(g_status->bar, 0, 0, 0);
    return answer;
  }
  const BOOL answer = g_status->entries.show(g_status->bar);
  RepositionStatusBar();
  StatusViewInfo v;
  if (ViewInfo(&v)) {
    RemoveFields();
    g_status->layoutMode = static_cast<WORD>((v.modeFlags & 0x23) | (v.crosstab ? 0x1000 : 0));
    AddFields(g_status->layoutMode);
  }
  return answer;
}

void RepositionStatusBar() {
  if (!g_status || !g_status->bar || !g_status->frame) return;
  RECT client;
  GetClientRect(g_status->frame, &client);
  g_status->entries.place(g_status->bar, client.left - 1, client.bottom - BarHeight(), client.right + 2);
}

void RepositionMdiClient() {
  if (!MainFrameWindow || !MDIClientWindow) return;
  RECT rc;
  GetClientRect(MainFrameWindow, &rc);
  const int band = GetIconBandHeight();
  MoveWindow(MDIClientWindow, rc.left, rc.top + band, rc.right - rc.left,
             rc.bottom - rc.top - band - GetStatusBarHeight(), TRUE);
}

void SetStatusBarMode(WORD modeFlags, BOOL crosstab) {
  if (!g_status || !g_status->bar) return;
  const WORD mode = static_cast<WORD>((modeFlags & 0x23) | (crosstab ? 0x1000 : 0));
  if (LayoutGroup(mode) == LayoutGroup(g_status->layoutMode)) {
    g_status->layoutMode = mode;
    g_status->entries.refresh(g_status->bar, 0);
    return;
  }
  RemoveFields();
  g_status->layoutMode = mode;
  AddFields(mode);
}

int GetStatusBarFields(WORD* ids, int max) {
  int count = 0;
  ForEachRow(LayoutGroup(g_status ? g_status->layoutMode : 2), [&](WORD, WORD field, WORD) {
    if (ids && count < max) ids[count] = field;
    ++count;
  });
  return count;
}

int GetStatusBarFieldWidth(WORD field) {
  int width = 0;
  if (!g_status) return 0;
  const int height = BarHeight();
  ForEachRow(LayoutGroup(g_status->layoutMode), [&](WORD factor, WORD id, WORD) {
    if (id == field) width = factor * height;
  });
  return width;
}

void GetStatusFieldText(WORD field, LPSTR buffer, int size) {
  if (buffer && size > 0) FieldText(field, buffer, size);
}

DWORD FitStatusBarText(LPCSTR text, WORD field, int line) {
  if (!text || !g_status || !g_status->bar) return 0;
  const int width = GetStatusBarFieldWidth(field);
  int lines = 0;
  int start = 0;
  const int length = lstrlen(text);
  while (start < length) {
    while (start < length && text[start] == ' ') ++start;
    if (start >= length) break;
    // Words are added while the line still fits; a word wider than the field stands alone.
    int end = start;
    int lineEnd = start;
    while (end < length) {
      int wordEnd = end;
      while (wordEnd < length && text[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < length && text[wordEnd] != ' ')
        wordEnd = static_cast<int>(AnsiNext(text + wordEnd) - text);
      const int w = g_status->entries.textWidth(g_status->bar, text + start, wordEnd - start);
      if (w > width && lineEnd > start) break;
      lineEnd = wordEnd;
      end = wordEnd;
      if (w > width) break;
    }
    ++lines;
    if (lines == line) return MAKELONG(start, lineEnd - start);
    start = lineEnd;
  }
  return line == 0 ? static_cast<DWORD>(lines) : 0;
}

HWND GetStatusBarWindow() {
  return g_status ? SbBarWindow(g_status->bar) : nullptr;
}

void RefreshStatusBar() {
  if (g_status && g_status->bar) g_status->entries.refresh(g_status->bar, 0);
}

void RefreshStatusBarField(WORD field) {
  if (!g_status || !g_status->bar) return;
  // A record stepped to repaints its number, not the whole bar.
  const SbField shown = field > 0 && field < kFieldIds ? g_status->fields[field] : 0;
  g_status->entries.refresh(g_status->bar, shown);
}

void ShowTitleHint(UINT id, LPCSTR text) {
  if (!MainFrameWindow) return;
  if (id == 0 || id != CaptionHintId) PaintCaptionHint(id, text);
  SetTimer(MainFrameWindow, kHintTimerId, kHintMilliseconds, nullptr);
}

BOOL IsStatusHintShown() {
  return CaptionHintId != 0;
}

BOOL ResetFrameTitle() {
  if (!MainFrameWindow) return 1;
  KillTimer(MainFrameWindow, kHintTimerId);
  CaptionHintId = 0;
  char title[80];
  if (LoadString(ProgramInstance, IDS_PRODUCT_TITLE, title, sizeof title))
    SetWindowText(MainFrameWindow, title);
  // The hint was painted over the caption: have it drawn again.
  RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  return 1;
}

UINT CaptionHintId = 0;

BOOL PaintCaptionHint(UINT id, LPCSTR text) {
  if (id == static_cast<UINT>(-1)) return 0;
  CaptionHintId = id;
  char hint[256];
  if (text) {
    lstrcpyn(hint, text, sizeof hint);
  } else if (id >= IDM_FIRST_RECENT_FILE && id <= IDM_LAST_RECENT_FILE) {
    char format[256];
    char recent[260];
    if (!LoadString(ProgramInstance, IDS_HINT_OPEN_RECENT, format, sizeof format)) format[0] = '\0';
    ReadIniString(IDS_KEY_RECENT_FILE1 + (id - IDM_FIRST_RECENT_FILE), "", recent, sizeof recent);
    std::snprintf(hint, sizeof hint, format, recent);
  } else if (!LoadString(ProgramInstance, id, hint, sizeof hint)) {
    hint[0] = '\0';
  }
  if (!MainFrameWindow || IsIconic(MainFrameWindow)) return 1;
  // Where the desktop's title bar takes the caption's place, the hint shows there.
  UserShowDesktopTitle(MainFrameWindow, hint);
  RECT window;
  GetWindowRect(MainFrameWindow, &window);
  const int frameWidth = GetSystemMetrics(SM_CXFRAME);
  const int frameHeight = GetSystemMetrics(SM_CYFRAME);
  RECT area{GetSystemMetrics(SM_CXSIZE) + frameWidth + 1, frameHeight,
            (window.right - window.left) - frameWidth - 2 * GetSystemMetrics(SM_CXSIZE),
            GetSystemMetrics(SM_CYSIZE) + frameHeight};
  HDC dc = GetWindowDC(MainFrameWindow);
  if (!dc) return 1;
  HBRUSH brush = CreateSolidBrush(RGB(64, 64, 64));
  FillRect(dc, &area, brush);
  DeleteObject(brush);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  RECT clip = area;
  clip.right -= 10;
  ExtTextOut(dc, area.left + GetSystemMetrics(SM_CYMENU) / 2, area.top, ETO_CLIPPED, &clip, hint,
             static_cast<UINT>(lstrlen(hint)), nullptr);
  ReleaseDC(MainFrameWindow, dc);
  return 1;
}
