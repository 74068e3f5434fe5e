/*
 * Shows a document's tables as captioned field lists on a scrolling canvas and draws a line for
 * each shown pair of joined fields. Creating the canvas builds the forest of tables,
 * ArrangeJoinCanvas makes the list windows, and both window procedures then work on one
 * CanvasState reached through the canvas's window word. A click on a line selects its join, while
 * a click in a list or a drag between two lists selects fields and leads to the dialog's join
 * command. Selecting a join and selecting fields by hand exclude each other, and the dialog's
 * buttons and detail lines are updated along the way.
 */
#include "resource/joins/joincanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/joinworking.h"
#include "kernel.h"
#include "resource/fielddefinition/flddef.h"
#include "resource/fielddefinition/flddefpanels_ids.h"
#include "resource/framework/dragsource_ids.h"
#include "resource/framework/listhelpers.h"
#include "resource/joins/njoindlg_ids.h"
#include "utils/dosfile.h"
#include "utils/fieldservices.h"
#include "utils/measures.h"
#include "utils/message.h"
#include "utils/propatoms.h"

namespace {

constexpr char kCanvasClass[] = "jc";
// The list box's own procedure, which the field lists' procedure hands on to.
WNDPROC g_listProc = nullptr;
constexpr int kPathShown = 45;
constexpr int kPrintCaptionRoom = 32;
constexpr int kFieldTextRoom = 256;

// A press in a list starts kPressed. FollowDrag goes on to kOutside when the pointer leaves the
// list with an item selected, and from then on there are a device context and a line to look
// after.
enum class Drag { kNone, kPressed, kOutside };

// One per canvas, allocated in OnCreate and deleted in OnDestroy. The document and the font belong
// to others and have to outlive the canvas's use of them; the forest is freed with the state.
struct CanvasState {
  DocumentData* document = nullptr;
  JoinForest forest;
  JoinUnits units{8, 12};
  bool showCalculated = false;
  HFONT font = nullptr;
  // The canvas position shown at the client area's upper left corner. A list's stored position
  // minus this is its client position, so a list at x 300 with a scroll of 40 stands at 260.
  POINT scroll{};
  HWND previousActive = nullptr;
  // The drag of a field from one list to another.
  Drag drag = Drag::kNone;
  HWND dragTarget = nullptr;
  // Both ends of the drag line are in canvas client coordinates.
  POINT anchor{};
  POINT lineEnd{};
  bool lineShown = false;
  HDC dragDc = nullptr;
};

// The canvas's properties: the selection mark, the active list, the selected pair.
LPCSTR SelectionMarkProp() {
  return PropertyAtomName(2);
}
LPCSTR ActiveListProp() {
  return PropertyAtomName(4);
}
LPCSTR SelectedPairProp() {
  return PropertyAtomName(5);
}
constexpr WORD kJoinSelectedMark = 3;

// Checks the window class before reading the window word, because callers pass a list's parent or
// a handle from outside. The answer is also null before OnCreate has stored the state and after
// OnDestroy has cleared it, so callers have to test it.
CanvasState* StateOf(HWND canvas) {
  char name[8] = {};
  if (!canvas || !GetClassName(canvas, name, sizeof name) || std::strcmp(name, kCanvasClass) != 0)
    return nullptr;
  return reinterpret_cast<CanvasState*>(GetWindowLongPtr(canvas, kJoinCanvasStateWord));
}

HWND CanvasOf(HWND list) {
  return GetParent(list);
}

HWND DialogOf(HWND canvas) {
  return GetParent(canvas);
}

// The buttons belong to the dialog around the canvas, not to the canvas; one the dialog does not
// have is passed over.
void EnableButton(HWND canvas, int id, bool enable) {
  if (HWND button = GetDlgItem(DialogOf(canvas), id)) EnableWindow(button, enable ? TRUE : FALSE);
}

WORD SelectedJoin(HWND canvas) {
  return static_cast<WORD>(GetWindowLongPtr(canvas, kJoinCanvasJoinWord));
}

// MakeList gives each list its table number as control id, so the window alone tells which table
// it shows.
WORD TableOfList(HWND list) {
  return static_cast<WORD>(GetDlgCtrlID(list));
}

// Null for a number outside the forest and for a table without a list, such as a closed one.
HWND ListOf(const CanvasState* s, WORD table) {
  return table < s->forest.count ? s->forest.entries[table].list : nullptr;
}

int CurrentItem(HWND list) {
  return static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
}

DWORD ItemField(HWND list, int item) {
  return static_cast<DWORD>(SendMessage(list, LB_GETITEMDATA, item, 0));
}

// The item whose text is the field's display name, compared exactly; every item is visited once.
int FindFieldItem(DocumentData* d, HWND list, DWORD fieldId) {
  char name[kFieldTextRoom] = {};
  FormatFieldReference(d, fieldId, name, 2);
  const auto items = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < items; ++i) {
    const auto length = SendMessage(list, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT takes no buffer size, so the length is tested first. A text of 255 characters
    // just fits with its terminator; longer ones are passed over and never match.
    if (length < 0 || length >= kFieldTextRoom) continue;
    char text[kFieldTextRoom] = {};
    SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (std::strcmp(text, name) == 0) return i;
  }
  return -1;
}

// A list's rectangle in canvas client coordinates.
RECT ListRect(HWND canvas, HWND list) {
  RECT r{};
  GetWindowRect(list, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPointsCompat(nullptr, canvas, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The vertical middle of an item in canvas client coordinates, FALSE when it is not in the list.
bool ItemMiddle(HWND canvas, HWND list, int item, LONG* y) {
  RECT r{};
  if (item < 0 || SendMessage(list, LB_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r)) == LB_ERR)
    return false;
  POINT middle{r.left, (r.top + r.bottom) / 2};
  MapWindowPointsCompat(list, canvas, &middle, 1);
  *y = middle.y;
  return true;
}

// The ranges cover the visible lists in unscrolled coordinates and reach below zero when a list
// lies left of or above the origin. With a client width of 500, lists from -30 to 700 give a
// horizontal range of -30 to 200.
void SetScrollRanges(HWND canvas, CanvasState* s) {
  RECT client{};
  GetClientRect(canvas, &client);
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  for (WORD t = 1; t < s->forest.count; ++t) {
    HWND list = s->forest.entries[t].list;
    if (!list || !IsWindowVisible(list)) continue;
    RECT r = ListRect(canvas, list);
    // Adding the scroll back makes the result independent of how far the canvas is scrolled at the
    // moment.
    OffsetRect(&r, s->scroll.x, s->scroll.y);
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
  }
  const int minX = static_cast<int>(std::min<LONG>(0, left));
  const int minY = static_cast<int>(std::min<LONG>(0, top));
  // The lower bound is among the candidates, so the upper one is never smaller; the clamp in
  // ScrollCanvas depends on that.
  const int maxX = std::max({minX, 0, static_cast<int>(right - client.right)});
  const int maxY = std::max({minY, 0, static_cast<int>(bottom - client.bottom)});
  SetScrollRange(canvas, SB_HORZ, minX, maxX, TRUE);
  SetScrollRange(canvas, SB_VERT, minY, maxY, TRUE);
}

// One switch serves both bars, because the left and right codes have the same values as the up and
// down ones.
void ScrollCanvas(HWND canvas, CanvasState* s, int bar, WORD code, int thumb) {
  int low = 0;
  int high = 0;
  GetScrollRange(canvas, bar, &low, &high);
  LONG& position = bar == SB_HORZ ? s->scroll.x : s->scroll.y;
  int next = static_cast<int>(position);
  switch (code) {
    case SB_LINEUP:
      next -= kJoinScrollLine;
      break;
    case SB_LINEDOWN:
      next += kJoinScrollLine;
      break;
    case SB_PAGEUP:
      next -= kJoinScrollPage;
      break;
    case SB_PAGEDOWN:
      next += kJoinScrollPage;
      break;
    case SB_THUMBPOSITION:
      next = thumb;
      break;
    case SB_TOP:
      next = low;
      break;
    case SB_BOTTOM:
      next = high;
      break;
    // Other codes, such as those sent while the thumb is being dragged, change nothing; the canvas
    // moves once the thumb is let go.
    default:
      return;
  }
  next = std::clamp(next, low, high);
  // Old minus new, since the contents move against the scrolling: going from 40 to 60 gives -20
  // and shifts them to the left.
  const int delta = static_cast<int>(position) - next;
  if (delta == 0) return;
  // The new position has to stand before ScrollWindow moves the lists, because each list answers
  // WM_MOVE by adding the scroll to its client position. A list at 260 with a scroll of 40 comes
  // to 240 with 60, which is 300 both times; with the old scroll it would be recorded as 280.
  position = next;
  SetScrollPos(canvas, bar, next, TRUE);
  if (bar == SB_HORZ)
    ScrollWindow(canvas, delta, 0, nullptr, nullptr);
  else
    ScrollWindow(canvas, 0, delta, nullptr, nullptr);
  InvalidateRect(canvas, nullptr, TRUE);
}

// Makes the field list of a table at a canvas position. The caller stores the window in the forest
// entry; null when the window cannot be created.
HWND MakeList(HWND canvas, CanvasState* s, WORD table, POINT at) {
  const TableDescriptor* t = GetTableDescriptor(s->document, table);
  const JoinTableEntry& e = s->forest.entries[table];
  int lowX = 0, highX = 0, lowY = 0, highY = 0;
  GetScrollRange(canvas, SB_HORZ, &lowX, &highX);
  GetScrollRange(canvas, SB_VERT, &lowY, &highY);
  s->scroll.x = std::min<LONG>(s->scroll.x, highX);
  s->scroll.y = std::min<LONG>(s->scroll.y, highY);
  HWND list = CreateWindow("LISTBOX", t ? t->name : "",
                           WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                               LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                           static_cast<int>(at.x - s->scroll.x), static_cast<int>(at.y - s->scroll.y),
                           (e.width + 1) * s->units.character, e.height * s->units.line, canvas,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(table)), nullptr, nullptr);
  if (!list) return nullptr;
  // All the lists are of the same system class, so a single variable can hold their former
  // procedure. It is set before the list is filled and shown, so those messages already pass
  // through JoinFieldListProc.
  g_listProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JoinFieldListProc)));
  if (s->font) SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
  FillFieldList(s->document, table, canvas, table,
                s->showCalculated ? kJoinListFilterWithCalculated : kJoinListFilter);
  // The position is kept on the list so that WM_MOVE can tell a real move from one caused by
  // scrolling.
  SetProp(list, PropertyAtomName(kJoinListAtom), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(at.x)));
  SetProp(list, PropertyAtomName(kJoinListSecondAtom), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(at.y)));
  // The list was created hidden, so this brings it WM_SHOWWINDOW, and JoinFieldListProc then makes
  // it the active list. When several lists are made in a row, the last one ends up active.
  ShowWindow(list, SW_SHOWNOACTIVATE);
  return list;
}

