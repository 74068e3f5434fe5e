// The macro button (kind 18): a push button with a caption that runs its clicked macro while
// browsing. Its data is the caption alone (a block of the document's pool, the caption, its NUL and
// one spare byte), kept in the document as a 16-bit length and the bytes; it never prints unless
// asked to. It hands the text object what the two share (writing, stored size, freeing, the command
// states) and answers with nothing the text's messages that would read a text header its caption
// block does not have.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/message.h"
#include "utils/submem.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/macrobutton_ids.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/storedblocks.h"
#include "winmgr/objects/textobject.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Counts the NUL, so a caption keeps at most 40 bytes.
constexpr int kCaptionRoom = 41;
constexpr int kExtraCharacters = 3;
// The print layout's bits that ask for an extent.
constexpr WORD kExtentBits = kObjectSlidesLeftBit | kObjectSlidesUpBit;
// The view is told to refresh the properties panel.
constexpr WPARAM kRedisplayCommand = 1540;
// The face: corner size, its pen, the shadow line, and how far a press moves it (pixels).
constexpr int kCorner = 4;
constexpr int kFacePen = 2;
constexpr int kShadowLine = 3;
constexpr int kPressShift = 2;
// The strips are wider than the two-pixel shift, so they also cover the highlight line that moved
// with the face.
constexpr int kPressTopStrip = 7;
constexpr int kPressLeftStrip = 6;
constexpr COLORREF kPressGrey = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);

// Answers 0 without a document, and NewCaptionBlock then allocates nothing.
WORD Pool() {
  const DocumentData* d = GetCurrentDocumentData();
  return d ? d->pool : 0;
}

// Answers the block only if a NUL lies within its allocated size, so callers can use lstrlen on
// it. A missing or unterminated block reads as an empty caption. The result points into the
// object's own block and lasts no longer than that block.
LPCSTR CaptionOf(const ViewObjectEntry* object) {
  const auto* block = static_cast<const char*>(object->data);
  return block && std::memchr(block, 0, GetSubmemSize(block)) ? block : "";
}

// Cuts the caption to 40 bytes and allocates two more than it keeps: "Button" is 6 bytes in a
// block of 8. The block belongs to the caller until it is stored in an object.
LPVOID NewCaptionBlock(LPCSTR caption) {
  const std::size_t length = std::min<std::size_t>(std::strlen(caption), kCaptionRoom - 1);
  if (!Pool()) return nullptr;
  auto* block = static_cast<char*>(AllocSubmem(0, static_cast<WORD>(length + 2), Pool()));
  if (!block) return nullptr;
  std::memset(block, 0, length + 2);
  std::copy_n(caption, length, block);
  return block;
}

// Selects the object's font before measuring and leaves it selected, which Create relies on for
// the average character width. The size is zero when there is neither a reference DC nor a drawing
// DC.
SIZE CaptionExtent(ViewObjectEntry* object) {
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  HDC dc = TextReferenceDC ? TextReferenceDC : DrawingDC;
  SIZE size{};
  LPCSTR caption = CaptionOf(object);
  if (dc) GetTextExtentPoint32(dc, caption, lstrlen(caption), &size);
  return size;
}

// The flags decide what the parameter points to: a TextObjectCreation with kTextCreateWithText,
// otherwise a bare LongRect. The base handler has to accept the bounds before anything else is
// set.
LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const auto* creation =
      (flags & kTextCreateWithText) ? reinterpret_cast<const TextObjectCreation*>(parameter) : nullptr;
  const LongRect* bounds = creation ? &creation->rect : reinterpret_cast<const LongRect*>(parameter);
  if (!BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(bounds))) return 0;
  SendObjectMessage(object, kObjectNonPrinting, kObjectSetFlag, 1);
  // The caption is the creation's text if given, even when empty, then the resource string, then
  // this literal if the string can't be loaded.
  char caption[kCaptionRoom] = "Button";
  char loaded[kCaptionRoom] = "";
  if (creation && creation->text)
    lstrcpyn(caption, creation->text, sizeof caption);
  else if (LoadStringChecked(IDS_DEFAULT_BUTTON_CAPTION, loaded, sizeof loaded) > 0 && loaded[0])
    lstrcpyn(caption, loaded, sizeof caption);
  object->data = NewCaptionBlock(caption);
  if (!object->data) return 0;
  // Measured after the block is stored, because CaptionExtent reads the caption from the object.
  const SIZE text = CaptionExtent(object);
  const LONG average = ObjectDcLengthToView(HeldToShort(SelectedReferenceMetrics().tmAveCharWidth));
  const LONG height = ObjectDcLengthToView(HeldToShort(text.cy));
  const LONG width = ObjectDcLengthToView(HeldToShort(text.cx));
  LongRect r = ObjectBounds(object);
  // The rectangle grows but does not shrink: two text heights down, and the text's width plus
  // three average characters across. With height 240, width 600 and average 100, a button at top
  // 1000 and left 0 reaches at least 1480 and 900. The sums are 64-bit so that a rectangle near
  // the end of the LONG range can't overflow before it is held.
  r.bottom = HeldToLong(std::max<std::int64_t>(r.bottom, std::int64_t{r.top} + 2 * std::int64_t{height}));
  r.right = HeldToLong(std::max<std::int64_t>(
      r.right, std::int64_t{r.left} + width + kExtraCharacters * std::int64_t{average}));
  ObjectSetBounds(object, r);
  return 1;
}

