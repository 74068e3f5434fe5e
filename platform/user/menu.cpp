// Menus as data: creating, changing and querying items, menu resources, the system menu and the
// menu bars of top-level windows.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>

#include "kernel/resource.h"
#include "platform/user/menu_private.h"

namespace user {
namespace {

// Keeps menus in one table keyed by number and hands callers an HMENU made from the key, so a
// destroyed menu shows up as a failed lookup and not as a dangling pointer. FillItem builds items,
// FindItem locates them, and most of the public functions are thin layers over the two. A resource
// template is read recursively into a fresh menu, which is destroyed again if the read fails. A
// pop-up belongs to the item holding it: destroying a menu destroys what hangs below it, while
// RemoveMenu only detaches. MenuItem pointers point into a vector and go stale when it grows or
// shrinks.
struct MenuTable {
  std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::uintptr_t next = 1;
  std::map<HWND, HMENU> systemMenus;
};

MenuTable& T() {
  static MenuTable table;
  return table;
}

// Handles are never reused: a stale one stays stale.
HMENU NewMenu(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  // Key 5 becomes 0x50 | 0x10000 = 0x10050. Keys start at 1, so the 0 that KeyOf answers for a
  // malformed handle matches no entry.
  std::uintptr_t key = T().next++;
  T().menus[key] = std::move(m);
  return reinterpret_cast<HMENU>(key << 4 | 0x10000);
}

// Undoes the packing in NewMenu: 0x10050 loses its 0x10000 marker and shifts down to 5. A null
// handle, or one with any of its low four bits set, gives 0.
std::uintptr_t KeyOf(HMENU menu) {
  auto v = reinterpret_cast<std::uintptr_t>(menu);
  if (v < 0x10000 || (v & 0xF) != 0) return 0;
  return (v & ~static_cast<std::uintptr_t>(0x10000)) >> 4;
}

constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_POPUP |
                              MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR | MF_HELP | MF_USECHECKBITMAPS;

// Sorts out the overloaded arguments of AppendMenu, InsertMenu and ModifyMenu. With MF_POPUP, id
// is a menu handle and must be live; otherwise the item is left untouched and the caller fails. An
// item with a pop-up stores id 0, and a by-command search passes it over.
bool FillItem(MenuItem* item, UINT flags, UINT_PTR id, LPCSTR text) {
  if ((flags & MF_POPUP) && !MenuFromHandle(reinterpret_cast<HMENU>(id))) return false;
  item->flags = flags & kStoredFlags & ~static_cast<UINT>(MF_USECHECKBITMAPS);
  item->sub = (flags & MF_POPUP) ? reinterpret_cast<HMENU>(id) : nullptr;
  item->id = (flags & MF_POPUP) ? 0 : id;
  item->text.clear();
  item->data = 0;
  if (flags & MF_SEPARATOR) {
    item->id = 0;
  } else if (flags & (MF_OWNERDRAW | MF_BITMAP)) {
    item->data = reinterpret_cast<ULONG_PTR>(text);
  } else if (text) {
    item->text = text;
  }
  // A menu from CreateMenu counts as a pop-up once it hangs below an item; GetMenuItemRect and the
  // WM_MENUCHAR flags depend on this.
  if (item->sub) MenuFromHandle(item->sub)->popup = true;
  return true;
}

// By command, a menu's own items are tried before its pop-ups, so an id present at both depths
// gives the outer item. A position counts within the given menu and never descends. The depth
// limit ends the walk if menus contain each other.
MenuItem* FindIn(HMENU menu, UINT position, UINT flags, HMENU* owner, int depth) {
  Menu* m = MenuFromHandle(menu);
  if (!m || depth > 32) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return nullptr;
    if (owner) *owner = menu;
    return &m->items[position];
  }
  for (MenuItem& it : m->items) {
    if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == position) {
      if (owner) *owner = menu;
      return &it;
    }
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    HMENU sub = m->items[i].sub;
    if (!sub) continue;
    if (MenuItem* found = FindIn(sub, position, flags, owner, depth + 1)) return found;
    if (!(m = MenuFromHandle(menu))) return nullptr;
  }
  return nullptr;
}

