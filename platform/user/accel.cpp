// Keyboard accelerators: tables from resources or built by hand, and turning key messages into
// the commands they name.
#include <cctype>
#include <map>
#include <memory>
#include <vector>

#include "kernel/resource.h"
#include "platform/user/menu_private.h"

namespace user {
namespace {

struct AccelTables {
  std::map<std::uintptr_t, std::vector<ACCEL>> tables;
  std::uintptr_t next = 1;
};

AccelTables& A() {
  static AccelTables t;
  return t;
}

HACCEL NewTable(std::vector<ACCEL> entries) {
  std::uintptr_t key = A().next++;
  A().tables[key] = std::move(entries);
  return reinterpret_cast<HACCEL>(key << 4 | 0x20000);
}

std::vector<ACCEL>* TableOf(HACCEL table) {
  auto v = reinterpret_cast<std::uintptr_t>(table);
  if (v < 0x20000 || (v & 0xF)) return nullptr;
  auto it = A().tables.find((v & ~static_cast<std::uintptr_t>(0x20000)) >> 4);
  return it == A().tables.end() ? nullptr : &it->second;
}

bool Down(int vk) {
  return GetKeyState(vk) < 0;
}

bool Matches(const ACCEL& a, const MSG& msg) {
  bool alt = (msg.lParam & (1 << 29)) != 0 || Down(VK_MENU);
  if (a.fVirt & FVIRTKEY) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    if (msg.wParam != a.key) return false;
    return ((a.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) && ((a.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) &&
           ((a.fVirt & FALT) != 0) == alt;
  }
  // A character key: the character typed (Ctrl+letter arrives as its control code).
  if (msg.message != WM_CHAR && msg.message != WM_SYSCHAR) return false;
  if (msg.wParam != a.key) return false;
  return ((a.fVirt & FALT) != 0) == alt;
}

// The item of the window's menu (or its system menu) holding the command, with its menu and the
// bar position of the pop-up it sits in.
struct Found {
  MenuItem* item = nullptr;
  HMENU menu = nullptr;
  int barIndex = -1;
  bool sys = false;
};

Found FindOnMenu(HWND hwnd, UINT cmd) {
  Found f;
  HMENU bar = GetMenu(hwnd);
  int n = GetMenuItemCount(bar);
  for (int i = 0; i < n; ++i) {
    if (GetMenuItemID(bar, i) == cmd) {
      f.item = FindItem(bar, static_cast<UINT>(i), MF_BYPOSITION, &f.menu);
      return f;
    }
    HMENU sub = GetSubMenu(bar, i);
    if (sub && (f.item = FindItem(sub, cmd, MF_BYCOMMAND, &f.menu))) {
      f.barIndex = i;
      return f;
    }
  }
  if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) {
    HMENU sys = GetSystemMenu(hwnd, FALSE);
    if ((f.item = FindItem(sys, cmd, MF_BYCOMMAND, &f.menu))) f.sys = true;
  }
  return f;
}

}  // namespace
}  // namespace user

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  return user::NewTable(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto v = reinterpret_cast<std::uintptr_t>(table);
  if (!user::TableOf(table)) return FALSE;
  user::A().tables.erase((v & ~static_cast<std::uintptr_t>(0x20000)) >> 4);
  return TRUE;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  std::vector<ACCEL>* t = user::TableOf(table);
  if (!t) return 0;
  if (!entries) return static_cast<int>(t->size());
  int n = std::min(count, static_cast<int>(t->size()));
  for (int i = 0; i < n; ++i) entries[i] = (*t)[static_cast<size_t>(i)];
  return n;
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
  HRSRC res = FindResource(instance, name, RT_ACCELERATOR);
  if (!res) return nullptr;
  auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, res)));
  DWORD size = SizeofResource(instance, res);
  if (!data) return nullptr;
  std::vector<ACCEL> entries;
  for (DWORD off = 0; off + 8 <= size; off += 8) {
    WORD flags = ReadLE16(data + off);
    entries.push_back({static_cast<BYTE>(flags & 0x7F), ReadLE16(data + off + 2), ReadLE16(data + off + 4)});
    if (flags & 0x80) break;
  }
  if (entries.empty()) return nullptr;
  return user::NewTable(std::move(entries));
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
  std::vector<ACCEL>* t = user::TableOf(table);
  if (!t || !msg || !IsWindow(hwnd)) return 0;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return 0;
  const std::vector<ACCEL> entries = *t;  // the table may be destroyed by the command
  for (const ACCEL& a : entries) {
    if (!user::Matches(a, *msg)) continue;
    user::Found f = user::FindOnMenu(hwnd, a.cmd);
    if (f.item) {
      // The menu is brought up to date first, as if it were being opened.
      HMENU top = f.sys ? GetSystemMenu(hwnd, FALSE) : GetMenu(hwnd);
      if (!IsIconic(hwnd) && GetCapture() == nullptr) {
        SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
        if (f.sys) {
          user::UpdateSystemMenu(hwnd, top);
          SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(top), MAKELPARAM(0, 1));
        } else if (f.barIndex >= 0) {
          SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(GetMenu(hwnd), f.barIndex)),
                      MAKELPARAM(f.barIndex, 0));
        }
      }
      f = user::FindOnMenu(hwnd, a.cmd);
      // A disabled item fires nothing; the key is still taken.
      if (f.item && (f.item->flags & (MF_GRAYED | MF_DISABLED))) return 1;
      if (IsIconic(hwnd) && !f.sys) return 1;
    }
    if (f.sys || (a.cmd >= 0xF000 && !f.item)) {
      SendMessage(hwnd, WM_SYSCOMMAND, a.cmd, 0);
    } else {
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    }
    return 1;
  }
  return 0;
}