// One device pixel in the drawing DC's logical units.
int Pixel() {
  return static_cast<int>(PixelTwips());
}

// Sends the corners to device pixels and back, so the edges lie on whole pixels and offsets in
// multiples of Pixel() land evenly. At 15 units to the pixel from a zero origin, an edge at 1000
// goes to pixel 67 and returns as 1005.
RECT DeviceRounded(ViewObjectEntry* object) {
  RECT r = ObjectViewRectToDc(ObjectBounds(object));
  if (!DrawingDC) return r;
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(DrawingDC, corners, 2);
  DPtoLP(DrawingDC, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

BOOL RoundShape(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return RoundRect(dc, left, top, right, bottom, width, height);
}

// Leaves the current position at the second point, from which PressFeedback continues with LineTo.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Draws from the back forward: the drop shadow, the black outline, the face, the shading lines and
// then the caption. Each covers part of the one before, so the order matters.
LRESULT Paint(ViewObjectEntry* object, DWORD flags) {
  if ((flags & kObjectPaintSkipHidden) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  if (!DrawingDC) return 0;
  HDC dc = DrawingDC;
  const int p = Pixel();
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const RECT r = DeviceRounded(object);
  DrawRoundShapeShadow(object, r, kCorner * p, kCorner * p, &RoundShape);
  // The matching RestoreDC takes the pens and brush made below out of the DC, since GDI objects
  // must not be deleted while selected.
  const int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  RoundRect(dc, r.left, r.top, r.right, r.bottom, kCorner * p, kCorner * p);
  HPEN highlight = CreatePen(PS_SOLID, kFacePen * p, GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, highlight);
  SelectObject(dc, face);
  // Two pixels in, the two-pixel highlight pen is centred on the edge and leaves the black outline
  // visible.
  const RECT inner{r.left + kFacePen * p, r.top + kFacePen * p, r.right - kFacePen * p,
                   r.bottom - kFacePen * p};
  RoundRect(dc, inner.left, inner.top, inner.right, inner.bottom, kCorner * p, kCorner * p);
  HPEN shadow = CreatePen(PS_SOLID, kShadowLine * p, GetSysColor(COLOR_BTNSHADOW));
  SelectObject(dc, shadow);
  // Half the shadow pen's width, which keeps its stroke inside the face; with 15 units to the
  // pixel it is 45 / 2 = 22. The lines also stop a corner's size short, clear of the rounding.
  const int edge = kShadowLine * p / 2;
  Line(dc, inner.left + kCorner * p, inner.bottom - edge, inner.right - edge, inner.bottom - edge);
  Line(dc, inner.right - edge, inner.bottom - edge, inner.right - edge, inner.top + kCorner * p);
  RestoreDC(dc, saved);
  DeleteObject(highlight);
  DeleteObject(face);
  DeleteObject(shadow);
  // The caption centred both ways, measured on the reference DC.
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  LPCSTR caption = CaptionOf(object);
  const SIZE text = CaptionExtent(object);
  // With edges 100 and 1000 and a text 300 wide, x is 400. A caption wider than the button starts
  // left of it, and the clipping to r cuts both ends alike.
  const int x = (r.left + r.right - text.cx) / 2;
  const int y = (r.top + r.bottom - text.cy) / 2;
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawEffectText(dc, object->attributes.font, x, y, ETO_CLIPPED, &r, caption,
                 static_cast<UINT>(lstrlen(caption)), nullptr);
  SetBkMode(dc, mode);
  return 0;
}

// The face as it was before the press, in device pixels: the release puts it back exactly.
struct KeptFace {
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  // The bitmap the memory DC was created with; it goes back in before the DC and the kept bitmap
  // are deleted.
  HGDIOBJ previous = nullptr;
  RECT device{};
};
// One face for all buttons: keeping another drops the one held before.
KeptFace g_kept;

// Also takes an empty or half-made face, as KeepFace leaves when one of its two creations fails.
// Clearing the handles makes a second call harmless.
void ForgetFace() {
  if (g_kept.memory) {
    SelectObject(g_kept.memory, g_kept.previous);
    DeleteDC(g_kept.memory);
  }
  if (g_kept.bitmap) DeleteObject(g_kept.bitmap);
  g_kept = KeptFace{};
}

// An empty rectangle or a failed creation keeps nothing, and the release then has nothing to put
// back.
void KeepFace(HDC dc, const RECT& device) {
  ForgetFace();
  const int width = device.right - device.left;
  const int height = device.bottom - device.top;
  if (width <= 0 || height <= 0) return;
  g_kept.memory = CreateCompatibleDC(dc);
  g_kept.bitmap = CreateCompatibleBitmap(dc, width, height);
  if (!g_kept.memory || !g_kept.bitmap) {
    ForgetFace();
    return;
  }
  g_kept.previous = SelectObject(g_kept.memory, g_kept.bitmap);
  g_kept.device = device;
  const int saved = SaveDC(dc);
  // With MM_TEXT and both origins at zero, one logical unit is one pixel, so the device rectangle
  // can be passed to BitBlt as it stands. RestoreDC brings the view's mapping back.
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  BitBlt(g_kept.memory, 0, 0, width, height, dc, device.left, device.top, SRCCOPY);
  RestoreDC(dc, saved);
}

void RestoreFace(HDC dc) {
  if (!g_kept.memory) return;
  const RECT& d = g_kept.device;
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  // Lifts the clip region for the copy so that the whole face is put back; RestoreDC returns it.
  SelectClipRgn(dc, nullptr);
  BitBlt(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, g_kept.memory, 0, 0, SRCCOPY);
  RestoreDC(dc, saved);
  ForgetFace();
}

// Pressed, the face moves two pixels right and down with light strips and a grey edge where it was;
// released, it is put back as it was before the press.
void PressFeedback(ViewObjectEntry* object, bool pressed) {
  // Pending painting is done first, so the copy kept below shows the button as it now stands.
  if (CurrentViewWindow) UpdateWindow(CurrentViewWindow);
  HDC dc = DrawingDC;
  if (!dc) return;
  const int p = Pixel();
  const RECT r = DeviceRounded(object);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDP(dc, corners, 2);
  // One is added because a copy leaves out its right and bottom edges: corners (10, 20) and (110,
  // 50) give 101 by 31 pixels.
  const RECT device{corners[0].x, corners[0].y, corners[1].x + 1, corners[1].y + 1};
  if (!pressed) {
    RestoreFace(dc);
    return;
  }
  KeepFace(dc, device);
  const int saved = SaveDC(dc);
  // Clip regions are in device units, so the corner size is not multiplied by p here as it is in
  // Paint. Lying a pixel inside, the region spares the outline.
  HRGN clip =
      CreateRoundRectRgn(corners[0].x + 1, corners[0].y + 1, corners[1].x, corners[1].y, kCorner, kCorner);
  SelectClipRgn(dc, clip);
  const RECT inside{r.left + p, r.top + p, r.right - p, r.bottom - p};
  ScrollDC(dc, kPressShift * p, kPressShift * p, &inside, &inside, nullptr, nullptr);
  HBRUSH grey = CreateSolidBrush(kLightGrey);
  const RECT top{inside.left, inside.top, inside.right, inside.top + kPressTopStrip * p};
  const RECT left{inside.left, inside.top, inside.left + kPressLeftStrip * p, inside.bottom};
  FillRect(dc, &top, grey);
  FillRect(dc, &left, grey);
  DeleteObject(grey);
  HPEN line = CreatePen(PS_SOLID, kFacePen * p, kPressGrey);
  SelectObject(dc, line);
  // Runs up the left side; the LineTo below goes on from the top left corner along the top.
  Line(dc, inside.left, inside.bottom, inside.left, inside.top);
  LineTo(dc, inside.right, inside.top);
  // Must come before the pen is deleted. SelectClipRgn used a copy of the region, so its handle is
  // still ours to delete.
  RestoreDC(dc, saved);
  DeleteObject(line);
  DeleteObject(clip);
}

// Runs for each step of the drag and answers 0 until kObjectTrackEnded is set. The object is
// created at that last step, if the tracking yields a rectangle.
LRESULT CreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  const LongRect* drawn = TrackSizeOutline(
      [](ViewObjectEntry* o, const LongRect& rect) {
        SendObjectMessage(o, kObjectOutline, 0, reinterpret_cast<LPARAM>(&rect));
      },
      nullptr, object, tracking, static_cast<WORD>(flags));
  if (!(flags & kObjectTrackEnded)) return 0;
  if (!drawn) return 0;
  LongRect rect = *drawn;
  // Flags of 0 make Create take the parameter as a bare rectangle and use the default caption.
  if (!SendObjectMessage(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect))) return 0;
  // Posted, not sent, so the panel refreshes after this call has returned.
  if (CurrentViewWindow) PostMessage(GetParent(CurrentViewWindow), WM_COMMAND, kRedisplayCommand, 0);
  return 1;
}

// Answers 0 for success and a status otherwise, the reverse of Paste. The caption's bytes come
// ahead of the base handler's part in the stream, so the two reads can't be swapped.
LRESULT Read(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  std::string bytes;
  if (const int status = ReadStoredBlock(&bytes)) return status;
  // Cleared first, so that a failed read leaves no pointer to a block that was not made.
  object->data = nullptr;
  if (const auto status = BaseObjectHandler(object, kObjectRead, flags, parameter)) return status;
  object->data = NewCaptionBlock(bytes.c_str());
  return object->data ? 0 : kStreamNoMemory;
}

// The block is made before the base handler runs, so a failed allocation leaves the object as it
// was. Until it is stored in the object it belongs to this function, which frees it if the base
// paste fails.
LRESULT Paste(ViewObjectEntry* object, LPARAM parameter) {
  std::string bytes;
  if (!TakeClipboardBlock(reinterpret_cast<MemoryReader*>(parameter), &bytes)) return 0;
  LPVOID block = NewCaptionBlock(bytes.c_str());
  if (!block) return 0;
  if (!BaseObjectHandler(object, kObjectPaste, 0, parameter)) {
    FreeSubmem(block);
    return 0;
  }
  object->data = block;
  return 1;
}

// Answers 1 with the rectangle in DC units, or 0 with the parameter untouched when the object
// slides neither left nor up.
LRESULT PrintExtent(ViewObjectEntry* object, LPARAM parameter) {
  if (!(object->flagWord & kExtentBits)) return 0;
  auto* extent = reinterpret_cast<TextExtentRect*>(parameter);
  if (!extent) return 0;
  const RECT r = ObjectViewRectToDc(ObjectBounds(object));
  *extent =
      TextExtentRect{HeldToShort(r.left), HeldToShort(r.top), HeldToShort(r.right), HeldToShort(r.bottom)};
  return 1;
}

}  // namespace

