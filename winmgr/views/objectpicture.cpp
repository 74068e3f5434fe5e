#include "winmgr/views/objectpicture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "kernel/memory.h"
#include "user.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/currentview.h"
#include "winmgr/views/designselection.h"
#include "winmgr/views/objectstream.h"
#include "winmgr/views/relayout.h"
#include "winmgr/views/viewpaint.h"
#include "winmgr/views/viewunits.h"

namespace {

// How a picture's objects are painted: as the view draws them, without selection marks.
constexpr DWORD kPaintForPicture = 40;
// Twips (the view DC's unit at 100 %) to 0.01 mm: an inch is 1440 of the one and 2540 of the other.
constexpr long long kTwipsPerInch = 1440;
constexpr long long kHimetricPerInch = 2540;

// Never 0: a line's picture still has a size.
LONG TwipsToHimetric(long long twips) {
  return std::max(LONG{1}, static_cast<LONG>(std::llabs(twips) * kHimetricPerInch / kTwipsPerInch));
}

// The view's scale and scroll origin held for the picture and put back when it is done.
class HeldPictureView {
 public:
  HeldPictureView(ViewState* state, LONG x, LONG y)
      : state_(state), scale_(state ? state->scaleWord : kViewScaleFull) {
    if (!state_) return;
    x_ = state_->scrollOriginX;
    y_ = state_->scrollOriginY;
    state_->scaleWord = kViewScaleFull;
    state_->scrollOriginX = x;
    state_->scrollOriginY = y;
  }
  ~HeldPictureView() {
    if (!state_) return;
    state_->scaleWord = scale_;
    state_->scrollOriginX = x_;
    state_->scrollOriginY = y_;
  }
  HeldPictureView(const HeldPictureView&) = delete;
  HeldPictureView& operator=(const HeldPictureView&) = delete;

 private:
  ViewState* state_;
  WORD scale_;
  LONG x_ = 0;
  LONG y_ = 0;
};

}  // namespace

BOOL GetChosenObjectsBounds(WORD choice, LongRect* bounds) {
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || !page->entries || !bounds) return FALSE;
  bool any = false;
  LongRect all{};
  ForEachChosenBackToFront(page, choice, [&](WORD, ViewObjectEntry& entry) {
    SelectObjectPanelOrigin(&entry.placement);
    const LongRect r = GetObjectBounds(&entry);
    if (!any) {
      all = r;
      any = true;
      return;
    }
    all.left = std::min(all.left, r.left);
    all.top = std::min(all.top, r.top);
    all.right = std::max(all.right, r.right);
    all.bottom = std::max(all.bottom, r.bottom);
  });
  if (!any) return FALSE;
  *bounds = all;
  return TRUE;
}

namespace {

// The finished recording as a METAFILEPICT of the area's size; the metafile is deleted when the
// block cannot be made.
HGLOBAL WrapMetafile(HMETAFILE metafile, LONG width, LONG height) {
  if (!metafile) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(METAFILEPICT));
  auto* picture = block ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  if (!picture) {
    if (block) GlobalFree(block);
    DeleteMetaFile(metafile);
    return nullptr;
  }
  picture->mm = MM_ANISOTROPIC;
  picture->xExt = TwipsToHimetric(width);
  picture->yExt = TwipsToHimetric(height);
  picture->hMF = metafile;
  GlobalUnlock(block);
  return block;
}

// The area of the view drawn by draw (given the area in view-DC units) into a metafile at 100 % with
// the area's top left at its origin, as a METAFILEPICT; 0 when no metafile could be made.
template <class Draw>
HGLOBAL RecordAreaPicture(ViewState* state, const LongRect& area, Draw draw) {
  HDC meta = CreateMetaFile(nullptr);
  if (!meta) return nullptr;
  LONG width = 0;
  LONG height = 0;
  {
    HeldPictureView held(state, area.left, area.top);
    const RECT drawn = ScaleViewRectToDc(area);
    width = drawn.right - drawn.left;
    height = drawn.bottom - drawn.top;
    SetMapMode(meta, MM_ANISOTROPIC);
    SetWindowOrg(meta, 0, 0);
    SetWindowExt(meta, std::max(LONG{1}, width), std::max(LONG{1}, height));
    HDC drawing = DrawingDC;
    DrawingDC = meta;
    draw(drawn);
    DrawingDC = drawing;
  }
  return WrapMetafile(CloseMetaFile(meta), width, height);
}

// The paged layout taken for a report's picture: the record is not remembered and the scale stays.
constexpr int kPagedForPicture = INT_MIN | kPagedKeepFullScale;

}  // namespace

HGLOBAL MakeViewPicture() {
  ViewState* state = GetCurrentViewState();
  ViewRecord* view = CurrentViewRecord();
  if (!state || !view) return nullptr;
  if (state->modeWord & kViewModeDesign) return MakeObjectsPicture(kStreamOutsideTitleAreas);
  const WORD kind = ViewKindOf(view->kindFlags);
  HWND child = state->window;
  const bool paged = kind == kViewReport && child && (!ShowsPagedLayout(state) || IsFindMode(state));
  const RecordPoint scrolled = state->scrollPosition;
  if (paged) {
    SendMessage(child, WM_SETREDRAW, FALSE, 0);
    SetPagedLayout(child, kPagedForPicture);
    SetCurrentView(child);
  }
  LongRect area = view->bodyRect;
  if (kind == kViewForm) GetSelectedObjectsBounds(&area, nullptr, kBoundsAllObjects | kObjectBoundsOuter);
  HGLOBAL block = RecordAreaPicture(state, area, [state](const RECT& drawn) {
    PaintViewArea(drawn,
                  ShowsPagedLayout(state) && !IsFindMode(state) ? &PrintObjectCallback : &PaintObjectCallback,
                  kWalkPaint | kWalkFrameOverArea, TRUE);
  });
  if (paged) {
    SetPagedLayout(child, 0);
    SetCurrentView(child);
    // Back where the user was, not at the top where leaving the paged layout puts the view.
    if (ViewState* back = GetCurrentViewState()) {
      back->scrollPosition = scrolled;
      ApplyScrollPosition();
    }
    SendMessage(child, WM_SETREDRAW, TRUE, 0);
  }
  return block;
}

HGLOBAL MakeObjectsPicture(WORD choice) {
  LongRect bounds{};
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || !GetChosenObjectsBounds(choice, &bounds)) return nullptr;
  return RecordAreaPicture(GetCurrentViewState(), bounds, [page, choice](const RECT&) {
    ForEachChosenBackToFront(page, choice, [](WORD, ViewObjectEntry& entry) {
      SelectObjectPanelOrigin(&entry.placement);
      SendObjectMessage(&entry, kObjectPaint, kPaintForPicture, 0);
    });
  });
}
