#include "platform/components/proptile/orxibx02.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kernel.h"
#include "platform/components/proptile/pagelayout.h"
#include "user.h"

namespace {

constexpr char kPanelClass[] = "ProptileORX02";
constexpr char kWellClass[] = "ProptileWell";
constexpr char kButtonsClass[] = "ProptileButtons";
constexpr char kTabClass[] = "ProptileTab";
constexpr char kColoursClass[] = "ProptileColours";

// Page units to pixels: a page of 710 units is 390 pixels wide.
constexpr int kUnitsPerStep = 20;
constexpr int kPixelsPerStep = 11;
constexpr int kTabHeight = 22;
constexpr int kTabWidth = 56;
constexpr int kMargin = 4;
// The colour grid: 15 rows of 16 colour-map indexes, a cell this many pixels square.
constexpr int kGridColumns = 16;
constexpr int kGridRows = 15;
constexpr int kCell = 14;
constexpr LONG kNoColour = -2;
// The posted request to rebuild the pages once a control's notification has returned.
constexpr UINT kRebuildMessage = WM_USER + 0x300;
constexpr LRESULT kClientHandle = 1;
constexpr WORD kCaptionList = 0xAE03;

int Px(int units) {
  return units * kPixelsPerStep / kUnitsPerStep;
}

struct Client {
  HWND owner = nullptr;
  PanelHostCallback callback = nullptr;
  HPALETTE palette = nullptr;
  std::vector<SHORT> quickColours;
};

// A window showing a bound value: the control of the layout, and for a radio button or a check-list
// item which one.
struct Bound {
  HWND window = nullptr;
  LayoutControl control;
  WORD property = 0;
  int part = -1;  // radio button or item index; -1 the whole control
  LONG value = 0;
  std::vector<LayoutListItem> asked;  // a list answered by the host
};

struct Panel {
  HWND window = nullptr;
  HINSTANCE module = nullptr;
  PageLayout table;
  WORD key = 0;
  int tab = 0;
  std::map<WORD, int> tabOfKey;  // the tab last shown for each key, kept across closing
  const PageSetEntry* entry = nullptr;
  std::vector<HWND> tabs;
  std::vector<HWND> children;
  std::vector<Bound> bound;
  int busy = 0;
  bool rebuildPosted = false;
};

// A value control in a host window.
struct SlotControl {
  HWND window = nullptr;
  Bound bound;
};

Client g_client;
bool g_registered = false;
Panel g_panel;
std::vector<std::unique_ptr<SlotControl>> g_slots;
HWND g_colourGrid = nullptr;
HWND g_colourGridFor = nullptr;

LONG Ask(WORD request, void* record) {
  return g_registered && g_client.callback ? g_client.callback(0, 0, request, record) : 0;
}

COLORREF ColourOf(LONG index) {
  PALETTEENTRY e{};
  if (index < 0 || !g_client.palette ||
      GetPaletteEntries(g_client.palette, static_cast<UINT>(index), 1, &e) != 1)
    return RGB(255, 255, 255);
  return RGB(e.peRed, e.peGreen, e.peBlue);
}

HFONT PanelFont() {
  return static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

// ---- Values asked of and handed to the host ----

// The property's value: the number, or the text answered after asking for the length first.
struct Answer {
  WORD status = kQueryNotApplicable;
  LONG number = 0;
  std::string text;
  std::vector<BYTE> bytes;
};

Answer AskValue(WORD property, WORD status) {
  Answer answer;
  PropQuery query{property, 0, status, nullptr, 0};
  Ask(kPanelGetValue, &query);
  if (query.status == kQueryNoBuffer && query.length > 0) {
    answer.bytes.assign(query.length, 0);
    const WORD size = query.length;
    query = PropQuery{property, size, status, answer.bytes.data(), 0};
    Ask(kPanelGetValue, &query);
    if (query.status != kQueryAnswered) answer.bytes.clear();
    answer.text.assign(reinterpret_cast<const char*>(answer.bytes.data()),
                       strnlen(reinterpret_cast<const char*>(answer.bytes.data()), answer.bytes.size()));
  }
  answer.status = query.status;
  answer.number = query.number;
  return answer;
}

// The items of a list answer, read no further than the bytes the host filled.
std::vector<LayoutListItem> ReadListAnswer(const std::vector<BYTE>& bytes) {
  std::vector<LayoutListItem> items;
  if (bytes.size() < kPanelListHeader) return items;
  auto le32 = [&](size_t at) {
    return static_cast<DWORD>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                              static_cast<DWORD>(bytes[at + 3]) << 24);
  };
  const DWORD count = le32(kPanelListCountAt);
  size_t at = kPanelListHeader;
  for (DWORD i = 0; i < count && at < bytes.size(); ++i) {
    const auto* text = reinterpret_cast<const char*>(&bytes[at]);
    const size_t length = strnlen(text, bytes.size() - at);
    if (at + length + 1 + kPanelListItemTail > bytes.size()) break;
    LayoutListItem item;
    item.caption.assign(text, length);
    at += length + 1;
    item.value = le32(at);
    at += kPanelListItemTail;
    items.push_back(item);
  }
  return items;
}

void SetValue(WORD property, LONG number, BYTE* text = nullptr, WORD length = 0) {
  PropQuery query{property, length, kQueryAnswered, text, number};
  Ask(kPanelSetValue, &query);
}

// ---- Showing a value ----

void ShowValue(Bound& b) {
  const LayoutControl& c = b.control;
  const bool asksList = c.kind == kLayoutDropDown && c.items.empty();
  if (asksList) {
    const Answer list = AskValue(b.property, kQueryAsksList);
    b.asked = list.status == kQueryAnswered ? ReadListAnswer(list.bytes) : std::vector<LayoutListItem>{};
    SendMessage(b.window, CB_RESETCONTENT, 0, 0);
    for (const LayoutListItem& item : b.asked) {
      const LRESULT at =
          SendMessage(b.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.caption.c_str()));
      SendMessage(b.window, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(item.value));
    }
  }
  if (b.property == kCaptionList) {
    // The header shows the item of the selection kind the host answers, else its first item.
    EnableWindow(b.window, !b.asked.empty());
    const Answer kind = AskValue(b.property, 0);
    WPARAM shown = b.asked.empty() ? static_cast<WPARAM>(-1) : 0;
    const auto count = static_cast<int>(SendMessage(b.window, CB_GETCOUNT, 0, 0));
    for (int i = 0; kind.status == kQueryAnswered && i < count; ++i)
      if (static_cast<LONG>(SendMessage(b.window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == kind.number)
        shown = static_cast<WPARAM>(i);
    SendMessage(b.window, CB_SETCURSEL, shown, 0);
    return;
  }
  const Answer value = AskValue(b.property, 0);
  const bool applies = value.status == kQueryAnswered || value.status == kQueryMixed;
  EnableWindow(b.window, applies);
  b.value = value.status == kQueryAnswered ? value.number : -1;
  switch (c.kind) {
    case kLayoutEdit:
      SetWindowText(b.window, value.status != kQueryAnswered ? ""
                              : value.bytes.empty()          ? std::to_string(value.number).c_str()
                                                             : value.text.c_str());
      break;
    case kLayoutCheckBox:
    case kLayoutCheckList:
      SendMessage(b.window, BM_SETCHECK, value.status == kQueryMixed ? 2 : (b.value > 0 ? 1 : 0), 0);
      break;
    case kLayoutRadioGroup:
      SendMessage(b.window, BM_SETCHECK,
                  value.status == kQueryAnswered && b.part >= 0 &&
                          static_cast<LONG>(c.buttons[static_cast<size_t>(b.part)].value) == b.value
                      ? 1
                      : 0,
                  0);
      break;
    case kLayoutDropDown: {
      const LRESULT n = SendMessage(b.window, CB_GETCOUNT, 0, 0);
      WPARAM pick = static_cast<WPARAM>(-1);
      for (LRESULT i = 0; i < n && value.status == kQueryAnswered; ++i)
        if (SendMessage(b.window, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == b.value)
          pick = static_cast<WPARAM>(i);
      SendMessage(b.window, CB_SETCURSEL, pick, 0);
      break;
    }
    default:
      InvalidateRect(b.window, nullptr, TRUE);
      break;
  }
}

// ---- Keyboard: Tab walks the panel's controls, Esc gives the focus back to the host ----

Bound* BoundOf(HWND window);
void Notified(HWND control, WORD code);

std::map<HWND, WNDPROC>& Subclassed() {
  static std::map<HWND, WNDPROC> procs;
  return procs;
}

std::vector<HWND> WalkOrder() {
  std::vector<HWND> order;
  for (HWND child : g_panel.children)
    if (IsWindowEnabled(child) && IsWindowVisible(child) && (GetWindowLong(child, GWL_STYLE) & WS_TABSTOP))
      order.push_back(child);
  return order;
}

void Walk(HWND from, bool back) {
  const std::vector<HWND> order = WalkOrder();
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), from);
  size_t i = at == order.end() ? 0 : static_cast<size_t>(at - order.begin());
  i = at == order.end() ? (back ? order.size() - 1 : 0)
      : back            ? (i + order.size() - 1) % order.size()
                        : (i + 1) % order.size();
  SetFocus(order[i]);
}

LRESULT CALLBACK KeyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto found = Subclassed().find(window);
  const WNDPROC previous = found == Subclassed().end() ? DefWindowProc : found->second;
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    Walk(window, GetKeyState(VK_SHIFT) < 0);
    return 0;
  }
  // Enter hands a typed value over at once, as leaving the field does.
  if (message == WM_KEYDOWN && wParam == VK_RETURN) {
    if (const Bound* b = BoundOf(window); b && b->control.kind == kLayoutEdit) {
      Notified(window, EN_KILLFOCUS);
      return 0;
    }
  }
  if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
    if (g_client.owner && IsWindow(g_client.owner)) SetFocus(g_client.owner);
    return 0;
  }
  if (message == WM_CHAR && (wParam == '\t' || wParam == 27)) return 0;
  if (message == WM_NCDESTROY) {
    Subclassed().erase(window);
    SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return CallWindowProc(previous, window, message, wParam, lParam);
}

