// A marker keeps its object's index in its first window word and the edit open over it in the second,
// so that the edit goes with the marker and a repaint can show the edit the number as it now stands.
#include "winmgr/views/tabordermarkers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/designstate.h"
#include "winmgr/views/fieldedits_ids.h"
#include "winmgr/views/objectwalks.h"

namespace {

constexpr int kIndexWord = 0;
constexpr int kEditWord = static_cast<int>(sizeof(LONG_PTR));
constexpr int kMarkerBytes = 2 * static_cast<int>(sizeof(LONG_PTR));
constexpr int kNumberAt = 5;
constexpr COLORREF kMarkerGrey = RGB(0xC0, 0xC0, 0xC0);
// Where a typed place goes when it names no place in the chain: past every object.
constexpr WORD kLastPlace = 0xFFFF;
constexpr WPARAM kCharTab = 9;
constexpr WPARAM kCharEnter = 13;
constexpr WPARAM kCharEscape = 27;

WORD IndexOf(HWND marker) {
  return static_cast<WORD>(GetWindowLongPtr(marker, kIndexWord));
}

HWND EditOf(HWND marker) {
  return reinterpret_cast<HWND>(GetWindowLongPtr(marker, kEditWord));
}

void NumberText(WORD place, char* text, size_t room) {
  std::snprintf(text, room, "%u", static_cast<unsigned>(place));
}

void Paint(HWND marker) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(marker, &paint);
  RECT client;
  GetClientRect(marker, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const WORD place = CountTabBodyObjects(IndexOf(marker));
  if (place != 0) {
    char text[8];
    NumberText(place, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, kNumberAt, kNumberAt, text, static_cast<int>(std::strlen(text)));
  }
  EndPaint(marker, &paint);
  if (HWND edit = EditOf(marker)) {
    if (place == 0) {
      SetWindowLongPtr(marker, kEditWord, 0);
      DestroyWindow(edit);
    } else {
      char text[8];
      NumberText(place, text, sizeof text);
      char shown[8] = {};
      GetWindowText(edit, shown, sizeof shown);
      if (std::strcmp(shown, text) != 0) SetWindowText(edit, text);
    }
  }
}

// An edit over the marker as high as "000", holding the number selected, which takes the press.
void OpenEdit(HWND marker, UINT message, WPARAM wParam, LPARAM lParam, WORD place) {
  HDC dc = GetDC(marker);
  SIZE extent{};
  GetTextExtentPoint(dc, "000", 3, &extent);
  ReleaseDC(marker, dc);
  RECT client;
  GetClientRect(marker, &client);
  char text[8];
  NumberText(place, text, sizeof text);
  HWND edit =
      CreateWindow("FSFld", text, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, client.right, extent.cy + 2,
                   marker, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_FIELD_EDITOR)), nullptr, nullptr);
  if (!edit) return;
  SetWindowLongPtr(marker, kEditWord, reinterpret_cast<LONG_PTR>(edit));
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, message, wParam, lParam);
}

void Press(HWND marker, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EditOf(marker)) return;
  const WORD index = IndexOf(marker);
  const WORD place = CountTabBodyObjects(index);
  if (place != 0) {
    OpenEdit(marker, message, wParam, lParam, place);
    return;
  }
  InsertIntoTabOrder(index, kLastPlace);
  MarkDesignChanged();
  InvalidateRect(marker, nullptr, TRUE);
}

// The typed place taken, the markers shown again and the edit closed (unless the marker goes).
void Commit(HWND marker, bool destroying) {
  HWND edit = EditOf(marker);
  if (!edit) return;
  char typed[16] = {};
  GetWindowText(edit, typed, sizeof typed);
  SetWindowLongPtr(marker, kEditWord, 0);
  TakeTypedTabPlace(IndexOf(marker), typed);
  RefreshTabMarkers(FALSE);
  if (!destroying) DestroyWindow(edit);
  MarkDesignChanged();
}

}  // namespace

BOOL TakeTypedTabPlace(WORD index, const char* typed) {
  if (!typed) return FALSE;
  // The number ends at the first character that is not part of it; a ':' separates as a blank does.
  char* end = nullptr;
  const long number = std::strtol(typed, &end, 10);
  if (end == typed || number == 0) return FALSE;
  // A place past the end, or none at all below 1, puts the object last.
  const WORD place = number < 1 || number >= kLastPlace ? kLastPlace : static_cast<WORD>(number);
  InsertIntoTabOrder(index, place);
  return TRUE;
}

BOOL RegisterTabMarkerClass(HINSTANCE instance) {
  WNDCLASS existing{};
  if (GetClassInfo(instance, kTabMarkerClass, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TabMarkerWndProc;
  wc.cbWndExtra = kMarkerBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kTabMarkerClass;
  return RegisterClass(&wc) ? TRUE : FALSE;
}

LRESULT CALLBACK TabMarkerWndProc(HWND marker, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      SetWindowLongPtr(marker, kIndexWord, create ? reinterpret_cast<LONG_PTR>(create->lpCreateParams) : 0);
      return 0;
    }
    case WM_PAINT:
      Paint(marker);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      Press(marker, message, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      ClearTabOrder();
      RefreshTabMarkers(TRUE);
      MarkDesignChanged();
      return 0;
    case WM_CHAR:
      if (wParam == kCharTab || wParam == kCharEnter || wParam == kCharEscape)
        SendMessage(marker, WM_COMMAND, kTabMarkerCommit, 0);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == kTabMarkerCommit) Commit(marker, false);
      return 0;
    case WM_DESTROY:
      Commit(marker, true);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLOR:
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      SetBkColor(reinterpret_cast<HDC>(wParam), kMarkerGrey);
      SelectObject(reinterpret_cast<HDC>(wParam), GetStockObject(SYSTEM_FONT));
      return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
    default:
      return DefWindowProc(marker, message, wParam, lParam);
  }
}
