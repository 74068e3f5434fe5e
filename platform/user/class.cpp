// Window classes: registration, look-up, class information and class extra bytes.
#include <algorithm>
#include <cstring>

#include "kernel/atom.h"
#include "platform/user/control_private.h"
#include "platform/user/menu_private.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

std::vector<std::unique_ptr<WndClass>>& Classes() {
  static std::vector<std::unique_ptr<WndClass>> classes;
  return classes;
}

bool NameMatches(const WndClass& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
  return GlobalFindAtom(name) == c.atom && c.atom != 0;
}

// Class longs at negative indices; answers false for an index that is not one.
bool ClassField(WndClass* c, int index, ULONG_PTR* value) {
  switch (index) {
    case GCL_MENUNAME:
      *value = reinterpret_cast<ULONG_PTR>(c->menuId);
      return true;
    case GCL_HBRBACKGROUND:
      *value = reinterpret_cast<ULONG_PTR>(c->background);
      return true;
    case GCL_HCURSOR:
      *value = reinterpret_cast<ULONG_PTR>(c->cursor);
      return true;
    case GCL_HICON:
      *value = reinterpret_cast<ULONG_PTR>(c->icon);
      return true;
    case GCL_HMODULE:
      *value = reinterpret_cast<ULONG_PTR>(c->instance);
      return true;
    case GCL_CBWNDEXTRA:
      *value = static_cast<ULONG_PTR>(c->wndExtra);
      return true;
    case GCL_CBCLSEXTRA:
      *value = c->extra.size();
      return true;
    case GCL_WNDPROC:
      *value = reinterpret_cast<ULONG_PTR>(c->proc);
      return true;
    case GCL_STYLE:
      *value = c->style;
      return true;
    case GCW_ATOM:
      *value = c->atom;
      return true;
    default:
      return false;
  }
}

bool SetClassField(WndClass* c, int index, ULONG_PTR value) {
  switch (index) {
    case GCL_MENUNAME: {
      auto p = reinterpret_cast<LPCSTR>(value);
      if (p && !IS_INTRESOURCE(p)) {
        c->menuName = p;
        c->menuId = c->menuName.c_str();
      } else {
        c->menuName.clear();
        c->menuId = p;
      }
      return true;
    }
    case GCL_HBRBACKGROUND:
      c->background = reinterpret_cast<HBRUSH>(value);
      return true;
    case GCL_HCURSOR:
      c->cursor = reinterpret_cast<HCURSOR>(value);
      return true;
    case GCL_HICON:
      c->icon = reinterpret_cast<HICON>(value);
      return true;
    case GCL_HMODULE:
      c->instance = reinterpret_cast<HINSTANCE>(value);
      return true;
    case GCL_WNDPROC:
      c->proc = reinterpret_cast<WNDPROC>(value);
      return true;
    case GCL_STYLE:
      c->style = static_cast<UINT>(value);
      return true;
    default:
      return false;  // sizes and the atom are fixed at registration
  }
}

bool IsPointerIndex(int index) {
  return index == GCL_MENUNAME || index == GCL_HBRBACKGROUND || index == GCL_HCURSOR || index == GCL_HICON ||
         index == GCL_HMODULE || index == GCL_WNDPROC;
}

WndClass* ClassOf(HWND hwnd) {
  Wnd* w = FromHandle(hwnd);
  return w ? w->cls : nullptr;
}

}  // namespace

WndClass* FindClass(LPCSTR name, HINSTANCE instance) {
  InstallMenus();  // the system's own classes ("MDICLIENT", menus) exist before the first look-up
  if (!name) return nullptr;
  RegisterSystemClasses();
  WndClass* global = nullptr;
  for (auto& c : Classes()) {
    if (!NameMatches(*c, name)) continue;
    if (c->instance == instance && !(c->style & CS_GLOBALCLASS)) return c.get();
    if ((c->style & CS_GLOBALCLASS) || (!global && !instance)) global = c.get();
  }
  if (global) return global;
  // A local class of another instance is still found when nothing better exists: every module runs in
  // this one process.
  for (auto& c : Classes()) {
    if (NameMatches(*c, name)) return c.get();
  }
  return nullptr;
}

