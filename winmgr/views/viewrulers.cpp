// The rulers paint from the view's own conversions, so they agree with the pane at every zoom and
// scroll position: the zero is the page's top-left corner as the pane shows it, and each unit's place
// is worked out from its length in view units times its number (never by adding converted lengths,
// which would drift). Their windows line up with the pane, the horizontal ruler starting where the
// pane starts and the vertical ruler likewise, so a ruler's coordinate along its length is the pane's.
#include "winmgr/views/viewrulers.h"

#include <cstdio>

#include "datamgr/documents/viewrecord.h"
#include "gdi.h"
#include "utils/measures.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/dragfeedback.h"
#include "winmgr/views/textrulersync.h"
#include "winmgr/views/viewrulers_ids.h"
#include "winmgr/views/viewstates.h"
#include "winmgr/views/viewunits.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwndproc.h"

namespace {

constexpr COLORREF kRulerFace = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kRulerShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kRulerLight = RGB(0xE0, 0xE0, 0xE0);
// The font's size: 180 twips (9 points) at the screen's pixels per inch.
constexpr int kRulerFontTwips = 180;
constexpr int kTwipsPerInch = 1440;
// Subdivision ticks stand at least this many pixels apart.
constexpr int kLeastTickPixels = 9;
constexpr int kMostInchDivisions = 8;
// The tick lengths: the unit mark, a half or quarter mark, the others.
constexpr int kUnitTick = 14;
constexpr int kMajorTick = 10;
constexpr int kMiddleTick = 8;
constexpr int kMinorTick = 6;
// Where a vertical ruler's numbers start, and how far below the middle a horizontal ruler's do.
constexpr int kVerticalNumberLeft = 5;
constexpr int kHorizontalNumberDrop = 3;
// How far the area a cut number is painted again in reaches beyond its box and the update area.
constexpr int kNumberClipLead = 10;
constexpr int kNumberClipTrail = 20;
constexpr int kCentimetresPerFiftyInches = 127;
constexpr int kFifty = 50;

int ScreenPixelsY() {
  return ScreenPixelsPerInchY > 0 ? ScreenPixelsPerInchY : 96;
}

// The view state of a ruler's view window, made current for the ruler's work; restores the window
// that was current when it goes.
class RulerView {
 public:
  explicit RulerView(HWND viewWindow) : saved_(CurrentViewWindow) {
    if (viewWindow && GetViewStateHandle(viewWindow)) {
      SetCurrentView(viewWindow);
      state_ = GetCurrentViewState();
    }
  }
  ~RulerView() {
    if (saved_ && GetViewStateHandle(saved_)) SetCurrentView(saved_);
  }
  RulerView(const RulerView&) = delete;
  RulerView& operator=(const RulerView&) = delete;
  ViewState* State() const { return state_; }

