#include "platform/components/iconbar/orxicn05.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/ctlwnd.h"
#include "gdi.h"
#include "kernel.h"
#include "platform/components/iconbar/orxbub01.h"
#include "user.h"

namespace {

constexpr char kBarClass[] = "BarORX05";
constexpr int kButtonWidth = 24;
constexpr int kButtonHeight = 22;
constexpr int kGapWidth = 8;
constexpr int kBarHeight = 30;
constexpr std::uintptr_t kBalloonTimer = 1;
constexpr std::uintptr_t kLeaveTimer = 2;
constexpr UINT kBalloonDelay = 600;

struct Button {
  WORD command = 0;  // 0: a gap
  WORD picture = 0;
  bool pressed = false;
  bool enabled = true;
};

struct Bar {
  HWND window = nullptr;
  std::vector<Button> buttons;
  DWORD state = 0;
  RECT floating{};
};

struct Manager {
  HWND window = nullptr;
  IcnCallbacks callbacks{};
  bool initialised = false;
  HINSTANCE library = nullptr;
  WORD tableKind = 3;
  std::map<WORD, std::string> texts;
  std::map<std::string, std::vector<WORD>> sets;
  std::string currentSet;
  std::vector<WORD> loaded;
  std::vector<Bar> bars;
  WORD selected = 0;
  BOOL descriptions = FALSE;
  std::string iconFile;
  // Pointer tracking over a bar.
  HWND hoverBar = nullptr;
  WORD hoverCommand = 0;
  WORD downCommand = 0;
};

std::vector<std::unique_ptr<Manager>>& Managers() {
  static std::vector<std::unique_ptr<Manager>> managers;
  return managers;
}

Manager* ManagerOf(HWND window) {
  for (auto& m : Managers())
    if (m->window == window) return m.get();
  return nullptr;
}

Manager* ManagerOfBar(HWND bar, Bar** found) {
  for (auto& m : Managers())
    for (Bar& b : m->bars)
      if (b.window == bar) {
        if (found) *found = &b;
        return m.get();
      }
  return nullptr;
}

Bar* BarOf(Manager& m, WPARAM number) {
  if (number < 1 || number > m.bars.size()) return nullptr;
  return &m.bars[number - 1];
}

LRESULT Ask(Manager& m, WORD request, WPARAM wParam, LPARAM lParam) {
  return m.callbacks.request ? m.callbacks.request(m.window, request, wParam, lParam) : 0;
}

// A whole text file through the kernel's file services (DOS names, any case).
bool ReadWholeFile(LPCSTR path, std::string* text) {
  HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
  if (file == HFILE_ERROR) return false;
  char chunk[1024];
  for (;;) {
    const UINT n = _lread(file, chunk, sizeof chunk);
    if (n == static_cast<UINT>(HFILE_ERROR)) {
      _lclose(file);
      return false;
    }
    text->append(chunk, n);
    if (n < sizeof chunk) break;
  }
  _lclose(file);
  return true;
}

// A set file: "Name=" the set's name, "Buttons=" the commands in order (0 for a gap).
bool ParseSetFile(const std::string& text, std::string* name, std::vector<WORD>* commands) {
  std::istringstream lines(text);
  std::string line;
  bool any = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Name=", 0) == 0) *name = line.substr(5);
    if (line.rfind("Buttons=", 0) == 0) {
      std::istringstream words(line.substr(8));
      std::string word;
      while (words >> word) {
        char* end = nullptr;
        const long command = std::strtol(word.c_str(), &end, 10);
        if (*end != '\0' || command < 0 || command > 0xFFFF) return false;
        commands->push_back(static_cast<WORD>(command));
      }
      any = true;
    }
  }
  return any && !name->empty();
}

// A table file: one "command<tab>text" per line.
void ParseTable(const std::string& text, std::map<WORD, std::string>* texts) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const long command = std::strtol(line.substr(0, tab).c_str(), nullptr, 10);
    if (command > 0 && command <= 0xFFFF) (*texts)[static_cast<WORD>(command)] = line.substr(tab + 1);
  }
}

std::vector<RECT> Layout(const Manager& m, const Bar& bar) {
  std::vector<RECT> rects;
  const bool palette = m.tableKind == 1;
  int x = palette ? 2 : 6;
  int y = palette ? 2 : 4;
  int column = 0;
  for (const Button& b : bar.buttons) {
    if (palette) {
      rects.push_back(RECT{2 + column * kButtonWidth, y, 2 + (column + 1) * kButtonWidth, y + kButtonHeight});
      if (++column == 2) {
        column = 0;
        y += kButtonHeight;
      }
      continue;
    }
    const int width = b.command == 0 ? kGapWidth : kButtonWidth;
    rects.push_back(RECT{x, y, x + width, y + kButtonHeight});
    x += width;
  }
  return rects;
}

