// The value-list drop-down: creating the combo box, finding and taking over its list window, the
// list's state block and its window procedure.
#include "resource/framework/valuelist.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel.h"
#include "resource/framework/valuelistpaging.h"

namespace {

constexpr UINT_PTR kTrackTimer = 0x5156;
constexpr UINT kTrackInterval = 50;

ActiveViewProc g_viewProc = nullptr;
// Only one drop-down exists at a time: the edit's procedure replaced while the mouse is tracked.
WNDPROC g_savedEditProc = nullptr;

LRESULT Saved(HWND hWnd, const ValueListBlock* s, UINT message, WPARAM wParam, LPARAM lParam) {
  return s && s->savedListProc ? ::CallWindowProc(s->savedListProc, hWnd, message, wParam, lParam)
                               : ::DefWindowProc(hWnd, message, wParam, lParam);
}

bool IsComboList(HWND hWnd) {
  char name[32];
  return ::GetClassName(hWnd, name, sizeof name) && !strcasecmp(name, "ComboLBox");
}

std::vector<HWND> ComboLists() {
  std::vector<HWND> lists;
  ::EnumWindows(
      [](HWND h, LPARAM l) -> BOOL {
        if (IsComboList(h)) reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&lists));
  return lists;
}

// The edit field does nothing but paint while the list tracks the mouse.
LRESULT CALLBACK InertEditProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_ERASEBKGND:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return g_savedEditProc ? ::CallWindowProc(g_savedEditProc, hWnd, message, wParam, lParam)
                             : ::DefWindowProc(hWnd, message, wParam, lParam);
    default:
      return 0;
  }
}

void QuietEdit(ValueListBlock* s) {
  if (!s->edit || s->savedEditProc) return;
  s->savedEditProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&InertEditProc)));
  g_savedEditProc = s->savedEditProc;
}

void RestoreEdit(ValueListBlock* s) {
  if (!s->edit || !s->savedEditProc) return;
  ::SetWindowLongPtr(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->savedEditProc));
  s->savedEditProc = nullptr;
  g_savedEditProc = nullptr;
}

int PageSizeOf(HWND hList, const ValueListBlock* s) {
  RECT rc;
  ::GetClientRect(hList, &rc);
  const int h = static_cast<int>(Saved(hList, s, LB_GETITEMHEIGHT, 0, 0));
  return h > 0 ? (rc.bottom + 2) / h : 0;
}

void ShowOwnScrollBar(HWND hList, const ValueListBlock* s) {
  if (!s->ownScrollBar) return;
  const BOOL dropped = s->combo && ::SendMessage(s->combo, CB_GETDROPPEDSTATE, 0, 0);
  ::ShowScrollBar(hList, SB_VERT, dropped);
  int lo = 0, hi = 0;
  ::GetScrollRange(hList, SB_VERT, &lo, &hi);
  if (lo != 0 || hi != 100) ::SetScrollRange(hList, SB_VERT, 0, 100, TRUE);
}