 private:
  HWND saved_;
  ViewState* state_ = nullptr;
};

bool RulersShown(const ViewState* state) {
  return state && (state->modeWord & kViewModeDesign) && (state->displayFlags & kViewShowRulers) &&
         !(state->modeWord & kViewModeGrid);
}

// A view point as a device pixel of the pane.
POINT ViewToPanePixels(ViewPoint point) {
  POINT p = ViewToWindowPoint(point);
  if (CurrentViewDC) LPtoDP(CurrentViewDC, &p, 1);
  return p;
}

// The unit of a ruler: its length in view units and its subdivisions.
struct RulerUnit {
  LONG viewLength;
  int divisions;
};

RulerUnit MeasureUnit(WORD units) {
  LONG length = kViewUnitsPerInch;
  if (units == kRulerCentimetres) length = MulDivRound(length, kFifty, kCentimetresPerFiftyInches);
  const POINT zero = ViewToPanePixels(ViewPoint{0, 0});
  const POINT one = ViewToPanePixels(ViewPoint{length, length});
  const int pixels = one.x - zero.x;
  const int q = pixels / kLeastTickPixels;
  int n = 1;
  if (units == kRulerCentimetres) {
    n = q >= 10 ? 10 : (q >= 5 ? 5 : (q >= 2 ? 2 : 1));
  } else {
    const int most = q < kMostInchDivisions ? q : kMostInchDivisions;
    while (n * 2 <= most) n *= 2;
  }
  return RulerUnit{length, n};
}

int TickLength(WORD units, int j) {
  if (j == 0) return kUnitTick;
  if (units == kRulerCentimetres) return j % 5 == 0 ? kMajorTick : kMinorTick;
  if (j % 4 == 0) return kMajorTick;
  return (j % 2) ? kMinorTick : kMiddleTick;
}

void Line(HDC dc, HPEN pen, int x1, int y1, int x2, int y2) {
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
  SelectObject(dc, old);
}

struct RulerPens {
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN shadow = CreatePen(PS_SOLID, 1, kRulerShadow);
  HPEN light = CreatePen(PS_SOLID, 1, kRulerLight);
  RulerPens() = default;
  RulerPens(const RulerPens&) = delete;
  RulerPens& operator=(const RulerPens&) = delete;
  ~RulerPens() {
    DeleteObject(black);
    DeleteObject(shadow);
    DeleteObject(light);
  }
};

// The unit positions along the ruler (pane pixels): unit k starts at Place(k).
struct UnitPlaces {
  RulerUnit unit;
  bool vertical;
  int Place(LONG k, int j = 0) const {
    const auto along =
        static_cast<LONG>((std::int64_t{unit.viewLength} * (k * unit.divisions + j)) / unit.divisions);
    const POINT p = ViewToPanePixels(ViewPoint{along, along});
    return vertical ? p.y : p.x;
  }
};

// The first unit whose span may meet the update area beginning at from.
LONG FirstUnit(const UnitPlaces& places, int from) {
  const int zero = places.Place(0);
  const int length = places.Place(1) - zero;
  if (length <= 0 || from <= zero) return 0;
  const LONG k = (from - zero) / length - 1;
  return k > 0 ? k : 0;
}

void PaintVertical(HDC dc, const RECT& client, const RECT& update, WORD units, const RulerPens& pens) {
  const int right = client.right - 1;
  Line(dc, pens.black, right - 1, client.top, right - 1, client.bottom);
  Line(dc, pens.shadow, right - 2, client.top, right - 2, client.bottom);
  Line(dc, pens.black, client.left, client.top, client.left, client.bottom);
  Line(dc, pens.light, client.left + 1, client.top, client.left + 1, client.bottom);
  const UnitPlaces places{MeasureUnit(units), true};
  for (LONG k = FirstUnit(places, update.top);; ++k) {
    const int top = places.Place(k);
    if (top > update.bottom || top >= client.bottom) break;
    if (places.Place(k + 1) < update.top) continue;
    for (int j = 0; j <= places.unit.divisions; ++j) {
      if (j == 0 && places.unit.divisions == 1 && (k % 2)) continue;
      const int y = places.Place(k, j);
      Line(dc, pens.black, right - 2, y, right - 2 - TickLength(units, j), y);
    }
    if (places.unit.divisions == 1 && (k % 2)) continue;
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%ld", static_cast<long>(k));
    TextOut(dc, client.left + kVerticalNumberLeft, top + 1, number, length);
  }
}

// The numbers lying partly outside the update area are drawn whole by a second paint: the paint's
// clip cannot reach past the update area, so the area each such number needs (its box joined to the
// update area, with room around) is added to *redo, to be invalidated once this paint ends.
void PaintHorizontal(HDC dc, const RECT& client, const RECT& update, WORD units, const RulerPens& pens,
                     RECT* redo) {
  const int middle = (client.top + client.bottom) / 2;
  const int bottom = client.bottom - 2;
  Line(dc, pens.black, client.left, middle, client.right, middle);
  Line(dc, pens.black, client.left, bottom, client.right, bottom);
  Line(dc, pens.shadow, client.left, bottom - 1, client.right, bottom - 1);
  Line(dc, pens.black, client.left, client.top, client.right, client.top);
  Line(dc, pens.light, client.left, client.top + 1, client.right, client.top + 1);
  const UnitPlaces places{MeasureUnit(units), false};
  for (LONG k = FirstUnit(places, update.left);; ++k) {
    const int left = places.Place(k);
    if (left > update.right + kNumberClipTrail || left >= client.right) break;
    if (places.Place(k + 1) < update.left) continue;
    const bool marked = !(places.unit.divisions == 1 && (k % 2));
    for (int j = 0; j <= places.unit.divisions; ++j) {
      if (j == 0 && !marked) continue;
      const int x = places.Place(k, j);
      Line(dc, pens.black, x, middle, x, j == 0 ? bottom - 3 : middle + TickLength(units, j));
    }
    if (!marked || k == 0) continue;
    char number[16];
    const int length = std::snprintf(number, sizeof number, "%ld", static_cast<long>(k));
    SIZE extent{};
    GetTextExtentPoint(dc, number, length, &extent);
    RECT box{left - extent.cx - 1, middle + kHorizontalNumberDrop, left - 1,
             middle + kHorizontalNumberDrop + extent.cy};
    RECT inside{};
    if (!IntersectRect(&inside, &box, &update)) continue;
    DrawText(dc, number, length, &box, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP);
    if (EqualRect(&inside, &box)) continue;
    RECT reach{};
    UnionRect(&reach, &box, &update);
    reach.left -= kNumberClipLead;
    reach.top -= kNumberClipLead;
    reach.right += kNumberClipTrail;
    reach.bottom += kNumberClipTrail;
    UnionRect(redo, redo, &reach);
  }
}

void PaintCorner(HDC dc, const RECT& client, const RulerPens& pens) {
  Line(dc, pens.black, client.left, client.top, client.left, client.bottom);
  Line(dc, pens.black, client.left, client.top, client.right, client.top);
  Line(dc, pens.black, client.right - 1, client.top, client.right - 1, client.bottom);
  Line(dc, pens.black, client.left, client.bottom - 1, client.right, client.bottom - 1);
  Line(dc, pens.light, client.left + 1, client.top + 1, client.right - 1, client.top + 1);
  Line(dc, pens.light, client.left + 1, client.top + 1, client.left + 1, client.bottom - 1);
}

void PaintRuler(HWND ruler) {
  const int id = GetDlgCtrlID(ruler);
  RulerView view(GetParent(ruler));
  EraseRulerMarks();
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(ruler, &paint);
  RECT client;
  GetClientRect(ruler, &client);
  HBRUSH face = CreateSolidBrush(kRulerFace);
  FillRect(dc, &client, face);
  DeleteObject(face);
  char faceName[LF_FACESIZE] = {};
  if (LoadString(ProgramInstance, IDS_RULER_FONT, faceName, sizeof faceName) <= 0)
    std::snprintf(faceName, sizeof faceName, "%s", "Helvetica");
  LOGFONT spec{};
  spec.lfHeight = -MulDivRound(kRulerFontTwips, ScreenPixelsY(), kTwipsPerInch);
  spec.lfWeight = FW_NORMAL;
  std::snprintf(spec.lfFaceName, sizeof spec.lfFaceName, "%s", faceName);
  HFONT font = CreateFontIndirect(&spec);
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  RECT redo{};
  {
    const RulerPens pens;
    const WORD units = GetRulerUnits(GetParent(ruler));
    if (id == kVerticalRulerId && view.State())
      PaintVertical(dc, client, paint.rcPaint, units, pens);
    else if (id == kHorizontalRulerId && view.State())
      PaintHorizontal(dc, client, paint.rcPaint, units, pens, &redo);
    else if (id == kRulerCornerId)
      PaintCorner(dc, client, pens);
  }
  // The text ruler's markers lie over the scale.
  if (mmBaseWin* markers = GetRootWin(ruler)) markers->PaintWin(dc, paint.rcPaint);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
  EndPaint(ruler, &paint);
  // The next paint holds the cut numbers whole, so it asks for nothing more.
  if (!IsRectEmpty(&redo)) InvalidateRect(ruler, &redo, FALSE);
}

HWND MakeRuler(HWND viewWindow, int id) {
  if (HWND existing = GetDlgItem(viewWindow, id)) return existing;
  return CreateWindow(kRulerClassName, "", WS_CHILD, 0, 0, 1, 1, viewWindow,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance, nullptr);
}

}  // namespace