void DeselectJoin(HWND canvas) {
  SendMessage(canvas, kJoinCanvasSelectJoin, 0, 0);
}

// Puts the table's file into the dialog's file line and resets the field, type and width lines to
// their bare captions. Without a file name the path stays empty.
void ShowTableFile(HWND canvas, HWND list) {
  CanvasState* s = StateOf(canvas);
  HWND dialog = DialogOf(canvas);
  const TableDescriptor* t = s ? GetTableDescriptor(s->document, TableOfList(list)) : nullptr;
  char path[kFieldTextRoom] = {};
  if (t && t->fileName) lstrcpyn(path, t->fileName, sizeof path);
  ShortenPathForDisplay(path, kPathShown);
  char format[64] = {};
  char line[kFieldTextRoom + 64] = {};
  LoadStringChecked(IDS_JOIN_FILE_LINE, format, sizeof format);
  std::snprintf(line, sizeof line, format, path);
  SetDlgItemText(dialog, IDC_JOIN_FILE, line);
  const std::pair<int, UINT> empty[] = {{IDC_JOIN_FIELD, IDS_JOIN_FIELD_LINE},
                                        {IDC_JOIN_TYPE, IDS_FLDDEF_VARIABLE_TYPE},
                                        {IDC_JOIN_WIDTH, IDS_JOIN_WIDTH_LINE}};
  for (const auto& [id, text] : empty) {
    LoadStringChecked(text, format, sizeof format);
    std::snprintf(line, sizeof line, format, "");
    SetDlgItemText(dialog, id, line);
  }
}

