#include "winmgr/views/objectpicture.h"

#include <algorithm>
#include <cstdlib>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "gdi.h"
#include "kernel/memory.h"
#include "user.h"
#include "winmgr/program/viewcontext.h"
#include "winmgr/views/objectstream.h"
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

HGLOBAL MakeObjectsPicture(WORD choice) {
  LongRect bounds{};
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || !GetChosenObjectsBounds(choice, &bounds)) return nullptr;
  HDC meta = CreateMetaFile(nullptr);
  if (!meta) return nullptr;
  LONG width = 0;
  LONG height = 0;
  {
    HeldPictureView held(GetCurrentViewState(), bounds.left, bounds.top);
    const RECT area = ScaleViewRectToDc(bounds);
    width = area.right - area.left;
    height = area.bottom - area.top;
    SetMapMode(meta, MM_ANISOTROPIC);
    SetWindowOrg(meta, 0, 0);
    SetWindowExt(meta, std::max(LONG{1}, width), std::max(LONG{1}, height));
    HDC drawing = DrawingDC;
    DrawingDC = meta;
    ForEachChosenBackToFront(page, choice, [](WORD, ViewObjectEntry& entry) {
      SelectObjectPanelOrigin(&entry.placement);
      SendObjectMessage(&entry, kObjectPaint, kPaintForPicture, 0);
    });
    DrawingDC = drawing;
  }
  HMETAFILE metafile = CloseMetaFile(meta);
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