LRESULT SetUp(HWND hList, ValueListBlock* s, const ValueListBlock* pBlock) {
  const WNDPROC saved = s->savedListProc;
  *s = *pBlock;
  s->savedListProc = saved ? saved : pBlock->savedListProc;
  s->itemCount = 0;
  std::fill(std::begin(s->reserved), std::end(s->reserved), 0);
  s->downSelection = 0;
  s->scrollSpan = 0;
  s->zero = 0;
  s->firstPosition = 0;
  s->flags = static_cast<WORD>((s->flags & (kValueListWhole | kValueListNoEdit)) | kValueListSetUp);
  s->ownScrollBar = nullptr;
  s->text[0] = '\0';
  Saved(hList, s, LB_RESETCONTENT, 0, 0);
  s->pageSize = static_cast<WORD>(PageSizeOf(hList, s));
  if (s->flags & kValueListWhole) {
    AddValueListBlockItems(hList, s);
    s->flags |= kValueListSetUp | kValueListAllRead;
  } else {
    if (!IsValueListContextOpen()) OpenValueListContext(s->source);
    WORD count = s->pageSize;
    HGLOBAL hValues = GetFieldValueList(s->source, &count, 1, nullptr, 0, nullptr);
    if (count != 0xFFFF && count < s->pageSize) s->flags |= kValueListAllRead;
    if (hValues) {
      const char* p = static_cast<const char*>(::GlobalLock(hValues));
      for (WORD i = 0; p && count != 0xFFFF && i < count; ++i) {
        if (*p) Saved(hList, s, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p));
        p += std::strlen(p) + 1;
      }
      ::GlobalUnlock(hValues);
      ::GlobalFree(hValues);
    }
  }
  s->itemCount = static_cast<WORD>(Saved(hList, s, LB_GETCOUNT, 0, 0));
  if (s->flags & kValueListAllRead) {
    s->scrollSpan = s->itemCount;
    s->flags |= kValueListAllAtSetUp;
  } else {
    s->scrollSpan = static_cast<WORD>(s->itemCount * 3 / 2);
  }
  // The page size as the dropped list shows it: measured with the list shown off the screen.
  RECT wr;
  ::GetWindowRect(hList, &wr);
  const int w = wr.right - wr.left, h = wr.bottom - wr.top;
  const bool visible = ::IsWindowVisible(hList);
  if (!visible) {
    ::SetWindowPos(hList, nullptr, -w, -h, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    s->pageSize = static_cast<WORD>(PageSizeOf(hList, s));
    ::ShowWindow(hList, SW_HIDE);
  }
  const bool own = (s->flags & kValueListWhole) ? s->pageSize < s->itemCount
                                                : !(s->flags & kValueListAllRead) && !ValueListContextAtEnd();
  if (own) {
    s->ownScrollBar = hList;
    // A list that measured taller than its first page gets a full page.
    if (!(s->flags & kValueListWhole) && s->itemCount < s->pageSize) LoadValuePage(hList, 0);
    ::SetScrollRange(hList, SB_VERT, 0, 100, FALSE);
    ::SetScrollPos(hList, SB_VERT, 0, FALSE);
  }
  return 1;
}

void OnShow(HWND hList, ValueListBlock* s) {
  ShowOwnScrollBar(hList, s);
}

HWND ViewWindow(const ValueListBlock* s) {
  if (g_viewProc) return g_viewProc();
  return s && s->combo ? ::GetParent(s->combo) : nullptr;
}

bool OutsideVertically(HWND hList, int* pDirection) {
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(hList, &pt);
  RECT rc;
  ::GetClientRect(hList, &rc);
  if (pt.y < rc.top) {
    *pDirection = VK_UP;
    return true;
  }
  if (pt.y >= rc.bottom) {
    *pDirection = VK_DOWN;
    return true;
  }
  return false;
}

bool ButtonsDown() {
  return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (::GetAsyncKeyState(VK_RBUTTON) & 0x8000);
}

// While a button stays down with the pointer above or below the list, the selection steps on.
bool TrackStep(HWND hList, ValueListBlock* s) {
  int vk = 0;
  if (!ButtonsDown() || !OutsideVertically(hList, &vk)) return false;
  MoveValueListSelection(hList, static_cast<UINT>(vk), TRUE);
  const int cur = static_cast<int>(Saved(hList, s, LB_GETCURSEL, 0, 0));
  if (cur != static_cast<SHORT>(s->downSelection)) s->flags &= static_cast<WORD>(~kValueListUnchanged);
  return true;
}

}  // namespace

void SetValueListViewProc(ActiveViewProc proc) {
  g_viewProc = proc;
}

ValueListBlock* GetValueListState(HWND hList) {
  HGLOBAL h = ::GetProp(hList, kValueListStateProp);
  if (!h) return nullptr;
  auto* s = static_cast<ValueListBlock*>(::GlobalLock(h));
  ::GlobalUnlock(h);
  return s;
}

HWND GetValueListWindow(HWND hCombo) {
  return static_cast<HWND>(::GetProp(hCombo, kValueListMark));
}

