#include "winmgr/views/objectpreview.h"

#include <algorithm>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/objects/drawcache.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/viewunits.h"

namespace {

// The view DC's unit at 100 % is the twip.
constexpr int kTwipsPerInch = 1440;
// The object's background is drawn too: a sample stands on its own.
constexpr DWORD kPaintWithBackground = 0x0008;

// The current view lent to another DC, given back when the lender goes.
class LentView {
 public:
  LentView(ViewState* state, HDC dc)
      : state_(state),
        scale_(state->scaleWord),
        x_(state->scrollOriginX),
        y_(state->scrollOriginY),
        view_(CurrentViewDC),
        drawing_(DrawingDC),
        reference_(TextReferenceDC),
        cache_(DrawCacheDC) {
    // The cache's fonts and pens were made for the view's own DC.
    ResetViewDrawCache();
    state_->scaleWord = kViewScaleFull;
    CurrentViewDC = dc;
    DrawingDC = dc;
    TextReferenceDC = dc;
    DrawCacheDC = dc;
  }
  ~LentView() {
    ClearDrawCache(DrawingDC, TextReferenceDC, CurrentViewDC);
    CurrentViewDC = view_;
    DrawingDC = drawing_;
    TextReferenceDC = reference_;
    DrawCacheDC = cache_;
    state_->scaleWord = scale_;
    state_->scrollOriginX = x_;
    state_->scrollOriginY = y_;
  }
  LentView(const LentView&) = delete;
  LentView& operator=(const LentView&) = delete;

 private:
  ViewState* state_;
  WORD scale_;
  LONG x_;
  LONG y_;
  HDC view_;
  HDC drawing_;
  HDC reference_;
  HDC cache_;
};

}  // namespace

void PaintObjectPreview(ViewObjectEntry* object, const RECT& rect, HDC dc) {
  ViewState* state = GetCurrentViewState();
  if (!object || !object->handler || !dc || !state) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, kTwipsPerInch, kTwipsPerInch, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  DPtoLP(dc, corners, 2);
  {
    LentView lent(state, dc);
    SelectObjectPanelOrigin(&object->placement);
    const LongRect bounds = GetObjectBounds(object);
    // Twips across at 100 %; only room to spare moves the object in from the corner.
    const LONG slackX = std::max(LONG{0}, corners[1].x - corners[0].x - (bounds.right - bounds.left) / 16);
    const LONG slackY = std::max(LONG{0}, corners[1].y - corners[0].y - (bounds.bottom - bounds.top) / 16);
    state->scrollOriginX = bounds.left - (corners[0].x + slackX / 2) * LONG{kViewScaleFull};
    state->scrollOriginY = bounds.top - (corners[0].y + slackY / 2) * LONG{kViewScaleFull};
    SendObjectMessage(object, kObjectPaint, kPaintWithBackground, 0);
  }
  RestoreDC(dc, saved);
}