// Every child but the active one drawn inactive; the active one brought up and told so.
void ActivateList(HWND canvas, CanvasState* s, HWND list) {
  BringWindowToTop(list);
  EnumChildWindows(canvas, ActivateOnlyList, reinterpret_cast<LPARAM>(list));
  HWND active = GetJoinActiveList(canvas);
  // With lists A, B and C activated in turn, C finds B active and A remembered: A loses its
  // selection, B becomes the remembered one, and B and C can form a join. Activating the active
  // list again leaves both as they are.
  if (active != list) {
    // At most two lists keep a selection: the one activated before the previous loses its own.
    if (s->previousActive && s->previousActive != list && IsWindow(s->previousActive))
      SendMessage(s->previousActive, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    s->previousActive = active;
    SetProp(canvas, ActiveListProp(), list);
  }
  EnableButton(canvas, IDC_JOIN_ALIAS, true);
  // Posted and not sent, because PressJoinFieldList activates the list before it selects the
  // clicked item. Handled at once, the notice could find no selection and clear the join and the
  // details.
  PostMessage(canvas, kJoinCanvasListActivated, 0, reinterpret_cast<LPARAM>(list));
}

void DrawLine(HDC dc, POINT from, POINT to, int width) {
  // The pen has to be taken out of the device context again before it can be deleted.
  HPEN pen = CreatePen(PS_SOLID, width, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

template <class Visit>
void ForEachShownPair(const CanvasState* s, Visit visit) {
  // Entries start at 1, the first table number. An entry without a join has no line of its own.
  for (WORD t = 1; t < s->forest.count; ++t) {
    const WORD join = s->forest.entries[t].join;
    if (!join) continue;
    const WORD base = GetJoinBasePairCount(s->document, join);
    // Runs from the last pair down to the one after the base count: with a base of 1 and 3 pairs
    // it visits 3 and then 2. A pair that cannot be read is left out, and a visitor that answers
    // true ends the whole walk.
    for (WORD p = GetJoinPairCount(s->document, join); p > base; --p) {
      DWORD a = 0;
      DWORD b = 0;
      if (GetJoinPair(s->document, join, p, &a, &b) == 0 && visit(join, p)) return;
    }
  }
}

// Draws a list for printing as a box for each item, with a caption box on top. All items are
// printed, not only those scrolled into view, and the positions are screen pixels that the
// caller's mapping scales.
void PrintList(HWND canvas, HDC dc, HWND list, HFONT* font) {
  const auto items = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  const int itemHeight = GetListItemHeight(list);
  // The first printed list creates the font from its own item height and the later ones share it;
  // PaintJoinCanvas deletes it at the end.
  if (!*font) {
    *font = CreateFont(-itemHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    if (*font) SelectObject(dc, *font);
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  auto row = [dc](RECT r, LPCSTR text) {
    Rectangle(dc, r.left + 1, r.top, r.right, r.bottom);
    SIZE size{};
    GetTextExtentPoint(dc, text, lstrlen(text), &size);
    TextOut(dc, r.left + 3, r.top + (r.bottom - r.top - size.cy) / 2, text, lstrlen(text));
  };
  RECT first{};
  for (int i = items - 1; i >= 0; --i) {
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPointsCompat(list, canvas, corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (i == 0) first = r;
    char text[kFieldTextRoom] = {};
    if (SendMessage(list, LB_GETTEXTLEN, i, 0) < kFieldTextRoom)
      SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    row(r, text);
  }
  // An empty list has no first row to put the caption above, so one is made up that brings the
  // caption to the list's top edge. With a top of 50 and an item height of 16 the row starts at 69
  // and the caption box runs from 50 to 68.
  if (items == 0) {
    const RECT whole = ListRect(canvas, list);
    first = RECT{whole.left, whole.top + itemHeight + 3, whole.right, whole.top + 2 * itemHeight + 3};
  }
  char caption[kPrintCaptionRoom + 1] = {};
  GetWindowText(list, caption, sizeof caption);
  const RECT top{first.left, first.top - 1 - (itemHeight + 2), first.right, first.top - 1};
  row(top, caption);
}

// A click on the canvas itself takes the active state from all lists and selects the line under
// the pointer, if there is one.
void OnCanvasClick(HWND canvas, CanvasState* s, POINT at, bool doubleClick) {
  EnumChildWindows(canvas, ActivateOnlyList, 0);
  RemoveProp(canvas, ActiveListProp());
  EnableButton(canvas, IDC_JOIN_CLOSE, false);
  WORD hitJoin = 0;
  WORD hitPair = 0;
  ForEachShownPair(s, [&](WORD join, WORD pair) {
    POINT a{};
    POINT b{};
    if (!GetJoinLineEnds(canvas, join, pair, &a, &b)) return false;
    const RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    const POINT left = a.x <= b.x ? a : b;
    // The test needs to know which diagonal of the box the line takes: 0 when its left end is at
    // the top, 1 when it rises to the right. Ends at (10, 50) and (100, 20) give a box top of 20
    // and a left end at 50, so 1.
    const int slope = left.y == r.top ? 0 : 1;
    if (!HitTestJoinLine(r, slope, at, kJoinLineTolerance, 0)) return false;
    hitJoin = join;
    hitPair = pair;
    // The first line hit wins, which matters where lines cross or lie close together.
    return true;
  });
  // Sent without a hit as well: join 0 then clears the selection.
  SendMessage(canvas, kJoinCanvasSelectJoin, hitPair, hitJoin);
  if (doubleClick && hitJoin) PostMessage(DialogOf(canvas), WM_COMMAND, IDC_JOIN_OPTIONS, 0);
}

// Makes a pair of a join the selected one, or clears the selection for join 0. The lists show the
// two fields of the pair, and pair 0 stands for the join's last pair.
void OnSelectJoin(HWND canvas, CanvasState* s, WORD pair, WORD join) {
  if (join && pair == 0) pair = GetJoinPairCount(s->document, join);
  // Stored before the lists are touched, because each selection change runs UpdateJoinButton,
  // which reads the selected join.
  SetWindowLongPtr(canvas, kJoinCanvasJoinWord, join);
  SetProp(canvas, SelectedPairProp(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(join ? pair : 0)));
  SetProp(canvas, SelectionMarkProp(),
          reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(join ? kJoinSelectedMark : 0)));
  // The lists are cleared first, so that afterwards only the fields of this pair can be selected.
  for (WORD t = 1; t < s->forest.count; ++t)
    if (HWND list = s->forest.entries[t].list) SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  DWORD a = 0;
  DWORD b = 0;
  const JoinRecord* j = GetJoinEntry(s->document, join);
  if (j && GetJoinPair(s->document, join, pair, &a, &b) == 0) {
    SelectJoinFieldInList(ListOf(s, j->sides[0].tableId), a);
    SelectJoinFieldInList(ListOf(s, j->sides[1].tableId), b);
  }
  InvalidateRect(canvas, nullptr, TRUE);
  // Both commands work on a selected join and stay disabled without one.
  EnableButton(canvas, IDC_JOIN_UNJOIN, join != 0);
  EnableButton(canvas, IDC_JOIN_OPTIONS, join != 0);
  UpdateJoinButton(canvas);
}

// Fields that take part in a join get a grey background. Selected items, focus changes and the
// empty list's item number of -1 go to the ordinary drawing.
void DrawJoinFieldItem(HWND canvas, CanvasState* s, const DRAWITEMSTRUCT* item) {
  const bool whole = item->itemAction == ODA_DRAWENTIRE || item->itemAction == ODA_SELECT;
  const bool joined = whole && item->itemID != static_cast<UINT>(-1) && !(item->itemState & ODS_SELECTED) &&
                      IsFieldJoinedInCanvas(s->document, &s->forest, TableOfList(item->hwndItem),
                                            static_cast<DWORD>(item->itemData));
  if (!joined) {
    DrawFieldListItem(canvas, item);
    return;
  }
  HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_GRAYTEXT));
  FillRect(item->hDC, &item->rcItem, grey);
  DeleteObject(grey);
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  // Where the window text has the same colour as the grey background it would vanish, so the
  // highlight text colour is used.
  if (text == GetSysColor(COLOR_GRAYTEXT)) text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  SetTextColor(item->hDC, text);
  SetBkMode(item->hDC, TRANSPARENT);
  char label[kFieldTextRoom] = {};
  // A text too long for the buffer is drawn as an empty label.
  if (SendMessage(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0) < kFieldTextRoom)
    SendMessage(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(label));
  TextOut(item->hDC, item->rcItem.left + 1, item->rcItem.top, label, lstrlen(label));
}

// On false the WM_CREATE answer is -1, which makes the window's creation fail, and
// CreateJoinCanvas then shows the message.
bool OnCreate(HWND canvas, const CREATESTRUCT* cs) {
  const auto* create = static_cast<const JoinCanvasCreate*>(cs->lpCreateParams);
  if (!create || !create->document) return false;
  auto* s = new (std::nothrow) CanvasState;
  if (!s) return false;
  s->document = create->document;
  s->showCalculated = create->showCalculated != 0;
  s->font = reinterpret_cast<HFONT>(SendMessage(GetParent(canvas), WM_GETFONT, 0, 0));
  HDC dc = GetDC(nullptr);
  // The font has to be selected into the screen's device context before it is measured; without
  // one the context's own font counts.
  HGDIOBJ old = s->font ? SelectObject(dc, s->font) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  if (old) SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The cell that list sizes are counted in. An average width of 6 and a height of 13 give 8 by
  // 13, so an entry 20 wide makes a list of 21 * 8 = 168 pixels. The height is at least 1.
  s->units = JoinUnits{tm.tmAveCharWidth + 2, std::max<int>(tm.tmHeight, 1)};
  // The forest may be partly built when this fails, so it is freed before the state.
  if (BuildJoinTableEntries(&s->forest, s->document, create->mainTable, &s->showCalculated) != 0) {
    FreeJoinForest(&s->forest);
    delete s;
    return false;
  }
  // Stored last, so StateOf answers null until the state is complete.
  SetWindowLongPtr(canvas, kJoinCanvasStateWord, reinterpret_cast<LONG_PTR>(s));
  return true;
}

void OnDestroy(HWND canvas, CanvasState* s) {
  RemoveProp(canvas, SelectionMarkProp());
  RemoveProp(canvas, ActiveListProp());
  RemoveProp(canvas, SelectedPairProp());
  // Cleared before the state is deleted: the child lists still exist at this point and their
  // messages look the state up.
  SetWindowLongPtr(canvas, kJoinCanvasStateWord, 0);
  if (!s) return;
  if (s->dragDc) ReleaseDC(canvas, s->dragDc);
  FreeJoinForest(&s->forest);
  delete s;
}

// The drag's inverted line: the old one erased, then the new one drawn.
void MoveDragLine(CanvasState* s, POINT to) {
  // Inverting the same pixels twice restores them, so drawing the old line again removes it
  // without a repaint. That works only with exactly the same ends, which is why lineEnd is
  // remembered.
  SetROP2(s->dragDc, R2_NOT);
  if (s->lineShown) {
    MoveToEx(s->dragDc, s->anchor.x, s->anchor.y, nullptr);
    LineTo(s->dragDc, s->lineEnd.x, s->lineEnd.y);
  }
  s->lineEnd = to;
  MoveToEx(s->dragDc, s->anchor.x, s->anchor.y, nullptr);
  LineTo(s->dragDc, to.x, to.y);
  s->lineShown = true;
}

void EraseDragLine(CanvasState* s) {
  if (!s->lineShown || !s->dragDc) return;
  SetROP2(s->dragDc, R2_NOT);
  MoveToEx(s->dragDc, s->anchor.x, s->anchor.y, nullptr);
  LineTo(s->dragDc, s->lineEnd.x, s->lineEnd.y);
  s->lineShown = false;
}

// The cursor of the drag as it stands, set again whenever the list is asked for its cursor.
UINT g_dragCursor = 0;

void SetDragCursor(UINT id) {
  g_dragCursor = id;
  SetCursor(LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(id)));
}

// Leaves the current target and takes away the selection that the drag had put there; a target
// destroyed meanwhile is only forgotten.
void DropTarget(CanvasState* s) {
  if (s->dragTarget && IsWindow(s->dragTarget))
    SendMessage(s->dragTarget, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  s->dragTarget = nullptr;
}

// A move of the pressed button: inside the source list the item under the pointer is selected;
// outside it the line follows, ending on a target item of another list.
void FollowDrag(HWND list, CanvasState* s, POINT at) {
  HWND canvas = CanvasOf(list);
  RECT client{};
  GetClientRect(list, &client);
  // At least 1, because the height is a divisor below.
  const int itemHeight = std::max(GetListItemHeight(list), 1);
  const auto items = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  if (s->drag == Drag::kPressed) {
    if (PtInRect(&client, at)) {
      // The row under the pointer counted from the first visible one: with top item 3, rows of 16
      // pixels and y at 40 it is 3 + 2 = 5.
      const int item = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)) + at.y / itemHeight;
      if (item < items && item != CurrentItem(list)) SendMessage(list, LB_SETCURSEL, item, 0);
      return;
    }
    const int selected = CurrentItem(list);
    // Without a selected field there is nothing to join, so the drag does not leave the pressed
    // stage.
    if (selected < 0) return;
    s->drag = Drag::kOutside;
    const RECT r = ListRect(canvas, list);
    POINT inCanvas = at;
    MapWindowPointsCompat(list, canvas, &inCanvas, 1);
    LONG middle = 0;
    ItemMiddle(canvas, list, selected, &middle);
    // The line starts level with the selected item, at the list's edge nearer to the pointer. For
    // a list from 100 to 200 a pointer at 260 gives the right edge and one at 40 the left.
    s->anchor = POINT{inCanvas.x < (r.left + r.right) / 2 ? r.left : r.right, middle};
    // The device context is held for the rest of the drag, as each move draws into it, and EndDrag
    // gives it back.
    s->dragDc = GetDC(canvas);
    s->lineShown = false;
    SetDragCursor(IDCUR_DROP);
  }
  POINT inCanvas = at;
  MapWindowPointsCompat(list, canvas, &inCanvas, 1);
  RECT canvasClient{};
  GetClientRect(canvas, &canvasClient);
  // Over bare canvas this answers the canvas itself, and outside the client area it is null; the
  // cursor chosen at the end depends on the difference.
  HWND under = PtInRect(&canvasClient, inCanvas) ? ChildWindowFromPoint(canvas, inCanvas) : nullptr;
  if (under && under != canvas && under != list && GetParent(under) == canvas) {
    POINT inTarget = inCanvas;
    MapWindowPointsCompat(canvas, under, &inTarget, 1);
    RECT targetClient{};
    GetClientRect(under, &targetClient);
    const int targetHeight = std::max(GetListItemHeight(under), 1);
    const int item =
        PtInRect(&targetClient, inTarget)
            ? static_cast<int>(SendMessage(under, LB_GETTOPINDEX, 0, 0)) + inTarget.y / targetHeight
            : -1;
    // Below the last item, or on the caption, there is no field to drop on, and the case is
    // treated like no target at all.
    if (item >= 0 && item < static_cast<int>(SendMessage(under, LB_GETCOUNT, 0, 0))) {
      // Only a change of list clears the old target; within one list the selection just moves on.
      if (s->dragTarget != under) DropTarget(s);
      s->dragTarget = under;
      // Passes through JoinFieldListProc, so the dialog already shows the details of the field
      // under the pointer.
      SendMessage(under, LB_SETCURSEL, item, 0);
      SetDragCursor(IDCUR_JOIN_TARGET);
      const RECT tr = ListRect(canvas, under);
      LONG middle = 0;
      ItemMiddle(canvas, under, item, &middle);
      // The end snaps to the target's side facing the start: with the start at 300 and a target
      // from 100 to 200 it lies at 200.
      MoveDragLine(s, POINT{s->anchor.x >= tr.right ? tr.right : tr.left, middle});
      return;
    }
  }
  DropTarget(s);
  // Bare canvas keeps the plain drop cursor. The source list, a list without an item under the
  // pointer and the area outside get the other one.
  SetDragCursor(under == canvas ? IDCUR_DROP : IDCUR_NO_DROP);
  MoveDragLine(s, inCanvas);
}

void EndDrag(HWND list, CanvasState* s) {
  // Taken before the state is reset. A drop needs both a drag that has left its list and a target
  // item under the pointer.
  const bool dropped = s->drag == Drag::kOutside && s->dragTarget;
  HWND target = s->dragTarget;
  if (s->drag == Drag::kOutside) {
    // The line has to be erased while its device context is still held.
    EraseDragLine(s);
    if (s->dragDc) ReleaseDC(CanvasOf(list), s->dragDc);
    s->dragDc = nullptr;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  // Back to kNone before the capture is released and messages are sent, so that none of them is
  // taken for part of the drag.
  s->drag = Drag::kNone;
  s->dragTarget = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  if (!dropped) return;
  // Selects the same item again for the sake of its side effects: the details return to the source
  // field, and the join button is set anew.
  SendMessage(list, LB_SETCURSEL, CurrentItem(list), 0);
  // The list the field was dropped on becomes the active one; the source keeps its selection.
  ActivateList(CanvasOf(list), s, IsWindow(target) ? target : list);
  // Posted after the notice from ActivateList, so the canvas deals with that one before the dialog
  // carries out the join.
  PostMessage(DialogOf(CanvasOf(list)), WM_COMMAND, IDC_JOIN_JOIN, 0);
}

}  // namespace

// A class that is registered already counts as success, so this may be called for each canvas.
BOOL RegisterJoinCanvasClass() {
  WNDCLASS existing{};
  if (GetClassInfo(GetModuleHandle(nullptr), kCanvasClass, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = JoinCanvasWndProc;
  // Room for two values: the state pointer and the number of the selected join.
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kCanvasClass;
  return RegisterClass(&wc) != 0;
}

HWND CreateJoinCanvas(HWND dialog, int id, const JoinCanvasCreate* create) {
  HWND canvas = nullptr;
  if (RegisterJoinCanvasClass())
    canvas = CreateWindow(kCanvasClass, "",
                          WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_HSCROLL | WS_VSCROLL, 0, 0,
                          20, 20, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                          const_cast<JoinCanvasCreate*>(create));
  if (!canvas) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  CanvasState* s = StateOf(canvas);
  // The lists have to exist before a join is selected, because the selection shows up in them.
  ArrangeJoinCanvas(canvas);
  // Selects join 1 with pair 0, which OnSelectJoin turns into the join's last pair.
  if (s->document->joinCount) SendMessage(canvas, kJoinCanvasSelectJoin, 0, 1);
  s->scroll = POINT{};
  SetScrollPos(canvas, SB_HORZ, 0, TRUE);
  SetScrollPos(canvas, SB_VERT, 0, TRUE);
  return canvas;
}

JoinForest* GetJoinCanvasForest(HWND canvas) {
  CanvasState* s = StateOf(canvas);
  return s ? &s->forest : nullptr;
}

DocumentData* GetJoinCanvasDocument(HWND canvas) {
  CanvasState* s = StateOf(canvas);
  return s ? s->document : nullptr;
}

HWND GetJoinActiveList(HWND canvas) {
  return static_cast<HWND>(GetProp(canvas, ActiveListProp()));
}

WORD GetJoinSelectedPair(HWND canvas) {
  return static_cast<WORD>(reinterpret_cast<LONG_PTR>(GetProp(canvas, SelectedPairProp())));
}

// Makes the missing lists of the open tables. Lists that exist already are not moved, so it can be
// called again after a table was added or opened. Answers -1 without a state or a forest.
int ArrangeJoinCanvas(HWND canvas) {
  CanvasState* s = StateOf(canvas);
  if (!s || !s->forest.entries) return -1;
  // The dialog can be confirmed only while the open tables form a single tree.
  EnableButton(canvas, IDOK, CountOpenJoinTrees(&s->forest) == 1);
  MeasureJoinForest(&s->forest);
  // One place for each entry, indexed by table number like the forest.
  std::vector<POINT> at(s->forest.count);
  PlaceJoinForest(
      &s->forest, s->units,
      [s](WORD table, POINT* p) {
        LONG x = 0;
        LONG y = 0;
        // A position kept in the document is offered to the placing code; answering false leaves
        // the place to it.
        if (GetJoinListPosition(s->document, table, &x, &y) != 0) return false;
        *p = POINT{x, y};
        return true;
      },
      at.data());
  for (WORD t = 1; t < s->forest.count; ++t)
    if (!s->forest.entries[t].list && !(s->forest.entries[t].flags & kJoinEntryClosed))
      s->forest.entries[t].list = MakeList(canvas, s, t, at[t]);
  SetScrollRanges(canvas, s);
  InvalidateRect(canvas, nullptr, TRUE);
  return 0;
}

// The counts include the unused entry 0: a document with 3 tables has the entries 1 to 3 and a
// count of 4.
BOOL ReserveJoinCanvasTable(HWND canvas) {
  CanvasState* s = StateOf(canvas);
  if (!s || !GrowJoinForest(&s->forest, static_cast<WORD>(s->document->tableCount + 1))) return FALSE;
  // Only the room: the entries counted stay the document's tables.
  s->forest.count = static_cast<WORD>(s->document->tableCount + 1);
  return TRUE;
}

// Enters a table in the forest without making its list. An opened one gets it at the next
// ArrangeJoinCanvas, while the closed flag keeps that from making one.
BOOL AddJoinCanvasTable(HWND canvas, WORD table, BOOL opened) {
  CanvasState* s = StateOf(canvas);
  if (!s || !GrowJoinForest(&s->forest, s->document->tableCount)) return FALSE;
  if (opened) {
    AttachJoinNode(s->document, &s->forest, table, 0, 0, s->showCalculated);
    s->forest.entries[table].flags = 0;
  } else {
    s->forest.entries[table].flags = kJoinEntryClosed;
  }
  return TRUE;
}

int GetJoinListPosition(const DocumentData* d, WORD table, LONG* x, LONG* y) {
  if (!d || table < 1 || table > d->tableCount) return -1;
  *x = static_cast<LONG>(d->tables[table - 1].fileValues[0]);
  *y = static_cast<LONG>(d->tables[table - 1].fileValues[1]);
  return 0;
}

// Negative coordinates survive the unsigned storage: -30 is kept as 0xFFFFFFE2 and
// GetJoinListPosition casts it back to -30.
int SetJoinListPosition(DocumentData* d, WORD table, LONG x, LONG y) {
  if (!d || table < 1 || table > d->tableCount) return -1;
  d->tables[table - 1].fileValues[0] = static_cast<DWORD>(x);
  d->tables[table - 1].fileValues[1] = static_cast<DWORD>(y);
  return 0;
}

// Finds the ends of a pair's line on the facing sides of the two lists: with lists from 10 to 110
// and from 200 to 300 it runs from 110 to 200. FALSE when a list is not there or does not contain
// its field, as can happen when calculated fields are not shown.
BOOL GetJoinLineEnds(HWND canvas, WORD join, WORD pair, POINT* from, POINT* to) {
  CanvasState* s = StateOf(canvas);
  const JoinRecord* j = s ? GetJoinEntry(s->document, join) : nullptr;
  DWORD fa = 0;
  DWORD fb = 0;
  if (!j || GetJoinPair(s->document, join, pair, &fa, &fb) != 0) return FALSE;
  HWND a = ListOf(s, j->sides[0].tableId);
  HWND b = ListOf(s, j->sides[1].tableId);
  if (!a || !b) return FALSE;
  LONG ya = 0;
  LONG yb = 0;
  if (!ItemMiddle(canvas, a, FindFieldItem(s->document, a, fa), &ya) ||
      !ItemMiddle(canvas, b, FindFieldItem(s->document, b, fb), &yb))
    return FALSE;
  const RECT ra = ListRect(canvas, a);
  const RECT rb = ListRect(canvas, b);
  if (rb.left > ra.left) {
    *from = POINT{ra.right, ya};
    *to = POINT{rb.left, yb};
  } else {
    *from = POINT{ra.left, ya};
    *to = POINT{rb.right, yb};
  }
  return TRUE;
}

// On the screen only the lines are drawn, since the lists paint themselves. For kPrintYourself the
// lists are drawn into the same device context as well.
void PaintJoinCanvas(HWND canvas, HDC dc, UINT mode) {
  CanvasState* s = StateOf(canvas);
  if (!s) return;
  HFONT font = nullptr;
  int saved = 0;
  if (mode == kPrintYourself) {
    saved = SaveDC(dc);
    HDC screen = GetDC(nullptr);
    const int screenX = GetDeviceCaps(screen, LOGPIXELSX);
    const int screenY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Screen pixels are mapped so that they keep their physical size: with 96 dots per inch on the
    // screen and 600 on the printer, 96 units become 600 device pixels.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, screenX, screenY);
    SetViewportExt(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY));
    for (WORD t = 1; t < s->forest.count; ++t) {
      HWND list = s->forest.entries[t].list;
      if (list && IsWindowVisible(list)) PrintList(canvas, dc, list, &font);
    }
  }
  const WORD selected = SelectedJoin(canvas);
  const WORD selectedPair = GetJoinSelectedPair(canvas);
  ForEachShownPair(s, [&](WORD join, WORD pair) {
    POINT a{};
    POINT b{};
    if (GetJoinLineEnds(canvas, join, pair, &a, &b))
      DrawLine(dc, a, b, join == selected && pair == selectedPair ? 2 : 1);
    return false;
  });
  if (mode == kPrintYourself) {
    // The saved state comes back first, which takes the font out of the device context; only then
    // can it be deleted.
    RestoreDC(dc, saved);
    if (font) DeleteObject(font);
  }
}

void SelectJoinFieldInList(HWND list, DWORD fieldId) {
  if (!list) return;
  const int item = FindListItemByData(list, static_cast<LONG>(fieldId));
  if (item < 0) return;
  // Calls the list box's procedure directly and so passes by the LB_SETCURSEL case of
  // JoinFieldListProc. A selection made by message causes no notification, so LBN_SELCHANGE is
  // sent to the canvas by hand.
  CallWindowProc(g_listProc, list, LB_SETCURSEL, item, 0);
  SendMessage(CanvasOf(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(list));
}

// Handles a button press in a list: activates it, selects the item under the pointer and starts a
// possible drag.
void PressJoinFieldList(HWND list, BOOL doubleClick, POINT at, WPARAM keys) {
  HWND canvas = CanvasOf(list);
  CanvasState* s = StateOf(canvas);
  if (!s) return;
  ActivateList(canvas, s, list);
  s->drag = Drag::kPressed;
  // Has to come before the item is selected, because deselecting a join clears the selection in
  // every list.
  if (SendMessage(canvas, kJoinCanvasSelectedJoin, 0, 0)) DeselectJoin(canvas);
  const int item =
      static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0)) + at.y / std::max(GetListItemHeight(list), 1);
  if (item < static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0))) SendMessage(list, LB_SETCURSEL, item, 0);
  // With the capture the list goes on receiving the mouse moves after the pointer has left it,
  // which FollowDrag needs.
  SetCapture(list);
  CallWindowProc(g_listProc, list, doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, keys,
                 MAKELPARAM(at.x, at.y));
}