void TakeKeys(HWND window) {
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
  Subclassed()[window] = previous;
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyProc));
}

// ---- Making the controls of a page ----

HWND Child(LPCSTR windowClass, LPCSTR text, DWORD style, const RECT& r, HWND parent) {
  HWND w = CreateWindow(windowClass, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent, nullptr, GetModuleHandle(nullptr), nullptr);
  if (w) SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(PanelFont()), 0);
  return w;
}

RECT Place(int x, int y, int width, int height, POINT origin) {
  return RECT{origin.x + Px(x), origin.y + Px(y), origin.x + Px(x + width), origin.y + Px(y + height)};
}

// Makes the windows of one layout control; bound windows are added to out.
void MakeControl(const LayoutControl& c, HWND parent, POINT origin, std::vector<HWND>* made,
                 std::vector<Bound>* out, const RECT* at = nullptr) {
  const RECT r = at ? *at : Place(c.x, c.y, c.width, c.height, origin);
  auto add = [&](HWND w, int part, WORD property) {
    if (!w) return;
    made->push_back(w);
    if (GetWindowLong(w, GWL_STYLE) & WS_TABSTOP) TakeKeys(w);
    if (property == 0 && c.kind != kLayoutPushButton) return;
    Bound b;
    b.window = w;
    b.control = c;
    b.property = property;
    b.part = part;
    out->push_back(b);
  };
  switch (c.kind) {
    case kLayoutLabel:
      add(Child("STATIC", c.caption.c_str(), SS_LEFT, r, parent), -1, 0);
      break;
    case kLayoutEdit:
      add(Child("EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, r, parent), -1, c.propertyId);
      break;
    case kLayoutCheckBox:
      add(Child("BUTTON", c.caption.c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, r, parent), -1, c.propertyId);
      break;
    case kLayoutPushButton:
      add(Child("BUTTON", c.caption.c_str(), BS_PUSHBUTTON | WS_TABSTOP, r, parent), -1, c.propertyId);
      break;
    case kLayoutChooser: {
      // An empty window the host fills with its own chooser (a field list, a position button): its
      // handle is handed over by setting the property.
      HWND chooser = Child("STATIC", "", WS_BORDER, r, parent);
      add(chooser, -1, c.propertyId);
      if (chooser) {
        ++g_panel.busy;
        SetValue(c.propertyId, static_cast<LONG>(reinterpret_cast<std::uintptr_t>(chooser)));
        --g_panel.busy;
      }
      break;
    }
    case kLayoutRadioGroup:
      for (size_t i = 0; i < c.buttons.size(); ++i) {
        const LayoutRadioButton& button = c.buttons[i];
        const RECT br = Place(button.x, button.y, button.width, button.height, origin);
        add(Child("BUTTON", button.caption.c_str(), BS_AUTORADIOBUTTON | WS_TABSTOP, br, parent),
            static_cast<int>(i), c.propertyId);
      }
      break;
    case kLayoutCheckList: {
      const int pitch = Px(c.height) / std::max<int>(1, static_cast<int>(c.items.size()));
      for (size_t i = 0; i < c.items.size(); ++i) {
        const RECT ir{r.left, r.top + pitch * static_cast<int>(i), r.right,
                      r.top + pitch * static_cast<int>(i + 1)};
        add(Child("BUTTON", c.items[i].caption.c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, ir, parent),
            static_cast<int>(i), static_cast<WORD>(c.items[i].value));
      }
      break;
    }
    case kLayoutDropDown: {
      const DWORD kind = c.type == kLayoutComboBox ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
      RECT dropped = r;
      dropped.bottom += 160;
      HWND w = Child("COMBOBOX", "", kind | WS_VSCROLL | WS_TABSTOP, dropped, parent);
      for (const LayoutListItem& item : c.items) {
        const LRESULT i = SendMessage(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.caption.c_str()));
        SendMessage(w, CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(item.value));
      }
      add(w, -1, c.propertyId);
      break;
    }
    case kLayoutColourOrButtons:
      add(Child(c.type == kLayoutPictureButtons ? kButtonsClass : kWellClass, "", WS_TABSTOP, r, parent), -1,
          c.propertyId);
      break;
    case kLayoutPictureList:
      add(Child(kButtonsClass, "", WS_TABSTOP, r, parent), -1, c.propertyId);
      break;
    default:
      break;
  }
}

Bound* BoundOf(HWND window) {
  for (Bound& b : g_panel.bound)
    if (b.window == window) return &b;
  for (auto& slot : g_slots)
    if (slot->bound.window == window) return &slot->bound;
  return nullptr;
}

// ---- The panel's pages ----

void ClearPages() {
  for (HWND w : g_panel.children)
    if (IsWindow(w)) DestroyWindow(w);
  for (HWND w : g_panel.tabs)
    if (IsWindow(w)) DestroyWindow(w);
  g_panel.children.clear();
  g_panel.tabs.clear();
  g_panel.bound.clear();
}

void ShowAllValues() {
  ++g_panel.busy;
  for (Bound& b : g_panel.bound) ShowValue(b);
  --g_panel.busy;
}

int TabCount() {
  if (!g_panel.entry) return 0;
  return static_cast<int>(std::count_if(g_panel.entry->items.begin(), g_panel.entry->items.end(),
                                        [](const PageSetItem& i) { return i.type != kPageSetHeader; }));
}

const PageSetItem* TabItem(int tab) {
  if (!g_panel.entry) return nullptr;
  int n = 0;
  for (const PageSetItem& item : g_panel.entry->items)
    if (item.type != kPageSetHeader && n++ == tab) return &item;
  return nullptr;
}

void PlacePage(DWORD pageId, POINT origin, int* height) {
  PageLayout layout;
  if (LoadPageLayout(g_panel.module, static_cast<WORD>(pageId), &layout) != kLayoutRead ||
      layout.pages.empty())
    return;
  const LayoutPage& page = layout.pages.front();
  for (const LayoutControl& c : page.controls)
    MakeControl(c, g_panel.window, origin, &g_panel.children, &g_panel.bound);
  *height = std::max(*height, Px(page.height));
}

// Builds the header page, the tabs and the shown tab's page for the page set the host names.
void BuildPages() {
  // A tab that had the focus has it again once the pages are made anew.
  HWND focus = GetFocus();
  const auto focusedTab = std::find(g_panel.tabs.begin(), g_panel.tabs.end(), focus);
  const int keepFocus =
      focusedTab == g_panel.tabs.end() ? -1 : static_cast<int>(focusedTab - g_panel.tabs.begin());
  ClearPages();
  g_panel.entry = nullptr;
  PanelLayoutRequest request{};
  Ask(kPanelWhichLayout, &request);
  if (request.module != g_panel.module || g_panel.table.pageSets.empty()) {
    g_panel.module = request.module;
    g_panel.table = PageLayout{};
    LoadPageLayout(request.module, request.tableId, &g_panel.table);
  }
  g_panel.key = request.key;
  g_panel.entry = FindPageSet(g_panel.table, request.key);
  if (!g_panel.entry) return;
  const auto found = g_panel.tabOfKey.find(request.key);
  g_panel.tab = found != g_panel.tabOfKey.end() ? found->second : std::max(0, g_panel.entry->firstTab - 1);
  g_panel.tab = std::min(g_panel.tab, std::max(0, TabCount() - 1));
  int y = kMargin;
  for (const PageSetItem& item : g_panel.entry->items) {
    if (item.type != kPageSetHeader) continue;
    int height = 0;
    PlacePage(item.pageId, POINT{kMargin, y}, &height);
    y += height + kMargin;
  }
  for (int t = 0; t < TabCount(); ++t) {
    const PageSetItem* item = TabItem(t);
    HWND tab = CreateWindow(kTabClass, item->caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                            kMargin + t * kTabWidth, y, kTabWidth, kTabHeight, g_panel.window, nullptr,
                            GetModuleHandle(nullptr), nullptr);
    if (tab) {
      SetWindowLongPtr(tab, GWLP_USERDATA, t);
      g_panel.tabs.push_back(tab);
      g_panel.children.push_back(tab);
      TakeKeys(tab);
    }
  }
  y += kTabHeight + kMargin;
  int height = Px(g_panel.entry->height);
  if (const PageSetItem* shown = TabItem(g_panel.tab)) PlacePage(shown->pageId, POINT{kMargin, y}, &height);
  RECT client{0, 0, std::max(Px(g_panel.entry->width), TabCount() * kTabWidth) + 2 * kMargin,
              y + height + kMargin};
  AdjustWindowRectEx(&client, GetWindowLong(g_panel.window, GWL_STYLE), FALSE,
                     static_cast<DWORD>(GetWindowLong(g_panel.window, GWL_EXSTYLE)));
  SetWindowPos(g_panel.window, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowAllValues();
  InvalidateRect(g_panel.window, nullptr, TRUE);
  if (keepFocus >= 0 && keepFocus < static_cast<int>(g_panel.tabs.size()))
    SetFocus(g_panel.tabs[static_cast<size_t>(keepFocus)]);
}

// A refresh keeps the windows when the page set is the same; another page set is built anew, after
// the control whose change caused it has returned.
void Refresh() {
  if (!g_panel.window) return;
  PanelLayoutRequest request{};
  Ask(kPanelWhichLayout, &request);
  if (g_panel.entry && request.key == g_panel.key && request.module == g_panel.module) {
    ShowAllValues();
    return;
  }
  if (g_panel.busy > 0) {
    if (!g_panel.rebuildPosted) PostMessage(g_panel.window, kRebuildMessage, 0, 0);
    g_panel.rebuildPosted = true;
    return;
  }
  BuildPages();
}

void SelectTab(int tab) {
  if (tab < 0 || tab >= TabCount() || tab == g_panel.tab) return;
  g_panel.tab = tab;
  g_panel.tabOfKey[g_panel.key] = tab;
  // Made anew once the tab's own message has returned: the tab is one of the windows rebuilt.
  if (!g_panel.rebuildPosted) PostMessage(g_panel.window, kRebuildMessage, 0, 0);
  g_panel.rebuildPosted = true;
}

// ---- A user change ----

void Changed(Bound& b, LONG value) {
  ++g_panel.busy;
  b.value = value;
  SetValue(b.property, value);
  --g_panel.busy;
}

void Notified(HWND control, WORD code) {
  Bound* b = BoundOf(control);
  if (!b) return;
  const LayoutControl& c = b->control;
  switch (c.kind) {
    case kLayoutCheckBox:
    case kLayoutCheckList:
      if (code == BN_CLICKED) Changed(*b, SendMessage(control, BM_GETCHECK, 0, 0) == 1 ? 1 : 0);
      break;
    case kLayoutRadioGroup:
      if (code == BN_CLICKED && b->part >= 0) Changed(*b, c.buttons[static_cast<size_t>(b->part)].value);
      break;
    case kLayoutPushButton:
      if (code == BN_CLICKED) Changed(*b, 0);
      break;
    case kLayoutDropDown:
      if (code == CBN_SELCHANGE) {
        const LRESULT at = SendMessage(control, CB_GETCURSEL, 0, 0);
        if (at >= 0)
          Changed(*b, static_cast<LONG>(SendMessage(control, CB_GETITEMDATA, static_cast<WPARAM>(at), 0)));
      }
      break;
    case kLayoutEdit:
      if (code == EN_KILLFOCUS && IsWindowEnabled(control)) {
        char text[256] = "";
        GetWindowText(control, text, sizeof text);
        ++g_panel.busy;
        SetValue(b->property, 0, reinterpret_cast<BYTE*>(text), static_cast<WORD>(std::strlen(text) + 1));
        --g_panel.busy;
      }
      break;
    default:
      break;
  }
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam) Notified(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_CLOSE:
      Ask(kPanelAsksClose, nullptr);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // Labels and buttons on the panel's face.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case kRebuildMessage:
      g_panel.rebuildPosted = false;
      if (g_panel.window) BuildPages();
      return 0;
    case WM_DESTROY:
      if (window == g_panel.window) {
        g_panel.window = nullptr;
        g_panel.children.clear();
        g_panel.tabs.clear();
        g_panel.bound.clear();
      }
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// ---- The drawn controls: colour wells, picture buttons, tabs and the colour grid ----

// A raised or sunken edge around r.
void Bevel(HDC dc, const RECT& r, bool sunken) {
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ old = SelectObject(dc, sunken ? dark : light);
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, sunken ? light : dark);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(dark);
}

void FillCell(HDC dc, const RECT& r, LONG index) {
  HBRUSH brush = CreateSolidBrush(ColourOf(index));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (index == kNoColour) {
    MoveToEx(dc, r.left, r.top, nullptr);
    LineTo(dc, r.right, r.bottom);
  }
}

// Part `part` of `parts` equal parts across the module's bitmap, stretched into the rectangle; with
// no parts the whole bitmap, centred at its own size.
void DrawPicture(HDC dc, WORD bitmap, const RECT& into, int part, int parts) {
  HBITMAP picture = bitmap ? LoadBitmap(g_panel.module, MAKEINTRESOURCE(bitmap)) : nullptr;
  if (!picture) return;
  BITMAP info{};
  GetObject(picture, sizeof info, &info);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  if (parts > 0) {
    const int each = info.bmWidth / parts;
    StretchBlt(dc, into.left, into.top, into.right - into.left, into.bottom - into.top, memory, each * part,
               0, each, info.bmHeight, SRCCOPY);
  } else {
    BitBlt(dc, into.left + (into.right - into.left - info.bmWidth) / 2,
           into.top + (into.bottom - into.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight, memory, 0, 0,
           SRCCOPY);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(picture);
}

// What the drawn controls leave to the default: their focus drawn again as it comes and goes.
LRESULT DrawnControlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
    InvalidateRect(window, nullptr, TRUE);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

void OpenColourGrid(HWND well) {
  if (g_colourGrid && IsWindow(g_colourGrid)) DestroyWindow(g_colourGrid);
  RECT r;
  GetWindowRect(well, &r);
  g_colourGridFor = well;
  g_colourGrid = CreateWindowEx(WS_EX_TOOLWINDOW, kColoursClass, "", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                r.left, r.bottom, kGridColumns * kCell + 2, kGridRows * kCell + 2,
                                GetParent(well), nullptr, GetModuleHandle(nullptr), nullptr);
}

void PickColour(HWND well, LONG index) {
  if (g_colourGrid && IsWindow(g_colourGrid)) DestroyWindow(g_colourGrid);
  g_colourGrid = nullptr;
  if (Bound* b = BoundOf(well)) {
    Changed(*b, index);
    InvalidateRect(well, nullptr, TRUE);
  }
}

LRESULT CALLBACK WellProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      const Bound* b = BoundOf(window);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      InflateRect(&r, -2, -2);
      if (b && IsWindowEnabled(window)) FillCell(dc, r, b->value);
      if (GetFocus() == window) DrawFocusRect(dc, &r);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      OpenColourGrid(window);
      return 0;
    default:
      return DrawnControlDefault(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ColoursProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      for (int i = 0; i < kGridRows * kGridColumns; ++i) {
        const RECT r{1 + (i % kGridColumns) * kCell, 1 + (i / kGridColumns) * kCell,
                     1 + (i % kGridColumns + 1) * kCell, 1 + (i / kGridColumns + 1) * kCell};
        FillCell(dc, r, i);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      const int column = (LOWORD(lParam) - 1) / kCell;
      const int row = (HIWORD(lParam) - 1) / kCell;
      if (column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows)
        PickColour(g_colourGridFor, row * kGridColumns + column);
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      if (window == g_colourGrid) g_colourGrid = nullptr;
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// The buttons of a picture-button group (the value is the pressed button's index) or of a picture
// list (the value is the item's).
int ButtonCount(const LayoutControl& c) {
  return c.kind == kLayoutPictureList ? static_cast<int>(c.items.size()) : std::max<int>(1, c.buttonCount);
}

LONG ButtonValue(const LayoutControl& c, int i) {
  return c.kind == kLayoutPictureList ? static_cast<LONG>(c.items[static_cast<size_t>(i)].value) : i;
}

LRESULT CALLBACK ButtonsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Bound* b = BoundOf(window);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
      if (b) {
        const int n = ButtonCount(b->control);
        const int w = std::max<int>(1, (r.right - r.left) / n);
        for (int i = 0; i < n; ++i) {
          RECT cell{i * w, 0, (i + 1) * w, r.bottom};
          const bool pressed = IsWindowEnabled(window) && ButtonValue(b->control, i) == b->value;
          Bevel(dc, cell, pressed);
          const WORD bitmap = b->control.kind == kLayoutPictureList
                                  ? b->control.items[static_cast<size_t>(i)].bitmap
                                  : b->control.bitmap;
          // A picture list's items have a picture each; a button group's buttons share one strip.
          const bool own = b->control.kind == kLayoutPictureList;
          DrawPicture(dc, bitmap, RECT{cell.left + 2, 2, cell.right - 2, r.bottom - 2}, own ? 0 : i,
                      own ? 1 : n);
        }
      }
      if (GetFocus() == window) DrawFocusRect(dc, &r);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SetFocus(window);
      if (b && IsWindowEnabled(window)) {
        RECT r;
        GetClientRect(window, &r);
        const int n = ButtonCount(b->control);
        const int i = std::clamp<int>(LOWORD(lParam) * n / std::max<int>(1, r.right), 0, n - 1);
        Changed(*b, ButtonValue(b->control, i));
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    default:
      return DrawnControlDefault(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const int tab = static_cast<int>(GetWindowLongPtr(window, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      const bool shown = tab == g_panel.tab;
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(shown ? WHITE_BRUSH : LTGRAY_BRUSH)));
      Bevel(dc, r, shown);
      const PageSetItem* item = TabItem(tab);
      if (item && item->type == kPageSetPictureTab) {
        DrawPicture(dc, item->bitmap, r, 0, 0);
      } else if (item) {
        HGDIOBJ old = SelectObject(dc, PanelFont());
        SetBkMode(dc, TRANSPARENT);
        DrawText(dc, item->caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
      }
      if (GetFocus() == window) {
        InflateRect(&r, -3, -3);
        DrawFocusRect(dc, &r);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      SelectTab(tab);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE || wParam == VK_RETURN) SelectTab(tab);
      return 0;
    default:
      return DrawnControlDefault(window, message, wParam, lParam);
  }
}

void RegisterClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  const struct {
    LPCSTR name;
    WNDPROC proc;
  } classes[] = {{kPanelClass, PanelProc},
                 {kWellClass, WellProc},
                 {kButtonsClass, ButtonsProc},
                 {kTabClass, TabProc},
                 {kColoursClass, ColoursProc}};
  for (const auto& c : classes) {
    WNDCLASS wc{};
    wc.lpfnWndProc = c.proc;
    wc.lpszClassName = c.name;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    RegisterClass(&wc);
  }
}

// ---- The commands ----

LRESULT Open() {
  if (!g_registered) return 0;
  RegisterClasses();
  if (!g_panel.window) {
    RECT owner{0, 0, 640, 480};
    if (g_client.owner) GetWindowRect(g_client.owner, &owner);
    // Beside the frame where the screen has room for it, else against the screen's right edge: as
    // little of the frame covered as can be.
    constexpr int kWidth = 400;
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const int x =
        owner.right + kWidth <= screen ? static_cast<int>(owner.right) : std::max(0, screen - kWidth);
    g_panel.window = CreateWindowEx(WS_EX_TOOLWINDOW, kPanelClass, "Proptile",
                                    WS_POPUP | WS_CAPTION | WS_SYSMENU, x, owner.top + 60, kWidth, 200,
                                    g_client.owner, nullptr, GetModuleHandle(nullptr), nullptr);
    if (!g_panel.window) return 0;
    BuildPages();
  }
  ShowWindow(g_panel.window, SW_SHOWNOACTIVATE);
  return reinterpret_cast<LRESULT>(g_panel.window);
}

void Close() {
  if (g_colourGrid && IsWindow(g_colourGrid)) DestroyWindow(g_colourGrid);
  if (g_panel.window) {
    if (g_panel.entry) g_panel.tabOfKey[g_panel.key] = g_panel.tab;
    HWND window = g_panel.window;
    ClearPages();
    DestroyWindow(window);
  }
  g_panel.window = nullptr;
  g_panel.entry = nullptr;
}

LRESULT MakeSlotControl(const PanelControlRequest* request) {
  if (!g_registered || !request || !request->parent) return 0;
  RegisterClasses();
  PageLayout layout;
  if (LoadPageLayout(request->module, request->layoutId, &layout) != kLayoutRead || layout.pages.empty())
    return 0;
  const LayoutPage& page = layout.pages.front();
  const auto control = std::find_if(page.controls.begin(), page.controls.end(),
                                    [](const LayoutControl& c) { return c.propertyId; });
  if (control == page.controls.end()) return 0;
  g_panel.module = request->module;
  const RECT r{request->x, request->y, request->x + request->width, request->y + request->height};
  std::vector<HWND> made;
  std::vector<Bound> bound;
  MakeControl(*control, request->parent, POINT{0, 0}, &made, &bound, &r);
  if (bound.empty()) {
    for (HWND w : made) DestroyWindow(w);
    return 0;
  }
  ShowWindow(bound.front().window, SW_HIDE);
  auto slot = std::make_unique<SlotControl>();
  slot->window = bound.front().window;
  slot->bound = bound.front();
  g_slots.push_back(std::move(slot));
  return reinterpret_cast<LRESULT>(g_slots.back()->window);
}

SlotControl* SlotOf(LPARAM argument) {
  auto window = reinterpret_cast<HWND>(argument);
  for (auto& slot : g_slots)
    if (slot->window == window) return slot.get();
  return nullptr;
}

LRESULT Entry(WORD command, LPARAM argument) {
  switch (command) {
    case kPanelRegister: {
      const auto* registration = reinterpret_cast<const PanelRegistration*>(argument);
      if (!registration || !registration->callback || g_registered) return -1;
      g_client.owner = registration->owner;
      g_client.callback = registration->callback;
      g_registered = true;
      return kClientHandle;
    }
    case kPanelOpen:
      return Open();
    case kPanelRefresh:
      Refresh();
      return 0;
    case kPanelClose:
      Close();
      return 0;
    case kPanelUnregister:
      Close();
      g_registered = false;
      g_client = Client{};
      g_panel = Panel{};
      return 0;
    case kPanelColourSetup: {
      const auto* setup = reinterpret_cast<const PanelColourSetup*>(argument);
      if (!setup) return 0;
      g_client.palette = setup->palette;
      g_client.quickColours.assign(setup->quickColours,
                                   setup->quickColours + (setup->quickColours ? kPanelQuickColours : 0));
      return 0;
    }
    case kPanelMakeControl:
      return MakeSlotControl(reinterpret_cast<const PanelControlRequest*>(argument));
    case kPanelShowControl:
      if (SlotControl* slot = SlotOf(argument)) ShowWindow(slot->window, SW_SHOW);
      return 0;
    case kPanelReadControl:
      if (SlotControl* slot = SlotOf(argument)) ShowValue(slot->bound);
      return 0;
    case kPanelUnhookControl:
      return SlotOf(argument) ? 1 : 0;
    case kPanelRemoveControl: {
      SlotControl* slot = SlotOf(argument);
      if (!slot) return 0;
      if (IsWindow(slot->window)) DestroyWindow(slot->window);
      std::erase_if(g_slots, [slot](const std::unique_ptr<SlotControl>& s) { return s.get() == slot; });
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

OrxEntry OrxIbx02Entry(WORD ordinal) {
  return ordinal == 1 ? reinterpret_cast<OrxEntry>(&Entry) : nullptr;
}

HWND PanelWindow() {
  return g_panel.window;
}

int PanelControlCount() {
  return static_cast<int>(g_panel.bound.size());
}

HWND PanelControlAt(int index, WORD* property) {
  if (index < 0 || index >= PanelControlCount()) return nullptr;
  if (property) *property = g_panel.bound[static_cast<size_t>(index)].property;
  return g_panel.bound[static_cast<size_t>(index)].window;
}

int PanelShownTab(int* tabCount) {
  if (tabCount) *tabCount = TabCount();
  return g_panel.tab;
}

WORD PanelShownKey() {
  return g_panel.entry ? g_panel.key : 0;
}

void PanelTabCaption(int tab, LPSTR buffer, int size) {
  const PageSetItem* item = TabItem(tab);
  lstrcpyn(buffer, item ? item->caption.c_str() : "", size);
}

void PanelSelectTab(int tab) {
  SelectTab(tab);
}

void PanelPickColour(HWND well, LONG index) {
  PickColour(well, index);
}
