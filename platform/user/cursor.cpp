// Cursors and icons: the system shapes, the module's own, the current cursor and its position.
#include <memory>

#include "display.h"
#include "kernel.h"
#include "platform/user/user_private.h"

namespace user {
namespace {

// A cursor or icon: the system shape id, or the module resource it came from.
struct Shape {
  std::uintptr_t id;
  HINSTANCE instance;
  bool icon;
};

constexpr std::uintptr_t kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641,
                                             32642, 32643, 32644, 32645, 32646, 32648};
constexpr std::uintptr_t kSystemIcons[] = {32512, 32513, 32514, 32515, 32516};

Shape gSystemCursors[std::size(kSystemCursors)];
Shape gSystemIcons[std::size(kSystemIcons)];
std::vector<std::unique_ptr<Shape>> gLoaded;

HCURSOR gCurrent = nullptr;
int gShowCount = 0;

template <size_t N>
Shape* SystemShape(Shape (&table)[N], const std::uintptr_t (&ids)[N], LPCSTR name, bool icon) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto id = reinterpret_cast<std::uintptr_t>(name);
  for (size_t i = 0; i < N; ++i) {
    if (ids[i] == id) {
      table[i] = {id, nullptr, icon};
      return &table[i];
    }
  }
  return nullptr;
}

Shape* LoadShape(HINSTANCE instance, LPCSTR name, bool icon) {
  if (!name) return nullptr;
  if (!instance) {
    return icon ? SystemShape(gSystemIcons, kSystemIcons, name, true)
                : SystemShape(gSystemCursors, kSystemCursors, name, false);
  }
  LPCSTR type = icon ? MAKEINTRESOURCE(3) : RT_CURSOR;
  HRSRC res = FindResource(instance, name, type);
  if (!res) res = FindResource(instance, name, icon ? MAKEINTRESOURCE(14) : MAKEINTRESOURCE(12));
  if (!res) return nullptr;
  gLoaded.push_back(std::make_unique<Shape>(Shape{reinterpret_cast<std::uintptr_t>(res), instance, icon}));
  return gLoaded.back().get();
}

// The shape behind a handle this module gave out; null for anything else.
const Shape* Known(const void* handle) {
  for (const Shape& s : gSystemCursors) {
    if (&s == handle) return &s;
  }
  for (const auto& s : gLoaded) {
    if (s.get() == handle) return s.get();
  }
  return nullptr;
}

bool Destroy(void* handle) {
  for (auto it = gLoaded.begin(); it != gLoaded.end(); ++it) {
    if (it->get() == handle) {
      gLoaded.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

}  // namespace user

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  return reinterpret_cast<HCURSOR>(user::LoadShape(instance, name, false));
}

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  return reinterpret_cast<HICON>(user::LoadShape(instance, name, true));
}

BOOL DestroyCursor(HCURSOR cursor) {
  return user::Destroy(cursor);
}
BOOL DestroyIcon(HICON icon) {
  return user::Destroy(icon);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = user::gCurrent;
  user::gCurrent = cursor;
  // A cursor from a module has no image yet: the arrow stands in for it on a real screen.
  const user::Shape* shape = user::Known(cursor);
  DisplaySetCursorShape(!cursor ? 0 : shape && !shape->instance ? static_cast<int>(shape->id) : 32512);
  return old;
}

HCURSOR GetCursor() {
  return user::gCurrent;
}

BOOL SetCursorPos(int x, int y) {
  user::SetCursorPosInternal({x, y});
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = user::CursorPos();
  return TRUE;
}

int ShowCursor(BOOL show) {
  return show ? ++user::gShowCount : --user::gShowCount;
}

BOOL ClipCursor(const RECT*) {
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  if (!hdc || !icon) return FALSE;
  // Without decoded icon images: a framed square of the icon's size marks its place.
  RECT rc = {x, y, x + GetSystemMetrics(SM_CXICON), y + GetSystemMetrics(SM_CYICON)};
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  return TRUE;
}