// Only a table that takes part in no join can be closed; a null list disables the button.
void UpdateJoinCloseButton(HWND canvas, HWND list) {
  CanvasState* s = StateOf(canvas);
  EnableButton(canvas, IDC_JOIN_CLOSE, s && list && IsJoinTableUnjoined(&s->forest, TableOfList(list)));
}

void UpdateJoinButton(HWND canvas) {
  JoinListCount counts{0, 0};
  EnumChildWindows(canvas, CountSelectedLists, reinterpret_cast<LPARAM>(&counts));
  // A new join needs a selected field in exactly two visible lists. A selected join marks two
  // fields as well, so it is ruled out separately.
  EnableButton(canvas, IDC_JOIN_JOIN, counts.selected == 2 && SelectedJoin(canvas) == 0);
}

void ActivateFieldList(HWND list) {
  HWND canvas = CanvasOf(list);
  if (CanvasState* s = StateOf(canvas)) ActivateList(canvas, s, list);
}

void ShowFieldListDetails(HWND list, int index) {
  HWND canvas = CanvasOf(list);
  CanvasState* s = StateOf(canvas);
  if (!s || index < 0) return;
  // Runs first because it empties the other lines: a field without a descriptor then leaves no
  // details of an earlier one.
  ShowTableFile(canvas, list);
  const DWORD fieldId = ItemField(list, index);
  const FieldDescriptor* f = GetFieldDescriptor(s->document, fieldId);
  if (!f) return;
  HWND dialog = DialogOf(canvas);
  char format[64] = {};
  char value[kFieldTextRoom] = {};
  char line[kFieldTextRoom + 64] = {};
  FormatFieldReference(s->document, fieldId, value, 2);
  LoadStringChecked(IDS_JOIN_FIELD_LINE, format, sizeof format);
  std::snprintf(line, sizeof line, format, value);
  SetDlgItemText(dialog, IDC_JOIN_FIELD, line);
  // Fields of the calculated table show type 7 instead of the descriptor's own type.
  const WORD type = FieldTable(fieldId) == kCalcTableId ? WORD{7} : f->type;
  // Emptied so that the field name from above cannot appear as the type.
  value[0] = '\0';
  LoadStringChecked(static_cast<UINT>(GetFieldTypeNameId(type)), value, sizeof value);
  LoadStringChecked(IDS_FLDDEF_VARIABLE_TYPE, format, sizeof format);
  std::snprintf(line, sizeof line, format, value);
  SetDlgItemText(dialog, IDC_JOIN_TYPE, line);
  std::snprintf(value, sizeof value, "%u", static_cast<unsigned>(f->length));
  LoadStringChecked(IDS_JOIN_WIDTH_LINE, format, sizeof format);
  std::snprintf(line, sizeof line, format, value);
  SetDlgItemText(dialog, IDC_JOIN_WIDTH, line);
}

