// What the benchmarks of changes to a form's objects share: a pane of the form's own size mapped to
// twips as a view pane is, a view record of one page of 200 framed and shadowed base objects (every
// fourth selected) made current, and painting its objects as the pane's WM_PAINT does.
#pragma once

#include "bench/layout_view_support.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "user.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/program/viewcontext.h"

namespace bench {

inline constexpr int kColumns = 20, kRows = 10, kBoxWidth = 60, kBoxHeight = 30, kGap = 12;
inline constexpr int kWidth = kColumns * (kBoxWidth + kGap), kHeight = kRows * (kBoxHeight + kGap);
// The pane's DC is mapped to twips as a view pane's is: 15 to the pixel, a view unit a sixteenth.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr LONG kUnitsPerPixel = 16 * kTwipsPerPixel;
inline constexpr int kSelected = 50;

inline void MapToTwips(HDC dc) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, kTwipsPerPixel, kTwipsPerPixel, nullptr);
  SetViewportExtEx(dc, 1, 1, nullptr);
}

// The form: a pane of its own size, a view record of one page of 200 framed and shadowed base
// objects, every fourth one selected, and the view current.
class Form {
 public:
  Form() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "BenchPane";
    RegisterClass(&wc);
    pane_ = CreateWindow("BenchPane", "Form", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                         nullptr, nullptr);
    dc_ = GetDC(pane_);
    MapToTwips(dc_);
    CurrentViewWindow = pane_;
    CurrentViewDC = dc_;
    DrawingDC = dc_;
    TextReferenceDC = dc_;
    savedPixel_ = TwipsPerPixel;
    TwipsPerPixel = kTwipsPerPixel;
    state_.scaleWord = kViewScaleFull;
    SetCurrentViewState(&state_);
    handle_ = NewViewRecord(&view_);
    view_->kindFlags = kViewForm;
    bench::MakeOnePage(view_);
    SetCurrentViewRecord(view_);
    for (int n = 0; n < kColumns * kRows; ++n) {
      const int x = (n % kColumns) * (kBoxWidth + kGap) + 2, y = (n / kColumns) * (kBoxHeight + kGap) + 2;
      ViewObjectEntry record{};
      record.handler = &BaseObjectHandler;
      record.rect = LongRect{x * kUnitsPerPixel, y * kUnitsPerPixel, (x + kBoxWidth) * kUnitsPerPixel,
                             (y + kBoxHeight) * kUnitsPerPixel};
      record.attributes = DrawAttributes{RGB(0, 0, 0x80),
                                         RGB(0xFF, 0xFF, 0xE0),
                                         0,
                                         RGB(0x80, 0x80, 0x80),
                                         static_cast<WORD>(kUnitsPerPixel),
                                         0,
                                         FontSpec{200, 0xFFFF, 0x0200}};
      record.namedStyle = -1;
      AddViewObject(record, kAddOutsideTabOrder, ObjectPlacement{kPlacementBody, 0, nullptr});
    }
    ViewObjectTable& page = view_->pages[0];
    for (WORD i = 1; i <= page.count; ++i) page.entries[i - 1].selected = (i % 4 == 0) ? 1 : 0;
  }
  ~Form() {
    ClearDrawCache(dc_, dc_, dc_);
    SetCurrentViewRecord(nullptr);
    SetCurrentViewState(nullptr);
    CurrentViewWindow = nullptr;
    CurrentViewDC = DrawingDC = TextReferenceDC = nullptr;
    TwipsPerPixel = savedPixel_;
    ReleaseDC(pane_, dc_);
    DestroyWindow(pane_);
  }
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Every object painted whose rectangle meets the area, back to front, as the pane's paint does.
  void PaintArea(const RECT& area) {
    ViewObjectTable& page = view_->pages[0];
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous) {
      ViewObjectEntry& o = page.entries[i - 1];
      RECT r = ObjectViewRectToDc(o.rect);
      ExtendRectForShadow(&o, &r);
      RECT meets;
      if (IntersectRect(&meets, &r, &area)) SendObjectMessage(&o, kObjectPaint, 0x10, 0);
    }
  }
  void PaintAll() { PaintArea(RECT{0, 0, kWidth * kTwipsPerPixel, kHeight * kTwipsPerPixel}); }
  // What the change left invalid, painted as WM_PAINT does: clipped to the update region.
  void PaintInvalid() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane_, &ps);
    MapToTwips(dc);
    DPtoLP(dc, reinterpret_cast<POINT*>(&ps.rcPaint), 2);
    const HDC saved = DrawingDC;
    DrawingDC = dc;
    ClearDrawCache(saved, saved, saved);
    PaintArea(ps.rcPaint);
    ClearDrawCache(dc, dc, dc);
    DrawingDC = saved;
    EndPaint(pane_, &ps);
  }
  WORD Head() const { return view_->pages[0].drawHead; }
  ViewObjectTable& Page() { return view_->pages[0]; }

 private:
  HWND pane_ = nullptr;
  HDC dc_ = nullptr;
  int savedPixel_ = 15;
  ViewState state_{};
  HANDLE handle_ = nullptr;
  ViewRecord* view_ = nullptr;
};

}  // namespace bench