HBITMAP PictureOf(const Manager& m, WORD command) {
  static std::map<std::pair<HINSTANCE, WORD>, HBITMAP> cache;
  if (!m.library || command == 0) return nullptr;
  auto key = std::make_pair(m.library, command);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  HBITMAP bitmap = AfxLoadBitmap(m.library, command);
  cache[key] = bitmap;
  return bitmap;
}

void Line(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// A raised or sunken 3-D button face.
void DrawFace(HDC dc, const RECT& r, bool pressed) {
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF topLeft = pressed ? shadow : light;
  Line(dc, topLeft, r.left + 1, r.bottom - 2, r.left + 1, r.top + 1);
  Line(dc, topLeft, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
  if (!pressed) {
    Line(dc, shadow, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
    Line(dc, shadow, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
  }
}

// The picture, or for a greyed button its embossed outline: dark pixels become a white copy one
// pixel down and right under a shadow-grey copy.
void DrawPicture(HDC dc, HBITMAP bitmap, int x, int y, bool enabled) {
  BITMAP info{};
  if (!GetObject(bitmap, sizeof info, &info)) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap);
  if (enabled) {
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  } else {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::vector<bool> dark(static_cast<std::size_t>(info.bmWidth * info.bmHeight));
    for (int j = 0; j < info.bmHeight; ++j)
      for (int i = 0; i < info.bmWidth; ++i) {
        const COLORREF c = GetPixel(memory, i, j);
        dark[j * info.bmWidth + i] = c != face && (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 3 * 160;
      }
    for (int pass = 0; pass < 2; ++pass)
      for (int j = 0; j < info.bmHeight; ++j)
        for (int i = 0; i < info.bmWidth; ++i)
          if (dark[j * info.bmWidth + i])
            SetPixel(dc, x + i + (pass == 0), y + j + (pass == 0),
                     pass == 0 ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW));
  }
  SelectObject(memory, old);
  DeleteDC(memory);
}

void PaintBar(Manager& m, Bar& bar, HDC dc) {
  RECT client;
  GetClientRect(bar.window, &client);
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &client, face);
  DeleteObject(face);
  if (m.tableKind != 1)
    Line(dc, GetSysColor(COLOR_BTNSHADOW), 0, client.bottom - 1, client.right, client.bottom - 1);
  const std::vector<RECT> rects = Layout(m, bar);
  for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
    const Button& b = bar.buttons[i];
    if (b.command == 0) continue;
    const RECT& r = rects[i];
    DrawFace(dc, r, b.pressed);
    const int shift = b.pressed ? 1 : 0;
    if (HBITMAP picture = PictureOf(m, b.picture ? b.picture : b.command)) {
      DrawPicture(dc, picture, r.left + 4 + shift, r.top + 3 + shift, b.enabled);
    } else {
      // No picture in the library: the first letters of the button's text.
      auto text = m.texts.find(b.command);
      std::string label = text != m.texts.end() ? text->second.substr(0, 2) : std::to_string(b.command % 100);
      RECT inner{r.left + shift, r.top + shift, r.right + shift, r.bottom + shift};
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(b.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
      DrawText(dc, label.c_str(), static_cast<int>(label.size()), &inner,
               DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      SelectObject(dc, old);
    }
  }
}

int ButtonAt(const Manager& m, const Bar& bar, int x, int y) {
  const std::vector<RECT> rects = Layout(m, bar);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (bar.buttons[i].command != 0 && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

void EndHover(Manager& m) {
  if (!m.hoverBar) return;
  KillTimer(m.hoverBar, kBalloonTimer);
  KillTimer(m.hoverBar, kLeaveTimer);
  m.hoverBar = nullptr;
  m.hoverCommand = 0;
  BubbleHide();
  Ask(m, kIcnRequestHintEnd, 0, 0);
}

void MouseMove(Manager& m, Bar& bar, int x, int y) {
  const int index = ButtonAt(m, bar, x, y);
  const WORD command = index >= 0 ? bar.buttons[index].command : 0;
  if (command == m.hoverCommand && bar.window == m.hoverBar) return;
  if (command == 0) {
    EndHover(m);
    return;
  }
  if (m.hoverBar && m.hoverBar != bar.window) EndHover(m);
  BubbleHide();
  m.hoverBar = bar.window;
  m.hoverCommand = command;
  Ask(m, kIcnRequestHint, command, 0);
  SetTimer(bar.window, kBalloonTimer, kBalloonDelay, nullptr);
  SetTimer(bar.window, kLeaveTimer, 200, nullptr);
}

void Timer(Manager& m, Bar& bar, std::uintptr_t id) {
  POINT at;
  GetCursorPos(&at);
  POINT local = at;
  ScreenToClient(bar.window, &local);
  const int index = ButtonAt(m, bar, local.x, local.y);
  if (index < 0 || bar.buttons[index].command != m.hoverCommand || WindowFromPoint(at) != bar.window) {
    EndHover(m);
    return;
  }
  if (id == kBalloonTimer) {
    KillTimer(bar.window, kBalloonTimer);
    auto text = m.texts.find(m.hoverCommand);
    if (text != m.texts.end()) BubbleShow(text->second.c_str(), at.x + 2, at.y + 20);
  }
}

LRESULT CALLBACK BarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Bar* bar = nullptr;
  Manager* m = ManagerOfBar(window, &bar);
  if (!m) return DefWindowProc(window, message, wParam, lParam);
  const int x = static_cast<SHORT>(LOWORD(lParam));
  const int y = static_cast<SHORT>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      PaintBar(*m, *bar, dc);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      MouseMove(*m, *bar, x, y);
      return 0;
    case WM_TIMER:
      Timer(*m, *bar, wParam);
      return 0;
    case WM_LBUTTONDOWN: {
      const int index = ButtonAt(*m, *bar, x, y);
      m->downCommand = index >= 0 && bar->buttons[index].enabled ? bar->buttons[index].command : 0;
      if (m->downCommand) SetCapture(window);
      BubbleHide();
      return 0;
    }
    case WM_LBUTTONUP: {
      const WORD down = m->downCommand;
      m->downCommand = 0;
      if (GetCapture() == window) ReleaseCapture();
      const int index = ButtonAt(*m, *bar, x, y);
      if (down && index >= 0 && bar->buttons[index].command == down) Ask(*m, kIcnRequestClick, down, 0);
      return 0;
    }
    case WM_CLOSE:
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

bool RegisterBarClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kBarClass, &wc)) return true;
  wc.lpfnWndProc = BarWndProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kBarClass;
  return RegisterClass(&wc) != 0;
}

void Relayout(Manager& m) {
  for (Bar& bar : m.bars) {
    if (m.tableKind == 1) {
      const int rows = static_cast<int>((bar.buttons.size() + 1) / 2);
      RECT want{0, 0, 2 * kButtonWidth + 4, rows * kButtonHeight + 4};
      RECT frame = want;
      AdjustWindowRect(&frame, GetWindowLong(bar.window, GWL_STYLE), FALSE);
      RECT at{};
      GetWindowRect(bar.window, &at);
      MoveWindow(bar.window, at.left, at.top, frame.right - frame.left, frame.bottom - frame.top, TRUE);
      continue;
    }
    RECT area{};
    Ask(m, kIcnRequestArea, 0, reinterpret_cast<LPARAM>(&area));
    MoveWindow(bar.window, area.left, area.top, area.right - area.left, kBarHeight, TRUE);
    InvalidateRect(bar.window, nullptr, TRUE);
  }
  Ask(m, kIcnRequestMoved, 0, 0);
}

void Apply(Manager& m, Bar& bar) {
  std::vector<Button> buttons;
  for (WORD command : m.loaded) {
    Button b;
    b.command = command;
    b.picture = command;
    // Keep the states of buttons that stay.
    for (const Button& old : bar.buttons)
      if (old.command == command && command != 0) b = old;
    buttons.push_back(b);
  }
  bar.buttons = std::move(buttons);
  if (bar.window) InvalidateRect(bar.window, nullptr, TRUE);
}

template <typename Visit>
bool ForSelected(Manager& m, Visit visit) {
  bool any = false;
  for (Bar& bar : m.bars)
    for (Button& b : bar.buttons)
      if (b.command != 0 && b.command == m.selected) {
        visit(b);
        any = true;
        if (bar.window) InvalidateRect(bar.window, nullptr, FALSE);
      }
  return any;
}

LRESULT CreateBar(Manager& m, HWND frame) {
  if (!RegisterBarClass()) return 0;
  Bar bar;
  const bool palette = m.tableKind == 1;
  if (palette) {
    RECT r{};
    Ask(m, kIcnRequestFloatRect, 0, reinterpret_cast<LPARAM>(&r));
    if (r.right <= r.left) r = RECT{40, 80, 40 + 2 * kButtonWidth + 4, 80 + 7 * kButtonHeight + 4};
    POINT origin{r.left, r.top};
    ClientToScreen(frame, &origin);
    bar.floating = r;
    bar.window = CreateWindow(kBarClass, "", WS_POPUP | WS_CAPTION | WS_BORDER, origin.x, origin.y,
                              r.right - r.left, r.bottom - r.top, frame, nullptr, nullptr, nullptr);
  } else {
    bar.window = CreateWindow(kBarClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, kBarHeight, frame, nullptr,
                              nullptr, nullptr);
  }
  if (!bar.window) return 0;
  m.bars.push_back(std::move(bar));
  Apply(m, m.bars.back());
  return static_cast<LRESULT>(m.bars.size());
}

LRESULT ManagerMessage(Manager& m, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kIcnInit:
      if (!lParam) return 0;
      m.callbacks = *reinterpret_cast<const IcnCallbacks*>(lParam);
      m.initialised = true;
      return 1;
    case kIcnUseLibrary: {
      // The library path names a resource module: its file name without the extension.
      LPCSTR path = reinterpret_cast<LPCSTR>(lParam);
      if (!path) return 0;
      std::string name(path);
      const std::size_t slash = name.find_last_of("\\/:");
      if (slash != std::string::npos) name.erase(0, slash + 1);
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.erase(dot);
      HINSTANCE library = GetModuleHandle(name.c_str());
      if (!library) return 0;
      m.library = library;
      for (Bar& bar : m.bars) InvalidateRect(bar.window, nullptr, TRUE);
      return 1;
    }
    case kIcnIconFile:
      m.iconFile = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      return 1;
    case kIcnLoadSetFile: {
      std::string text, name;
      std::vector<WORD> commands;
      if (!lParam || !ReadWholeFile(reinterpret_cast<LPCSTR>(lParam), &text) ||
          !ParseSetFile(text, &name, &commands))
        return 0;
      m.sets[name] = commands;
      m.loaded = commands;
      m.currentSet = name;
      return 1;
    }
    case kIcnSwitchSet: {
      if (!lParam) return 0;
      auto it = m.sets.find(reinterpret_cast<LPCSTR>(lParam));
      if (it == m.sets.end()) return 0;
      m.loaded = it->second;
      m.currentSet = it->first;
      return 1;
    }
    case kIcnApplySet:
      if (Bar* bar = BarOf(m, wParam)) {
        Apply(m, *bar);
        Relayout(m);
        return 1;
      }
      return 0;
    case kIcnSetName:
      if (lParam && wParam > 0)
        lstrcpyn(reinterpret_cast<LPSTR>(lParam), m.currentSet.c_str(), static_cast<int>(wParam));
      return static_cast<LRESULT>(m.currentSet.size());
    case kIcnCreateBar:
      return CreateBar(m, reinterpret_cast<HWND>(lParam));
    case kIcnLoadTable: {
      std::string text;
      if (!lParam || !ReadWholeFile(reinterpret_cast<LPCSTR>(lParam), &text)) return 0;
      ParseTable(text, &m.texts);
      return 1;
    }
    case kIcnTableKind:
      m.tableKind = static_cast<WORD>(wParam);
      return 1;
    case kIcnShowBar:
    case kIcnHideBar:
      if (Bar* bar = BarOf(m, wParam)) {
        const bool show = message == kIcnShowBar;
        bar->state = show ? (bar->state | kIcnStateShown) : (bar->state & ~kIcnStateShown);
        ShowWindow(bar->window, show ? SW_SHOWNA : SW_HIDE);
        Relayout(m);
        return 1;
      }
      return 0;
    case kIcnRelayout:
      Relayout(m);
      return 1;
    case kIcnEnableBar:
    case kIcnDisableBar:
      if (Bar* bar = BarOf(m, wParam)) {
        EnableWindow(bar->window, message == kIcnEnableBar);
        return 1;
      }
      return 0;
    case kIcnBarState: {
      Bar* bar = BarOf(m, wParam);
      return bar ? static_cast<LRESULT>(bar->state) : 0;
    }
    case kIcnFloatingRect:
      if (Bar* bar = BarOf(m, wParam)) {
        if (lParam) *reinterpret_cast<RECT*>(lParam) = bar->floating;
        return 1;
      }
      return 0;
    case kIcnSelectedCommand:
      return m.selected;
    case kIcnSelectCommand: {
      m.selected = static_cast<WORD>(wParam);
      bool exists = false;
      for (const Bar& bar : m.bars)
        for (const Button& b : bar.buttons) exists = exists || (b.command != 0 && b.command == m.selected);
      if (m.bars.empty()) exists = std::find(m.loaded.begin(), m.loaded.end(), m.selected) != m.loaded.end();
      return exists;
    }
    case kIcnShowPicture: {
      const WORD picture = static_cast<WORD>(wParam);
      return ForSelected(m, [&](Button& b) { b.picture = picture; });
    }
    case kIcnPress:
    case kIcnRelease: {
      const bool press = message == kIcnPress;
      return ForSelected(m, [&](Button& b) { b.pressed = press; });
    }
    case kIcnRefreshButton:
      return ForSelected(
          m, [&](Button& b) { b.enabled = !m.callbacks.enabled || m.callbacks.enabled(b.command); });
    case kIcnRefreshSelected:
      return ForSelected(m, [](Button&) {});
    case kIcnDescriptionsOn:
    case kIcnDescriptionsOff:
      m.descriptions = message == kIcnDescriptionsOn;
      return m.descriptions;
    case kIcnDescriptions:
      return m.descriptions;
    // The customising dialog is not offered: the sets stay as they are.
    case kIcnCustomise:
    case kIcnDockPosition:
    case kIcnCustomSet:
    case kIcnNextBarStep:
      return 0;
    case kIcnButtonSize:
      return MAKELONG(kButtonWidth, kButtonHeight);
    case kIcnBeginSwitch:
    case kIcnEndInit:
    case kIcnBarOption5:
    case kIcnBarOption73:
    case kIcnBarOption75:
    case kIcnBarOption90:
      return 1;
    default:
      return 0;
  }
}

LRESULT CALLBACK ManagerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto m = std::make_unique<Manager>();
      m->window = window;
      Managers().push_back(std::move(m));
      break;
    }
    case WM_DESTROY:
      if (Manager* m = ManagerOf(window)) {
        EndHover(*m);
        for (Bar& bar : m->bars)
          if (IsWindow(bar.window)) DestroyWindow(bar.window);
        m->bars.clear();
      }
      break;
    case WM_NCDESTROY: {
      auto& all = Managers();
      all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& m) { return m->window == window; }),
                all.end());
      break;
    }
    default:
      if (message >= WM_USER) {
        Manager* m = ManagerOf(window);
        return m ? ManagerMessage(*m, message, wParam, lParam) : 0;
      }
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Registers the manager class, as the library does when it is loaded.
BOOL LibMain() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kIconManagerClass, &wc)) return TRUE;
  wc.lpfnWndProc = ManagerWndProc;
  wc.lpszClassName = kIconManagerClass;
  return RegisterClass(&wc) != 0;
}

}  // namespace