extern "C" BOOL CALLBACK ActivateOnlyList(HWND child, LPARAM active) {
  // WM_NCACTIVATE only changes how the caption is drawn and does not activate the window. With a
  // null list every child is drawn inactive.
  SendMessage(child, WM_NCACTIVATE, reinterpret_cast<HWND>(active) == child ? TRUE : FALSE, 0);
  return TRUE;
}

extern "C" BOOL CALLBACK CountSelectedLists(HWND child, LPARAM counts) {
  auto* c = reinterpret_cast<JoinListCount*>(counts);
  // A hidden list may still have a selection, which must not count.
  if (IsWindowVisible(child) && SendMessage(child, LB_GETCURSEL, 0, 0) >= 0) ++c->selected;
  if (child == GetActiveWindow()) ++c->active;
  return TRUE;
}

extern "C" LRESULT CALLBACK JoinCanvasWndProc(HWND canvas, UINT message, WPARAM wParam, LPARAM lParam) {
  CanvasState* s = message == WM_CREATE ? nullptr : StateOf(canvas);
  switch (message) {
    case WM_CREATE:
      // The state does not exist yet in this message, so it is the one case that does not look for
      // it.
      return OnCreate(canvas, reinterpret_cast<const CREATESTRUCT*>(lParam)) ? 0 : -1;
    case WM_DESTROY:
      OnDestroy(canvas, s);
      return 0;
    case WM_GETFONT:
      return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case WM_SIZE:
      if (s) SetScrollRanges(canvas, s);
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The thumb position is taken as a signed 16-bit number, because the ranges can begin below
      // zero.
      if (s)
        ScrollCanvas(canvas, s, message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam),
                     static_cast<SHORT>(HIWORD(wParam)));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(canvas, &ps);
      PaintJoinCanvas(canvas, dc, 0);
      EndPaint(canvas, &ps);
      return 0;
    }
    case kPrintYourself:
      PaintJoinCanvas(canvas, reinterpret_cast<HDC>(wParam), kPrintYourself);
      return 1;
    case kJoinCanvasSelectJoin:
      if (s) OnSelectJoin(canvas, s, static_cast<WORD>(wParam), static_cast<WORD>(lParam));
      return 0;
    case kJoinCanvasSelectedJoin:
      return SelectedJoin(canvas);
    case kJoinCanvasListActivated: {
      HWND list = reinterpret_cast<HWND>(lParam);
      // The notice is posted: when another list was activated since, this one is stale, and acting
      // on it (its selection already given up) would clear the join the later list's click chose.
      if (!s || !IsWindow(list) || list != GetJoinActiveList(canvas)) return 0;
      UpdateJoinCloseButton(canvas, list);
      // Activated without a selected item, for example by its caption: the dialog shows only the
      // table's file, and a selected join is given up.
      if (CurrentItem(list) < 0) {
        ShowTableFile(canvas, list);
        DeselectJoin(canvas);
      }
      UpdateJoinButton(canvas);
      return 0;
    }
    case WM_COMMAND:
      if (s && HIWORD(wParam) == LBN_SELCHANGE) {
        // The details follow the active list, which need not be the one that sent the
        // notification.
        if (HWND active = GetJoinActiveList(canvas)) ShowFieldListDetails(active, CurrentItem(active));
        UpdateJoinButton(canvas);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (s)
        OnCanvasClick(canvas, s,
                      POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))},
                      message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_DRAWITEM:
      if (s) DrawJoinFieldItem(canvas, s, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      return HandleFieldListDrawing(canvas, message, lParam);
    default:
      return DefWindowProc(canvas, message, wParam, lParam);
  }
}