LRESULT MacroButtonHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags);
    case kObjectAttributes:
    case kObjectFonts:
      // The label flag is taken out before the base handler sees the request.
      return BaseObjectHandler(object, message, flags & ~kObjectLabelFlag, parameter);
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectEndEditing:
    case kObjectAttachedField:
    case kObjectClick:
    case kObjectDataAvailable:
    case kObjectSizeForWidth:
    case kObjectFollowFields:
    case kObjectRemapFormats:
    case kObjectDisplayFormat:
    case kObjectSpellText:
    case kObjectSpellReplace:
    case kObjectInsertReference:
    case kObjectInsertText:
    case kObjectInsertValue:
    case kObjectSetCharFormat:
    case kObjectGetCharFormat:
    case kObjectSetParaFormat:
    case kObjectGetParaFormat:
      return 0;
    case kObjectGetKind:
      return kObjectKindMacroButton;
    case kObjectRead:
      return Read(object, flags, parameter);
    case kObjectPaste:
      return Paste(object, parameter);
    case kObjectPressFeedback:
      // Nonzero flags press and zero releases; the release needs the face kept by the press before
      // it.
      PressFeedback(object, flags != 0);
      return 0;
    case kObjectCommandState:
      switch (LOWORD(flags)) {
        // These commands are answered here without asking the text object, which decides the rest.
        case 853:
        case 855:
        case 4800:
        case 5528:
          return 0;
        case 5543:
          return 1;
        default:
          return TextObjectHandler(object, message, flags, parameter);
      }
    case kObjectPrintExtent:
      return PrintExtent(object, parameter);
    case kObjectTransparent:
      return BaseObjectHandler(object, message, flags, parameter);
    default:
      // The text handler works on the caption block here, so a message that makes it read a text
      // header has to be answered in a case above.
      return TextObjectHandler(object, message, flags, parameter);
  }
}