BOOL RegisterRulerClass(HINSTANCE instance) {
  WNDCLASS existing{};
  if (GetClassInfo(instance, kRulerClassName, &existing)) return TRUE;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = RulerWndProc;
  wc.cbWndExtra = kRootWinBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kRulerClassName;
  return RegisterClass(&wc) ? TRUE : FALSE;
}

LRESULT CALLBACK RulerWndProc(HWND ruler, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintRuler(ruler);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOVE:
      return 0;
    case WM_SIZE:
      if (mmBaseWin* markers = GetRootWin(ruler))
        markers->SetWinRect(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
      return DefWindowProc(ruler, message, wParam, lParam);
    case WM_DESTROY:
      if (mmBaseWin* markers = GetRootWin(ruler)) {
        SetRootWin(ruler, nullptr);
        delete markers;
      }
      return 0;
    default:
      if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && GetRootWin(ruler))
        return RouteToRootWin(ruler, message, wParam, lParam);
      return DefWindowProc(ruler, message, wParam, lParam);
  }
}

BOOL CreateViewRulers(HWND viewWindow) {
  if (!viewWindow || !RegisterRulerClass(ProgramInstance)) return FALSE;
  BOOL made = TRUE;
  for (int id : {kRulerCornerId, kVerticalRulerId, kHorizontalRulerId})
    if (!MakeRuler(viewWindow, id)) made = FALSE;
  if (made && !CreateTextRulerObject(GetDlgItem(viewWindow, kHorizontalRulerId))) made = FALSE;
  return made;
}