LRESULT CALLBACK ValueListWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ValueListBlock* s = GetValueListState(hWnd);
  switch (message) {
    case kVlInit: {
      if (s) return 1;
      HGLOBAL h = ::GlobalAlloc(GHND, sizeof(ValueListBlock));
      if (!h) return 0;
      auto* block = static_cast<ValueListBlock*>(::GlobalLock(h));
      block->savedListProc = reinterpret_cast<WNDPROC>(lParam);
      ::GlobalUnlock(h);
      ::SetProp(hWnd, kValueListStateProp, h);
      return 1;
    }
    case kVlSetUp:
      return s && lParam ? SetUp(hWnd, s, reinterpret_cast<const ValueListBlock*>(lParam)) : 0;
    case kVlSelectText: {
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      if (s && text && *text) FindInValueList(hWnd, text, TRUE, TRUE);
      return 0;
    }
    case kVlGetText:
      if (!s) return 0;
      if (lParam) std::snprintf(reinterpret_cast<LPSTR>(lParam), kValueListTextSize, "%s", s->text);
      return s->text[0] != '\0';
    case kVlGetTextLength:
      return s ? static_cast<LRESULT>(std::strlen(s->text)) : 0;
    case kVlShow:
      if (s) OnShow(hWnd, s);
      return 0;
    case kVlFindPrefix: {
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      if (!s || !text) return 0;
      QuietEdit(s);
      FindInValueList(hWnd, text, FALSE, FALSE);
      RestoreEdit(s);
      return 0;
    }
    default:
      break;
  }
  if (!s) return ::DefWindowProc(hWnd, message, wParam, lParam);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) MoveValueListSelection(hWnd, static_cast<UINT>(wParam), TRUE);
      return 0;
    case WM_CHAR:
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) {
        if (HWND hView = ViewWindow(s)) ::SendMessage(hView, WM_CHAR, wParam, lParam);
      } else {
        const char prefix[2] = {static_cast<char>(wParam), '\0'};
        FindInValueList(hWnd, prefix, TRUE, FALSE);
        // A drop-down list shows the selection in its field.
        if (!s->edit && s->combo) ::InvalidateRect(s->combo, nullptr, TRUE);
      }
      return 0;
    case WM_VSCROLL:
      if (ScrollValueList(hWnd, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)))) return 0;
      return Saved(hWnd, s, message, wParam, lParam);
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
    case LB_SELITEMRANGE:
    case LB_SETCARETINDEX:
      // The program alone sets the list's selection and top.
      return 0;
    case WM_SHOWWINDOW: {
      const LRESULT r = Saved(hWnd, s, message, wParam, lParam);
      OnShow(hWnd, s);
      return r;
    }
    case WM_LBUTTONDOWN: {
      const LRESULT r = Saved(hWnd, s, message, wParam, lParam);
      s->flags |= kValueListTracking | kValueListUnchanged;
      s->downSelection = static_cast<WORD>(Saved(hWnd, s, LB_GETCURSEL, 0, 0));
      QuietEdit(s);
      return r;
    }
    case WM_MOUSEMOVE: {
      if (!(s->flags & kValueListTracking) || !(wParam & MK_LBUTTON))
        return Saved(hWnd, s, message, wParam, lParam);
      if (TrackStep(hWnd, s)) {
        ::SetTimer(hWnd, kTrackTimer, kTrackInterval, nullptr);
        return 0;
      }
      ::KillTimer(hWnd, kTrackTimer);
      const LRESULT r = Saved(hWnd, s, message, wParam, lParam);
      if (static_cast<SHORT>(Saved(hWnd, s, LB_GETCURSEL, 0, 0)) != static_cast<SHORT>(s->downSelection))
        s->flags &= static_cast<WORD>(~kValueListUnchanged);
      return r;
    }
    case WM_TIMER:
      if (wParam == kTrackTimer) {
        if (!(s->flags & kValueListTracking) || !TrackStep(hWnd, s)) ::KillTimer(hWnd, kTrackTimer);
        return 0;
      }
      return Saved(hWnd, s, message, wParam, lParam);
    case WM_LBUTTONUP: {
      if (!(s->flags & kValueListTracking)) return Saved(hWnd, s, message, wParam, lParam);
      s->flags &= static_cast<WORD>(~kValueListTracking);
      ::KillTimer(hWnd, kTrackTimer);
      RECT rc;
      ::GetClientRect(hWnd, &rc);
      const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool inside = ::PtInRect(&rc, pt);
      if (inside) RestoreEdit(s);
      const int cur = static_cast<int>(Saved(hWnd, s, LB_GETCURSEL, 0, 0));
      if (cur >= 0) {
        const LRESULT n = Saved(hWnd, s, LB_GETTEXTLEN, static_cast<WPARAM>(cur), 0);
        std::vector<char> text(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, '\0');
        Saved(hWnd, s, LB_GETTEXT, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(text.data()));
        std::snprintf(s->text, sizeof s->text, "%s", text.data());
      }
      if (s->flags & kValueListUnchanged) {
        const HWND hCombo = s->combo;
        ::PostMessage(::GetParent(hCombo), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hCombo), 2),
                      reinterpret_cast<LPARAM>(hCombo));
        if (s->edit) ::SetWindowText(hCombo, s->text);
      }
      const LRESULT r = Saved(hWnd, s, message, wParam, lParam);
      if (!inside && ::IsWindow(hWnd)) RestoreEdit(s);
      return r;
    }
    case WM_DESTROY:
      RestoreEdit(s);
      CloseValueListContext();
      return Saved(hWnd, s, message, wParam, lParam);
    case WM_NCDESTROY: {
      const LRESULT r = Saved(hWnd, s, message, wParam, lParam);
      if (HGLOBAL h = ::RemoveProp(hWnd, kValueListStateProp)) ::GlobalFree(h);
      return r;
    }
    default:
      return Saved(hWnd, s, message, wParam, lParam);
  }
}