HBRUSH ClassBrush(const WndClass* cls) {
  if (!cls || !cls->background) return nullptr;
  auto v = reinterpret_cast<std::uintptr_t>(cls->background);
  if (v <= COLOR_INFOBK + 1) return GetSysColorBrush(static_cast<int>(v) - 1);
  return cls->background;
}

}  // namespace user

using user::WndClass;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) return 0;
  if (!IS_INTRESOURCE(wc->lpszClassName) && wc->lpszClassName[0] == '\0') return 0;
  for (auto& c : user::Classes()) {
    if (user::NameMatches(*c, wc->lpszClassName) &&
        (c->instance == wc->hInstance || ((c->style | wc->style) & CS_GLOBALCLASS))) {
      return 0;
    }
  }
  ATOM atom = GlobalAddAtom(wc->lpszClassName);
  if (!atom) return 0;
  auto c = std::make_unique<WndClass>();
  c->atom = atom;
  char name[256];
  GlobalGetAtomName(atom, name, sizeof name);
  c->name = name;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  user::SetClassField(c.get(), GCL_MENUNAME, reinterpret_cast<ULONG_PTR>(wc->lpszMenuName));
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  c->wndExtra = wc->cbWndExtra;
  user::Classes().push_back(std::move(c));
  return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  auto& classes = user::Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    WndClass& c = **it;
    if (!user::NameMatches(c, className)) continue;
    if (c.instance != instance && !(c.style & CS_GLOBALCLASS)) continue;
    if (c.windows > 0) return FALSE;
    GlobalDeleteAtom(c.atom);
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc) {
  WndClass* c = user::FindClass(className, instance);
  if (!c || !wc) return FALSE;
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = static_cast<int>(c->extra.size());
  wc->cbWndExtra = c->wndExtra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menuId;
  wc->lpszClassName = IS_INTRESOURCE(className) ? c->name.c_str() : className;
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  WndClass* c = user::ClassOf(hwnd);
  if (!c || !buffer || size <= 0) return 0;
  size_t n = std::min(c->name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, c->name.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

WORD GetClassWord(HWND hwnd, int index) {
  WndClass* c = user::ClassOf(hwnd);
  if (!c) return 0;
  if (index == GCW_ATOM) return c->atom;
  bool ok;
  return static_cast<WORD>(user::ReadExtra(c->extra, index, 2, &ok));
}

WORD SetClassWord(HWND hwnd, int index, WORD value) {
  WndClass* c = user::ClassOf(hwnd);
  bool ok;
  return c ? static_cast<WORD>(user::SwapExtra(c->extra, index, 2, value, &ok)) : 0;
}

// Negative indices name class fields; pointer fields only through the pointer-sized forms.
namespace {

ULONG_PTR GetClassValue(HWND hwnd, int index, size_t width) {
  WndClass* c = user::ClassOf(hwnd);
  if (!c) return 0;
  bool ok;
  if (index >= 0) return static_cast<ULONG_PTR>(user::ReadExtra(c->extra, index, width, &ok));
  ULONG_PTR v = 0;
  if ((width < 8 && user::IsPointerIndex(index)) || !user::ClassField(c, index, &v)) return 0;
  return v;
}

ULONG_PTR SetClassValue(HWND hwnd, int index, size_t width, ULONG_PTR value) {
  WndClass* c = user::ClassOf(hwnd);
  if (!c) return 0;
  bool ok;
  if (index >= 0) return static_cast<ULONG_PTR>(user::SwapExtra(c->extra, index, width, value, &ok));
  ULONG_PTR old = 0;
  if ((width < 8 && user::IsPointerIndex(index)) || !user::ClassField(c, index, &old)) return 0;
  user::SetClassField(c, index, value);
  return old;
}

}  // namespace

DWORD GetClassLong(HWND hwnd, int index) {
  return static_cast<DWORD>(GetClassValue(hwnd, index, 4));
}

DWORD SetClassLong(HWND hwnd, int index, LONG value) {
  return static_cast<DWORD>(SetClassValue(hwnd, index, 4, static_cast<DWORD>(value)));
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  return GetClassValue(hwnd, index, 8);
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetClassValue(hwnd, index, 8, static_cast<ULONG_PTR>(value));
}
