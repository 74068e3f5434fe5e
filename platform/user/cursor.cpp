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
  for (const Shape& s : gSystemIcons) {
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

// Draws a module icon's picture (an .ico file's first image, or a bare DIB) through its AND mask;
// false when the data is not a picture this can read.
bool DrawIconImage(HDC hdc, int x, int y, const Shape& shape) {
  auto res = reinterpret_cast<HRSRC>(shape.id);
  DWORD size = SizeofResource(shape.instance, res);
  const auto* p = static_cast<const BYTE*>(LockResource(LoadResource(shape.instance, res)));
  if (!p || size < 40) return false;
  DWORD offset = 0;
  if (size >= 22 && ReadLE16(p) == 0 && ReadLE16(p + 2) == 1 && ReadLE16(p + 4) >= 1)
    offset = ReadLE32(p + 18);
  if (offset > size - 40) return false;
  const BYTE* h = p + offset;
  const DWORD headerSize = ReadLE32(h);
  const auto width = static_cast<int32_t>(ReadLE32(h + 4));
  const int32_t height = static_cast<int32_t>(ReadLE32(h + 8)) / 2;  // the picture, then its mask
  const WORD bpp = ReadLE16(h + 14);
  const DWORD used = ReadLE32(h + 32);
  if (headerSize < 40 || width <= 0 || width > 256 || height <= 0 || height > 256) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
  const DWORD colours = bpp <= 8 ? (used ? used : 1u << bpp) : 0;
  if (colours > 256) return false;
  const size_t picStride = ((static_cast<size_t>(width) * bpp + 31) / 32) * 4;
  const size_t maskStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t need = static_cast<size_t>(headerSize) + static_cast<std::size_t>(colours) * 4 +
                      (picStride + maskStride) * height;
  if (need > size - offset) return false;
  const BYTE* palette = h + headerSize;
  const BYTE* pic = palette + static_cast<std::size_t>(colours) * 4;
  const BYTE* mask = pic + picStride * height;
  auto entry = [&](DWORD i) {
    const BYTE* q = palette + std::size_t{4} * (i < colours ? i : 0);
    return RGB(q[2], q[1], q[0]);
  };
  for (int row = 0; row < height; ++row) {
    const BYTE* pr = pic + picStride * (height - 1 - row);  // bottom-up rows
    const BYTE* mr = mask + maskStride * (height - 1 - row);
    for (int col = 0; col < width; ++col) {
      if (mr[col / 8] & (0x80 >> (col % 8))) continue;  // the screen shows through
      COLORREF c = 0;
      switch (bpp) {
        case 1:
          c = entry((pr[col / 8] >> (7 - col % 8)) & 1);
          break;
        case 4:
          c = entry(col % 2 ? pr[col / 2] & 0x0F : pr[col / 2] >> 4);
          break;
        case 8:
          c = entry(pr[col]);
          break;
        default: {
          const BYTE* q = pr + static_cast<std::ptrdiff_t>(col) * (bpp / 8);
          c = RGB(q[2], q[1], q[0]);
        }
      }
      SetPixel(hdc, x + col, y + row, c);
    }
  }
  return true;
}

// The application icon of the system: a window with its caption bar.
void DrawApplicationIcon(HDC hdc, int x, int y) {
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  RECT frame = {x + 1, y + 3, x + cx - 1, y + cy - 3};
  FillRect(hdc, &frame, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(hdc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  RECT caption = {frame.left + 1, frame.top + 1, frame.right - 1, frame.top + 6};
  FillRect(hdc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
  RECT line = {frame.left + 1, caption.bottom, frame.right - 1, caption.bottom + 1};
  FillRect(hdc, &line, GetSysColorBrush(COLOR_WINDOWFRAME));
}

constexpr std::uintptr_t kApplicationIcon = 32512;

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
  const user::Shape* shape = user::Known(icon);
  if (shape && shape->instance && shape->icon && user::DrawIconImage(hdc, x, y, *shape)) return TRUE;
  if (shape && !shape->instance && shape->icon && shape->id == user::kApplicationIcon) {
    user::DrawApplicationIcon(hdc, x, y);
    return TRUE;
  }
  // Without decoded icon images: a framed square of the icon's size marks its place.
  RECT rc = {x, y, x + GetSystemMetrics(SM_CXICON), y + GetSystemMetrics(SM_CYICON)};
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(hdc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
  return TRUE;
}