HWND CreateValueListCombo(DWORD styleBits, const RECT& rect, HWND hParent, int nId, HINSTANCE hInstance,
                          const ValueListBlock* pBlock, HFONT hFont) {
  // Mark the lists of the combo boxes that exist, so that the new one's list is the unmarked one.
  const std::vector<HWND> before = ComboLists();
  for (HWND h : before) ::SetProp(h, kValueListMark, reinterpret_cast<HANDLE>(1));
  const HWND hCombo = ::CreateWindow("COMBOBOX", "", (styleBits & 3) | WS_CHILD | CBS_AUTOHSCROLL, rect.left,
                                     rect.top, rect.right - rect.left, rect.bottom - rect.top, hParent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(nId)), hInstance, nullptr);
  HWND hList = nullptr;
  for (HWND h : ComboLists()) {
    if (!hList && !::GetProp(h, kValueListMark)) hList = h;
    ::RemoveProp(h, kValueListMark);
  }
  if (!hCombo) return nullptr;
  // A simple combo box keeps its list as a child.
  for (HWND h = ::GetWindow(hCombo, GW_CHILD); !hList && h; h = ::GetWindow(h, GW_HWNDNEXT))
    if (IsComboList(h)) hList = h;
  if (!hList) {
    ::DestroyWindow(hCombo);
    return nullptr;
  }
  if (hFont) ::SendMessage(hCombo, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
  ::SetProp(hCombo, kValueListMark, hList);

  const auto old = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ValueListWndProc)));
  if (!::SendMessage(hList, kVlInit, 0, reinterpret_cast<LPARAM>(old))) {
    // Without its state block the list could not keep its procedure: no drop-down then.
    ::SetWindowLongPtr(hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    ::DestroyWindow(hCombo);
    return nullptr;
  }
  HWND hEdit = nullptr;
  if ((styleBits & 3) == CBS_DROPDOWN) {
    hEdit = ::GetWindow(hCombo, GW_CHILD);
    char name[16];
    if (hEdit && !(::GetClassName(hEdit, name, sizeof name) && !strcasecmp(name, "EDIT")))
      hEdit = ::GetWindow(hEdit, GW_HWNDNEXT);
  }
  ValueListBlock block = *pBlock;
  block.edit = hEdit;
  block.combo = hCombo;
  block.savedListProc = old;
  if (block.readyList) block.flags |= kValueListWhole;
  if (!hEdit) block.flags |= kValueListNoEdit;
  ::SendMessage(hList, kVlSetUp, 0, reinterpret_cast<LPARAM>(&block));
  if (hEdit) {
    ::SetWindowText(hCombo, pBlock->text);
    ::SendMessage(hCombo, CB_SETEDITSEL, 0, MAKELPARAM(0, 0x7FFF));
  } else {
    ::SendMessage(hList, kVlSelectText, 0, reinterpret_cast<LPARAM>(pBlock->text));
  }
  return hCombo;
}