OrxEntry OrxIcn05Entry(WORD ordinal) {
  return ordinal == 1 ? reinterpret_cast<OrxEntry>(&LibMain) : nullptr;
}

HWND IcnBarWindow(HWND manager, int bar) {
  Manager* m = ManagerOf(manager);
  Bar* b = m ? BarOf(*m, static_cast<WPARAM>(bar)) : nullptr;
  return b ? b->window : nullptr;
}

int IcnButtonCount(HWND manager, int bar) {
  Manager* m = ManagerOf(manager);
  Bar* b = m ? BarOf(*m, static_cast<WPARAM>(bar)) : nullptr;
  return b ? static_cast<int>(b->buttons.size()) : 0;
}

BOOL IcnButtonAt(HWND manager, int bar, int index, IcnButtonInfo* info) {
  Manager* m = ManagerOf(manager);
  Bar* b = m ? BarOf(*m, static_cast<WPARAM>(bar)) : nullptr;
  if (!b || index < 0 || index >= static_cast<int>(b->buttons.size()) || !info) return FALSE;
  const Button& button = b->buttons[index];
  info->command = button.command;
  info->picture = button.picture;
  info->pressed = button.pressed;
  info->enabled = button.enabled;
  info->rect = Layout(*m, *b)[index];
  return TRUE;
}
