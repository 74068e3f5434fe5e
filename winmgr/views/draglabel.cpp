/*
 * Builds a drag image that carries a line of text and hands it to the drag feedback code to show.
 * CreateDragLabel makes three memory DCs, measures the text in one, gives each DC a bitmap of the
 * label's size, draws the label and then calls ShowDragImage. The caller supplies the DragImage
 * and can move it with MoveDragImage; DestroyDragLabel hides it and frees its DCs and bitmaps.
 */
#include "winmgr/views/draglabel.h"

#include <cstring>

#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/picturedata_ids.h"

namespace {

constexpr COLORREF kShadowGrey = RGB(128, 128, 128);
constexpr COLORREF kLabelGrey = RGB(192, 192, 192);

void FreeParts(DragImage* image) {
  // The DCs go first, because a bitmap still selected into a DC cannot be deleted. Null members
  // are skipped, so a half-made image can be freed too, and the reset makes a second
  // DestroyDragLabel return at once.
  for (HDC dc : {image->backgroundA, image->backgroundB, image->image})
    if (dc) DeleteDC(dc);
  for (HBITMAP bitmap : {image->bitmapA, image->bitmapB, image->imageBitmap})
    if (bitmap) DeleteObject(bitmap);
  *image = DragImage{};
}

void DrawLabel(HDC dc, LPCSTR text, int width, int height, int shadow) {
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HBRUSH dark = CreateSolidBrush(kShadowGrey);
  HGDIOBJ oldBrush = SelectObject(dc, dark);
  // Without a pen a rectangle fills one pixel short of its right and bottom.
  Rectangle(dc, 0, 0, width + 1, height + 1);
  HBRUSH light = CreateSolidBrush(kLabelGrey);
  SelectObject(dc, light);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // With a width of 60 and a shadow of 4 the light box ends at 56, and the dark fill stays visible
  // in the last 4 columns and rows.
  Rectangle(dc, 0, 0, width - shadow, height - shadow);
  RECT inner{0, 0, width - shadow, height - shadow};
  SetBkMode(dc, TRANSPARENT);
  DrawText(dc, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(dark);
  DeleteObject(light);
}

}  // namespace

DragImage* CreateDragLabel(POINT position, LPCSTR text, int shadow, int border, DragImage* image) {
  if (!image || shadow < 0 || border < 0) return nullptr;
  *image = DragImage{};
  char package[32] = "";
  if (!text || !*text) {
    if (LoadString(ProgramInstance ? ProgramInstance : GetModuleHandle(nullptr), IDS_DRAG_LABEL_PACKAGE,
                   package, sizeof package) <= 0)
      std::strcpy(package, "Package");
    text = package;
  }
  HDC desktop = GetDC(nullptr);
  if (!desktop) return nullptr;
  image->backgroundA = CreateCompatibleDC(desktop);
  image->backgroundB = CreateCompatibleDC(desktop);
  image->image = CreateCompatibleDC(desktop);
  bool made = image->backgroundA && image->backgroundB && image->image;
  SIZE extent{};
  if (made) {
    SelectObject(image->image, GetStockObject(SYSTEM_FONT));
    made = GetTextExtentPoint(image->image, text, static_cast<int>(std::strlen(text)), &extent) != FALSE;
  }
  // Text 50 wide and 16 high with border 3 and shadow 4 gives 60 by 20; the border widens the
  // sides alone.
  const int width = extent.cx + 2 * border + shadow;
  const int height = extent.cy + shadow;
  if (made) {
    // The bitmaps are made for the desktop DC, since a new memory DC holds a monochrome bitmap and
    // would give monochrome ones.
    image->bitmapA = CreateCompatibleBitmap(desktop, width, height);
    image->bitmapB = CreateCompatibleBitmap(desktop, width, height);
    image->imageBitmap = CreateCompatibleBitmap(desktop, width, height);
    made = image->bitmapA && image->bitmapB && image->imageBitmap;
  }
  if (!made) {
    ReleaseDC(nullptr, desktop);
    FreeParts(image);
    return nullptr;
  }
  SelectObject(image->backgroundA, image->bitmapA);
  SelectObject(image->backgroundB, image->bitmapB);
  SelectObject(image->image, image->imageBitmap);
  DrawLabel(image->image, text, width, height, shadow);
  ReleaseDC(nullptr, desktop);
  image->width = static_cast<SHORT>(width);
  image->height = static_cast<SHORT>(height);
  image->cornerSize = static_cast<SHORT>(shadow);
  image->hotSpot = POINT{0, 0};
  // Shown once: the screen under it is kept, then the label drawn there.
  image->hideCount = 1;
  ShowDragImage(MAKELONG(static_cast<WORD>(position.x), static_cast<WORD>(position.y)), image);
  return image;
}

void DestroyDragLabel(DragImage* image) {
  if (!image || !image->image) return;
  // A shown label gives the screen under it back; a hidden one has done so already.
  PaintDragFeedback(0, image);
  FreeParts(image);
}