// The menu leaves the table before its items are visited, so one that is reachable from itself is
// not found the second time and is not destroyed twice.
void DestroyTree(HMENU menu, int depth) {
  std::uintptr_t key = KeyOf(menu);
  auto it = T().menus.find(key);
  if (it == T().menus.end() || depth > 32) return;
  std::unique_ptr<Menu> m = std::move(it->second);
  T().menus.erase(it);
  for (MenuItem& item : m->items) {
    if (item.sub) DestroyTree(item.sub, depth + 1);
  }
}

bool RemoveItem(HMENU menu, UINT position, UINT flags, bool destroy) {
  HMENU owner = nullptr;
  MenuItem* item = FindItem(menu, position, flags, &owner);
  if (!item) return false;
  Menu* m = MenuFromHandle(owner);
  // Read before the erase, because item points into the vector and no longer names this entry
  // afterwards.
  HMENU sub = item->sub;
  m->items.erase(m->items.begin() + (item - m->items.data()));
  if (destroy && sub) DestroyTree(sub, 0);
  return true;
}

// ---- Resources ----

struct Reader {
  const BYTE* p;
  const BYTE* end;
  // Once a read runs short this stays false, so a caller can make several reads in a row and test
  // once.
  bool ok = true;
  WORD Word() {
    if (end - p < 2) {
      ok = false;
      return 0;
    }
    WORD v = ReadLE16(p);
    p += 2;
    return v;
  }
  DWORD Dword() {
    if (end - p < 4) {
      ok = false;
      return 0;
    }
    DWORD v = ReadLE32(p);
    p += 4;
    return v;
  }
  std::string Text() {
    const BYTE* z = static_cast<const BYTE*>(std::memchr(p, 0, static_cast<size_t>(end - p)));
    if (!z) {
      ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(z - p));
    p = z + 1;
    return s;
  }
  void Align(const BYTE* base) {
    while ((p - base) % 4 != 0 && p < end) ++p;
  }
};

// Reads items until one carries MF_END, calling itself for each pop-up, which has flags and text
// but no id word. On false, the items read so far stay in menu, and both callers then destroy it.
bool ReadItems(Reader& r, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    WORD flags = r.Word();
    if (!r.ok) return false;
    if (flags & MF_POPUP) {
      std::string text = r.Text();
      HMENU sub = CreatePopupMenu();
      if (!r.ok || !ReadItems(r, sub, depth + 1)) {
        // sub is not attached to menu yet, so destroying menu would not reach it.
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(menu, (flags & ~static_cast<UINT>(MF_END)) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                 text.c_str());
    } else {
      WORD id = r.Word();
      std::string text = r.Text();
      if (!r.ok) return false;
      UINT f = flags & ~static_cast<UINT>(MF_END);
      if (id == 0 && text.empty()) f |= MF_SEPARATOR;
      AppendMenu(menu, f, id, text.c_str());
    }
    if (flags & MF_END) return true;
  }
}