void LayoutViewRulers(HWND viewWindow, int top) {
  HWND corner = GetDlgItem(viewWindow, kRulerCornerId);
  HWND vertical = GetDlgItem(viewWindow, kVerticalRulerId);
  HWND horizontal = GetDlgItem(viewWindow, kHorizontalRulerId);
  if (!corner || !vertical || !horizontal) return;
  bool shown = false;
  HANDLE handle = GetViewStateHandle(viewWindow);
  if (const ViewState* state = LockViewState(handle)) {
    shown = RulersShown(state);
    UnlockViewState(handle);
  }
  const int show = shown ? SW_SHOWNA : SW_HIDE;
  if (shown) {
    RECT client;
    GetClientRect(viewWindow, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int below = height - top - kRulerBandHeight;
    MoveWindow(corner, 0, top, kRulerBandWidth, kRulerBandHeight, TRUE);
    MoveWindow(vertical, 0, top + kRulerBandHeight, kRulerBandWidth, below > 0 ? below : 0, TRUE);
    MoveWindow(horizontal, kRulerBandWidth, top, width > kRulerBandWidth ? width - kRulerBandWidth : 0,
               kRulerBandHeight, TRUE);
  }
  for (HWND ruler : {corner, vertical, horizontal}) ShowWindow(ruler, show);
}

WORD GetRulerUnits(HWND viewWindow) {
  HANDLE handle = viewWindow ? GetViewStateHandle(viewWindow) : nullptr;
  const ViewState* state = LockViewState(handle);
  WORD units = kRulerInches;
  if (state && state->view) {
    if (const ViewRecord* v = LockViewRecord(state->view)) {
      units = (v->designGridWord & kDesignGridInches) ? kRulerInches : kRulerCentimetres;
      UnlockViewRecord(state->view);
    }
  }
  if (state) UnlockViewState(handle);
  return units;
}

void InvalidateRulers(UINT which) {
  HWND window = ActiveViewWindow;
  if (!window) return;
  if (which == 0 || which == WM_VSCROLL)
    if (HWND ruler = GetDlgItem(window, kVerticalRulerId)) InvalidateRect(ruler, nullptr, TRUE);
  if (which == 0 || which == WM_HSCROLL)
    if (HWND ruler = GetDlgItem(window, kHorizontalRulerId)) InvalidateRect(ruler, nullptr, TRUE);
}

void ToggleRulerMarks(int x, int y) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->window) return;
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  struct Mark {
    int id;
    int x1, y1, x2, y2;
  };
  const Mark marks[2] = {{kVerticalRulerId, kRulerBandWidth, y, 0, y},
                         {kHorizontalRulerId, x, 0, x, kRulerBandHeight}};
  for (const Mark& m : marks) {
    HWND ruler = GetDlgItem(state->window, m.id);
    if (!ruler) continue;
    HDC dc = GetDC(ruler);
    const int mode = SetROP2(dc, R2_NOTXORPEN);
    HGDIOBJ old = SelectObject(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    MoveToEx(dc, m.x1, m.y1, nullptr);
    LineTo(dc, m.x2, m.y2);
    SelectObject(dc, old);
    SetROP2(dc, mode);
    ReleaseDC(ruler, dc);
  }
  DeleteObject(pen);
}

void EraseRulerMarks() {
  ViewState* state = GetCurrentViewState();
  if (!RulersShown(state)) return;
  SHORT* marks = state->rulerMarkers;
  if (marks[0] != 0 || marks[1] != 0) ToggleRulerMarks(marks[0], marks[1]);
  for (int i = 0; i < 4; ++i) marks[i] = 0;
}

void ShowRulerMarks(POINT panePoint) {
  ViewState* state = GetCurrentViewState();
  if (!RulersShown(state)) return;
  EraseRulerMarks();
  const auto x = static_cast<SHORT>(panePoint.x);
  const auto y = static_cast<SHORT>(panePoint.y);
  if (x == 0 && y == 0) return;
  ToggleRulerMarks(x, y);
  SHORT* marks = state->rulerMarkers;
  marks[0] = x;
  marks[1] = y;
  marks[2] = x;
  marks[3] = y;
}