extern "C" LRESULT CALLBACK JoinFieldListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND canvas = CanvasOf(list);
  CanvasState* s = StateOf(canvas);
  // Nothing to hand on to until MakeList has stored the system procedure.
  if (!g_listProc) return DefWindowProc(list, message, wParam, lParam);
  if (!s) return CallWindowProc(g_listProc, list, message, wParam, lParam);
  // Signed, because with the capture set the pointer can be left of or above the list.
  const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN:
      PressJoinFieldList(list, FALSE, at, wParam);
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // A press on the caption makes the list active and then goes on to the system, which lets
      // the user move the window.
      ActivateList(canvas, s, list);
      break;
    case WM_SHOWWINDOW:
      if (wParam) ActivateList(canvas, s, list);
      break;
    case WM_SETCURSOR:
      // Only a join line being dragged has a cursor of its own here.
      if (s->drag != Drag::kOutside) return 0;
      SetDragCursor(g_dragCursor);
      return 1;
    case WM_MOUSEMOVE:
      // Moves count only while this list has the capture, so a drag whose capture went elsewhere
      // is not followed.
      if (s->drag != Drag::kNone && GetCapture() == list) {
        FollowDrag(list, s, at);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (s->drag != Drag::kNone) {
        // The list box has to see the release as well, to finish the press that PressJoinFieldList
        // handed to it.
        CallWindowProc(g_listProc, list, message, wParam, lParam);
        EndDrag(list, s);
        return 0;
      }
      break;
    case WM_CANCELMODE:
      s->drag = Drag::kPressed;
      EndDrag(list, s);
      break;
    case WM_MOVE: {
      RECT r = ListRect(canvas, list);
      const LONG x = r.left + s->scroll.x;
      const LONG y = r.top + s->scroll.y;
      // Scrolling leaves the sum of client position and scroll unchanged, so this is true only for
      // a list that was really moved. Then the scroll ranges may have changed, and the lines have
      // to be drawn to the new place.
      if (reinterpret_cast<LONG_PTR>(GetProp(list, PropertyAtomName(kJoinListAtom))) != x ||
          reinterpret_cast<LONG_PTR>(GetProp(list, PropertyAtomName(kJoinListSecondAtom))) != y) {
        SetProp(list, PropertyAtomName(kJoinListAtom), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(x)));
        SetProp(list, PropertyAtomName(kJoinListSecondAtom),
                reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(y)));
        SetScrollRanges(canvas, s);
        InvalidateRect(canvas, nullptr, TRUE);
      }
      break;
    }
    case LB_SETCURSEL: {
      // The list box changes its selection first, because UpdateJoinButton counts the lists by
      // their current selection.
      const LRESULT answer = CallWindowProc(g_listProc, list, message, wParam, lParam);
      // Clearing the selection with -1 leaves the dialog's details as they are.
      if (static_cast<int>(wParam) >= 0) ShowFieldListDetails(list, static_cast<int>(wParam));
      UpdateJoinButton(canvas);
      return answer;
    }
    case WM_NCDESTROY:
      RemoveProp(list, PropertyAtomName(kJoinListAtom));
      RemoveProp(list, PropertyAtomName(kJoinListSecondAtom));
      break;
    default:
      break;
  }
  return CallWindowProc(g_listProc, list, message, wParam, lParam);
}