// Reads the extended form, whose items start on four-byte boundaries counted from base: an item
// that ends at offset 27 is followed by one at 28. Bit 0x01 of flags marks a pop-up, with a help
// id before its children, and 0x80 the last item of a level.
bool ReadItemsEx(Reader& r, const BYTE* base, HMENU menu, int depth) {
  if (depth > 16) return false;
  for (;;) {
    r.Align(base);
    DWORD type = r.Dword();
    DWORD state = r.Dword();
    DWORD id = r.Dword();
    WORD flags = r.Word();
    std::string text = r.Text();
    if (!r.ok) return false;
    // MFT_ and MFS_ share their bits with the MF_ values for the kinds used here.
    UINT f = (type & (MF_SEPARATOR | MF_MENUBREAK | MF_MENUBARBREAK | MF_OWNERDRAW | MF_HELP | MF_BITMAP)) |
             (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    if (flags & 0x01) {
      r.Align(base);
      r.Dword();  // help id
      HMENU sub = CreatePopupMenu();
      if (!r.ok || !ReadItemsEx(r, base, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(menu, f | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else {
      AppendMenu(menu, f, id, text.c_str());
    }
    if (flags & 0x80) return true;
  }
}

HMENU MakeSystemMenu(HWND hwnd) {
  HMENU m = CreatePopupMenu();
  bool mdiChild = (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_MDICHILD) != 0;
  AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, mdiChild ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  if (mdiChild) {
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
  }
  // This makes OpenPopup refresh the item states and Choose aim the command at hwnd as
  // WM_SYSCOMMAND.
  MenuFromHandle(m)->sysOwner = hwnd;
  return m;
}

}  // namespace

Menu* MenuFromHandle(HMENU menu) {
  auto it = T().menus.find(KeyOf(menu));
  return it == T().menus.end() ? nullptr : it->second.get();
}

MenuItem* FindItem(HMENU menu, UINT position, UINT flags, HMENU* owner) {
  return FindIn(menu, position, flags, owner, 0);
}

void MenuSetSystemOwner(HMENU bar, HWND child) {
  Menu* m = MenuFromHandle(bar);
  if (!m) return;
  for (MenuItem& it : m->items) {
    if ((it.flags & MF_BITMAP) && (it.data == reinterpret_cast<ULONG_PTR>(HBMMENU_SYSTEM) ||
                                   it.data == reinterpret_cast<ULONG_PTR>(HBMMENU_MBAR_RESTORE))) {
      it.sysOwner = child;
    }
  }
}

void SplitItemText(const std::string& text, std::string* label, std::string* accel) {
  // Without a tab find gives npos, and substr(0, npos) is the whole text. "&Close\tAlt+F4" splits
  // into "&Close" and "Alt+F4".
  size_t tab = text.find('\t');
  *label = text.substr(0, tab);
  *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

char Mnemonic(const std::string& text) {
  // Stopping one short of the end keeps text[i + 1] in range and ignores a lone & at the end. A
  // doubled & is a literal one and is stepped over, so "Save && E&xit" gives X.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

void UpdateSystemMenu(HWND hwnd, HMENU sys) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  bool min = (style & WS_MINIMIZE) != 0, max = (style & WS_MAXIMIZE) != 0;
  // MF_ENABLED is 0, so enabling clears both the grayed and the disabled bit. SC_CLOSE is left as
  // the program set it.
  auto set = [&](UINT id, bool on) { EnableMenuItem(sys, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  set(SC_RESTORE, min || max);
  set(SC_MOVE, !max);
  set(SC_SIZE, !min && !max && (style & WS_THICKFRAME));
  set(SC_MINIMIZE, !min && (style & WS_MINIMIZEBOX));
  set(SC_MAXIMIZE, !max && (style & WS_MAXIMIZEBOX));
}

void InstallMenus() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  RegisterMdiClientClass();
  InstallMenuTracking();
}

}  // namespace user

using user::Menu;
using user::MenuFromHandle;
using user::MenuItem;

HMENU CreateMenu() {
  return user::NewMenu(false);
}

HMENU CreatePopupMenu() {
  return user::NewMenu(true);
}

BOOL DestroyMenu(HMENU menu) {
  if (!MenuFromHandle(menu)) return FALSE;
  for (auto it = user::T().systemMenus.begin(); it != user::T().systemMenus.end(); ++it) {
    if (it->second == menu) {
      user::T().systemMenus.erase(it);
      break;
    }
  }
  user::DestroyTree(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return MenuFromHandle(menu) != nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  Menu* m = MenuFromHandle(menu);
  if (!m) return FALSE;
  MenuItem it;
  if (!user::FillItem(&it, flags, id, item)) return FALSE;
  m->items.push_back(it);
  return TRUE;
}

// FillItem runs first, so a bad pop-up handle changes nothing. By command, the match may sit in a
// nested pop-up, and the new item then goes in front of it there. With no match, such as position
// 0xFFFFFFFF by position, the item is appended to menu itself.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  Menu* m = MenuFromHandle(menu);
  if (!m) return FALSE;
  MenuItem it;
  if (!user::FillItem(&it, flags, id, item)) return FALSE;
  HMENU owner = menu;
  MenuItem* at = user::FindItem(menu, position, flags & MF_BYPOSITION, &owner);
  Menu* target = at ? MenuFromHandle(owner) : m;
  size_t index = at ? static_cast<size_t>(at - target->items.data()) : target->items.size();
  target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), it);
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  MenuItem* at = user::FindItem(menu, position, flags & MF_BYPOSITION, nullptr);
  if (!at) return FALSE;
  MenuItem it;
  if (!user::FillItem(&it, flags, id, item)) return FALSE;
  // The new item replaces the old one whole, so the window its system command goes to is carried
  // over; highlight and rectangle start afresh.
  it.sysOwner = at->sysOwner;
  // A pop-up replaced by something else is destroyed, as DeleteMenu would.
  if (at->sub && at->sub != it.sub) user::DestroyTree(at->sub, 0);
  *user::FindItem(menu, position, flags & MF_BYPOSITION, nullptr) = it;
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  return user::RemoveItem(menu, position, flags & MF_BYPOSITION, true);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  return user::RemoveItem(menu, position, flags & MF_BYPOSITION, false);
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
  MenuItem* it = user::FindItem(menu, id, flags & MF_BYPOSITION, nullptr);
  if (!it) return static_cast<DWORD>(-1);
  DWORD was = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
  return was;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
  MenuItem* it = user::FindItem(menu, id, flags & MF_BYPOSITION, nullptr);
  if (!it) return -1;
  BOOL was = static_cast<BOOL>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return was;
}

// Clears the mark on each item found in the range except check. Numbers without an item are passed
// over, and TRUE needs at least one item to exist.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  if (first > last || check < first || check > last) return FALSE;
  bool any = false;
  for (UINT i = first; i <= last; ++i) {
    MenuItem* it = user::FindItem(menu, i, flags & MF_BYPOSITION, nullptr);
    if (!it) continue;
    any = true;
    it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (i == check ? MF_CHECKED : 0);
  }
  return any;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuItem* it = user::FindItem(menu, id, flags & MF_BYPOSITION, nullptr);
  if (!it) return static_cast<UINT>(-1);
  UINT state = it->flags | (it->hilite ? MF_HILITE : 0);
  if (it->sub) {
    Menu* sub = MenuFromHandle(it->sub);
    // For a pop-up the item count sits from bit 8 up and flags above 0xFF are lost: grayed with
    // five items gives 0x10 | 0x01 | 0x500 = 0x511.
    state = (state & 0xFF) | (static_cast<UINT>(sub ? sub->items.size() : 0) << 8);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags) {
  MenuItem* it = user::FindItem(menu, id, flags & MF_BYPOSITION, nullptr);
  if (!it) return 0;
  if (!buffer) return static_cast<int>(it->text.size());
  if (size < 1) return 0;
  // size counts the terminator: with size 5, "&Close" is cut to "&Clo" and the answer is 4.
  size_t n = std::min(it->text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, it->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = MenuFromHandle(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = MenuFromHandle(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return it.sub ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = MenuFromHandle(menu);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
  return m->items[static_cast<size_t>(position)].sub;
}

DWORD GetMenuCheckMarkDimensions() {
  return MAKELONG(13, 13);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP, HBITMAP) {
  // The check mark is always the layer's own.
  return user::FindItem(menu, position, flags & MF_BYPOSITION, nullptr) != nullptr;
}

// A null menu takes the bar away. The previous menu is not destroyed here and stays the caller's
// to free. The frame has to be recalculated, since a bar that comes or goes moves the client area.
BOOL SetMenu(HWND hwnd, HMENU menu) {
  user::CallGuard guard;
  user::Wnd* w = user::FromHandle(hwnd);
  if (!w || w->IsChild() || (menu && !MenuFromHandle(menu))) return FALSE;
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  user::Wnd* w = user::FromHandle(hwnd);
  if (!w || w->IsChild()) return nullptr;
  return w->menu;
}

BOOL DrawMenuBar(HWND hwnd) {
  user::Wnd* w = user::FromHandle(hwnd);
  if (!w || w->IsChild() || !w->menu) return FALSE;
  user::FrameMetrics fm = user::FrameOfWindow(w);
  // The height the bar takes up now. With the client 62 below the window's top, a border of 4 and
  // a caption of 18 it is 40; if the menu now needs 20, the frame is recalculated, and if 40, only
  // repainted.
  int band = static_cast<int>(w->client.top - w->window.top) - fm.borderY - fm.caption;
  if (band != fm.menu && !(w->style & WS_MINIMIZE)) {
    // The bar gained or lost a line: the client area moves.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  } else {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
  }
  return TRUE;
}

// Builds the menu on the first request and keeps it, so a program's changes to it last. With
// revert set that copy is dropped and null returned; the next plain call builds a standard one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  auto& sys = user::T().systemMenus;
  // Sweeps out the menus of windows that no longer exist. The comma expression destroys the menu
  // first and then yields the iterator that erase returns.
  for (auto it = sys.begin(); it != sys.end();) {
    it = IsWindow(it->first) ? std::next(it) : (user::DestroyTree(it->second, 0), sys.erase(it));
  }
  auto it = sys.find(hwnd);
  if (revert) {
    if (it != sys.end()) {
      user::DestroyTree(it->second, 0);
      sys.erase(it);
    }
    return nullptr;
  }
  if (it != sys.end() && MenuFromHandle(it->second)) return it->second;
  HMENU m = user::MakeSystemMenu(hwnd);
  sys[hwnd] = m;
  return m;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT id, UINT flags) {
  MenuItem* it = user::FindItem(menu, id, flags & MF_BYPOSITION, nullptr);
  if (!it) return FALSE;
  it->hilite = (flags & MF_HILITE) != 0;
  if (GetMenu(hwnd) == menu) DrawMenuBar(hwnd);
  return TRUE;
}

// The header picks the format: version 0 with offset 0 is the plain template, version 1 the
// extended one. Another header, or data that ends early, destroys the half-built menu and gives
// null.
HMENU LoadMenuFromBytes(const BYTE* data, DWORD size) {
  if (!data || size < 4) return nullptr;
  user::Reader r{data, data + size};
  WORD version = r.Word();
  WORD offset = r.Word();
  HMENU menu = CreateMenu();
  bool ok = false;
  if (version == 0 && offset == 0) {
    ok = r.end - r.p >= 2 && user::ReadItems(r, menu, 0);
  } else if (version == 1 && static_cast<DWORD>(offset) + 4 <= size) {
    // The offset counts from the end of the offset field; the help id sits in between.
    r.p = data + 4 + offset;
    // Reading starts at byte 4 + offset, so an offset of 4 skips a four-byte help id and starts at
    // 8. data goes along as the base for alignment.
    ok = user::ReadItemsEx(r, data, menu, 0);
  }
  if (!ok) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
  // Without a size the template is trusted to be whole.
  return LoadMenuFromBytes(static_cast<const BYTE*>(menuTemplate), 0x7FFFFFFF);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
  HRSRC res = FindResource(instance, name, RT_MENU);
  if (!res) return nullptr;
  HGLOBAL data = LoadResource(instance, res);
  return LoadMenuFromBytes(static_cast<const BYTE*>(LockResource(data)), SizeofResource(instance, res));
}
