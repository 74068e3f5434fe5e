// The check box and radio button (kind 14): one field of the record shown as a mark with a caption,
// on when the field holds the checked value. It keeps, after the head every data-bound object has,
// its caption and the two values it stores; the view windows' "FSChk" window edits it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "expr/velqexpr.h"
#include "gdi.h"
#include "kernel.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "winmgr/objects/checkboxobject.h"
#include "winmgr/objects/dataobject.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/storedblocks.h"
#include "winmgr/objects/storedkinddata.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Tested in the object's flagWord, which Create copies whole from the creation record. Besides the
// shape of the mark it decides how MarkOn treats an empty Boolean value.
constexpr WORD kCheckBoxFormBit = 0x0001;
// The stored block from offset 2: the field, the format, the reserved long, the three positions.
constexpr WORD kStoredHead = 16;
// Create puts this into the reserved long; Encode and Decode carry that long through unchanged.
constexpr DWORD kCreatedReserved = 0x00000F00;
// A Boolean field reads its truth through the expression library.
constexpr SHORT kBooleanFieldType = 5;
// The edit flags: start, end, the focus ring, and the flags that never edit.
constexpr DWORD kEditStart = 0x0001;
constexpr DWORD kEditEnd = 0x0004;
// Either of these bits makes Edit answer 0 before it does anything else, the focus ring included.
constexpr DWORD kEditNever = 0x0008 | 0x0040;
constexpr DWORD kEditFocusRing = 0x0080;
constexpr COLORREF kFocusRingColour = RGB(0, 0, 255);
constexpr int kFocusRingCorner = 6;
// kObjectRefresh: quiet.
constexpr DWORD kRefreshQuiet = 0x0010;
constexpr WPARAM kRedisplayCommand = 1540;

// One block, allocated by Create and hung on object->data. The prefix must stay first, because the
// shared DataObjectHandler reaches the field and format of this same block through DataPrefixOf.
// The texts lie inline, so the single FreeMemory in that handler's kObjectDestroy case releases
// everything.
struct CheckBoxData {
  DataObjectPrefix prefix;
  DWORD reserved;
  char caption[kCheckBoxTextRoom];
  char checked[kCheckBoxTextRoom];
  char unchecked[kCheckBoxTextRoom];
};

// Null both for a null object and for one whose data was not allocated or is already freed, so
// callers need one test.
CheckBoxData* DataOf(ViewObjectEntry* object) {
  return object ? static_cast<CheckBoxData*>(object->data) : nullptr;
}

bool IsCheckBox(const ViewObjectEntry* object) {
  return (object->flagWord & kCheckBoxFormBit) != 0;
}

bool CaptionShown(const ViewObjectEntry* object) {
  return (object->flagWord & kDataLabelShown) != 0;
}

// Compared with the above, below and left values; whatever else comes out is laid out as a caption
// on the right.
WORD CaptionPlace(const ViewObjectEntry* object) {
  return object->flagWord & kDataLabelPositionBits;
}

// The target must have kCheckBoxTextRoom bytes. lstrcpyn stores at most 255 characters and the
// NUL, so the texts stay terminated and Encode can measure them with strlen. A null source empties
// the target.
void Copy(char* to, LPCSTR from) {
  lstrcpyn(to, from ? from : "", kCheckBoxTextRoom);
}

LongRect Rect(LONG left, LONG top, LONG right, LONG bottom) {
  return LongRect{left, top, right, bottom};
}

RECT DcOf(const LongRect& r) {
  return ObjectViewRectToDc(r);
}

// Both rectangles are in view units, and DcOf converts them for drawing. The caption stays all
// zero when the object shows none.
struct Geometry {
  LongRect mark;
  LongRect caption;
};

// Leaves the object's font selected as a side effect. The floor of 1 keeps the mark from vanishing
// and lets Fonts divide by the result.
LONG LineOf(ViewObjectEntry* object) {
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  return std::max<LONG>(1, SelectedLineHeight());
}

// Splits the bounds into mark and caption. With bounds 0,0,200,40, a mark size of 16 by 16, a line
// of 20 and a line width of 4, a caption on the right gives the mark 0,2,16,18 and the caption
// 18,0,200,40. Paint, Bounds, Edit, Fonts and the focus ring all measure through this, so they
// agree on where things are.
Geometry GeometryOf(ViewObjectEntry* object) {
  const LongRect b = ObjectBounds(object);
  const LONG line = LineOf(object);
  LongSize size{};
  ObjectCheckMarkSize(&size, &b);
  // The mark is square and no taller than one text line, however large the object is drawn.
  const LONG side = std::max<LONG>(1, std::min({size.cx, size.cy, line}));
  const LONG gap = object->attributes.lineWidth / 2;
  // The sum is taken in 64 bits because left plus right can exceed a LONG. For 0 to 200 and a side
  // of 16 the mark starts at 92.
  const LONG midX = static_cast<LONG>((std::int64_t{b.left} + b.right - side) / 2);
  // Centres the mark on the first text line, not on the whole height, so it stays level with the
  // start of a caption beside it.
  const LONG lineTop = b.top + (line - side) / 2;
  Geometry g{};
  if (!CaptionShown(object)) {
    g.mark = Rect(b.left, b.top, b.left + side, b.top + side);
    return g;
  }
  switch (CaptionPlace(object)) {
    case kDataLabelAbove:
      g.mark = Rect(midX, b.bottom - side, midX + side, b.bottom);
      g.caption = Rect(b.left, b.top, b.right, g.mark.top - gap);
      break;
    case kDataLabelBelow:
      g.mark = Rect(midX, b.top, midX + side, b.top + side);
      g.caption = Rect(b.left, g.mark.bottom + gap, b.right, b.bottom);
      break;
    case kDataLabelLeft:
      g.mark = Rect(b.right - side, lineTop, b.right, lineTop + side);
      g.caption = Rect(b.left, b.top, g.mark.left - gap, b.bottom);
      break;
    default:
      g.mark = Rect(b.left, lineTop, b.left + side, lineTop + side);
      g.caption = Rect(g.mark.right + gap, b.top, b.right, b.bottom);
      break;
  }
  return g;
}

LONG CaptionWidth(ViewObjectEntry* object, LPCSTR caption) {
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  // Prefers the reference DC for measuring and falls back to the drawing DC. With neither, or with
  // an empty caption, size stays zero and the width comes out as that of zero pixels.
  HDC dc = TextReferenceDC ? TextReferenceDC : DrawingDC;
  SIZE size{};
  if (dc && caption[0]) GetTextExtentPoint32(dc, caption, lstrlen(caption), &size);
  return ObjectDcLengthToView(HeldToShort(size.cx));
}

// The natural size: a line square, with the caption's width beside it or a line above or below.
LongRect NaturalRect(ViewObjectEntry* object, const LongRect& at) {
  // Only the top left corner of the given rectangle is used. With a line of 20 and a caption 70
  // wide beside the mark, the width is 20 + 10 + 70 = 100 and the height 20.
  const CheckBoxData* d = DataOf(object);
  const LONG line = LineOf(object);
  LONG width = line;
  LONG height = line;
  if (CaptionShown(object) && d) {
    const WORD place = CaptionPlace(object);
    if (place == kDataLabelLeft || place == kDataLabelRight)
      width = line + line / 2 + CaptionWidth(object, d->caption);
    else
      height = 2 * line;
  }
  return Rect(at.left, at.top, HeldToLong(std::int64_t{at.left} + width),
              HeldToLong(std::int64_t{at.top} + height));
}

// Reads the field as text. The field reader may fill the local buffer or answer with a global
// memory block; either way the caller gets its own string, and the block is freed here.
std::string ValueText(DWORD fieldId, BYTE* record) {
  char text[kObjectTextRoom] = "";
  const FieldObjectData field{0, fieldId, 0};
  // Lives until the function returns, so it spans both the read and the release of the memo block.
  const HeldRecordRows held(record, FieldTable(fieldId));
  BYTE* reading = record;
  if (HGLOBAL memo = GetObjectFieldText(&field, &reading, text, 0)) {
    std::string whole;
    // The text is copied out before the unlock and the free, since the pointer dies with the
    // block. If the lock fails the result is an empty string and the block is still freed.
    if (const auto* bytes = static_cast<const char*>(GlobalLock(memo))) whole = bytes;
    GlobalUnlock(memo);
    FreeFieldValueBlock(memo, fieldId, record);
    return whole;
  }
  return text;
}

// Compares the exact text first, case included, which serves fields of all types. A Boolean field
// gets a second chance by truth: a value spelled differently from the checked text still turns the
// mark on when ATOBOOL reads both alike. The unchecked text is not consulted, so a value matching
// neither text shows as off.
bool MarkOn(ViewObjectEntry* object, const CheckBoxData& d, BYTE* record) {
  if (!record) return false;
  const std::string value = ValueText(d.prefix.fieldId, record);
  if (value == d.checked) return true;
  if (GetFieldType(GetCurrentDocumentData(), d.prefix.fieldId) != kBooleanFieldType) return false;
  // A radio button stays off for an empty Boolean value. A check box goes on to the comparison, so
  // one whose checked text reads as false is on if ATOBOOL reads the empty text as false too.
  if (value.empty() && !IsCheckBox(object)) return false;
  // Both sides are reduced to true or false first, so two different nonzero answers still count as
  // equal.
  return (ATOBOOL(value.c_str()) != 0) == (ATOBOOL(d.checked) != 0);
}

// Gives GDI's Rectangle, which is declared WINAPI, the default calling convention of the function
// pointer handed to DrawShapeShadow.
BOOL RectangleShape(HDC dc, int left, int top, int right, int bottom) {
  return Rectangle(dc, left, top, right, bottom);
}

// Draws the shadow, then the mark over it, then the caption. The answer is 0 on each path, so it
// tells the sender nothing about whether something was drawn.
LRESULT Paint(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  CheckBoxData* d = DataOf(object);
  if (!d || !DrawingDC) return 0;
  if ((flags & kObjectPaintSkipHidden) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  const Geometry g = GeometryOf(object);
  const RECT mark = DcOf(g.mark);
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  DrawShapeShadow(object, mark, &RectangleShape);
  // The parameter is the address of a record pointer and is read only when the flag says so.
  // Without a record MarkOn answers false and the mark is drawn off.
  BYTE* record =
      (flags & kObjectPaintRecordGiven) && parameter ? *reinterpret_cast<BYTE* const*>(parameter) : nullptr;
  ObjectDrawCheckMark(object, mark, MarkOn(object, *d, record) ? TRUE : FALSE, FALSE,
                      IsCheckBox(object) ? FALSE : TRUE);
  if (!CaptionShown(object) || !d->caption[0]) return 0;
  // Selected again because the shadow and mark calls have used the same DC since, and the width
  // measured below must be that of the caption's own font.
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const RECT box = DcOf(g.caption);
  SIZE size{};
  GetTextExtentPoint32(DrawingDC, d->caption, lstrlen(d->caption), &size);
  // The room left beside the text: with 60 free, right alignment moves the start by 60 and
  // centring by 30. A caption wider than its box gives 0, so it starts at the left edge and is
  // clipped on the right.
  const LONG free = std::max<LONG>(0, (box.right - box.left) - size.cx);
  LONG x = box.left;
  if (object->attributes.font.flags & kStyleWordRight) x += free;
  if (object->attributes.font.flags & kStyleWordCentre) x += free / 2;
  // An invalid fill colour stands for no fill, and the text is drawn over what is already there.
  // With a valid one ETO_OPAQUE fills the whole caption box, not just the cells behind the
  // letters.
  const bool opaque = IsValidColour(object->attributes.fillColour);
  const int mode = SetBkMode(DrawingDC, opaque ? OPAQUE : TRANSPARENT);
  if (opaque) SetBkColor(DrawingDC, DeviceColour(object->attributes.fillColour));
  DrawEffectText(DrawingDC, object->attributes.font, x, box.top, ETO_CLIPPED | (opaque ? ETO_OPAQUE : 0),
                 &box, d->caption, static_cast<UINT>(lstrlen(d->caption)), nullptr);
  SetBkMode(DrawingDC, mode);
  return 0;
}

LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const auto* creation = reinterpret_cast<const FieldObjectCreation*>(parameter);
  if (!creation) return 0;
  // Allocated before the object is touched, so running out of memory leaves the entry as it was.
  auto* d = static_cast<CheckBoxData*>(AllocZeroMemory(sizeof(CheckBoxData)));
  if (!d) return 0;
  BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(creation->bounds));
  // Comes after the base handler's creation step, so that the view's label font replaces the font
  // set there.
  if (const ViewRecord* view = CurrentViewRecord()) object->attributes.font = view->labelFont;
  object->data = d;
  d->prefix = DataObjectPrefix{nullptr, kNoField, 0};
  d->reserved = kCreatedReserved;
  // Zeroed first, so a lookup that fills nothing in leaves the caption empty when no label text
  // was given either.
  FieldInfo info{};
  GetFieldInfo(creation->fieldId, &info);
  Copy(d->caption, creation->labelText ? creation->labelText : info.name);
  // The words are copied at creation. A later change of the expression library's words does not
  // alter the values of existing objects.
  Copy(d->checked, TrueWord());
  Copy(d->unchecked, FalseWord());
  object->flagWord = creation->flagWord;
  object->namedStyle = creation->namedStyle;
  std::fill(std::begin(object->macros), std::end(object->macros), WORD{0});
  // Binding goes through the message so that the shared handler also sets or clears the memo bit
  // in flagWord. It must follow the assignment of object->data, which the handler writes to, and
  // of flagWord, which would otherwise overwrite that bit.
  SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, static_cast<LPARAM>(creation->fieldId));
  if (creation->bounds) {
    LongRect rect = *creation->bounds;
    // Nonzero flags ask for the natural size. This can only be measured now that the font, the
    // caption and the flag word are in place; the bounds finally used go back to the caller
    // through the creation record.
    if (flags) rect = NaturalRect(object, rect);
    ObjectSetBounds(object, rect);
    *creation->bounds = ObjectBounds(object);
  }
  return 1;
}

LRESULT Bounds(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  auto* out = reinterpret_cast<LongRect*>(parameter);
  if (!out) return 0;
  // The unit bit is taken off only to choose the form. The default case passes on the original
  // flags and returns at once, so a rectangle the shared handler has answered is not converted a
  // second time here.
  const DWORD form = flags & ~kObjectBoundsInDc;
  LongRect r{};
  switch (form) {
    case kObjectBoundsInner: {
      r = ObjectBounds(object);
      // Integer half of the line width: a width of 5 takes 2 off each side.
      const LONG half = object->attributes.lineWidth / 2;
      r = Rect(r.left + half, r.top + half, r.right - half, r.bottom - half);
      break;
    }
    case kCheckBoundsCaption:
      r = GeometryOf(object).caption;
      break;
    case kCheckBoundsNatural:
      r = NaturalRect(object, ObjectBounds(object));
      break;
    case kCheckBoundsMark:
      r = GeometryOf(object).mark;
      break;
    default:
      return DataObjectHandler(object, kObjectBounds, flags, parameter);
  }
  if (flags & kObjectBoundsInDc) {
    const RECT dc = DcOf(r);
    r = Rect(dc.left, dc.top, dc.right, dc.bottom);
  }
  *out = r;
  return 0;
}

// The focus ring: a rounded rectangle one pixel outside the caption (the mark without one), in a
// one-pixel blue pen that inverts what it crosses, so that drawing it again takes it away.
void ToggleFocusRing(ViewObjectEntry* object) {
  if (!DrawingDC) return;
  const Geometry g = GeometryOf(object);
  const RECT r = DcOf(CaptionShown(object) ? g.caption : g.mark);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // The corners become device pixels while the view's mapping is still in force. The mapping is
  // then reset to plain pixels, so the ring keeps its one-pixel line and distance at each view
  // scale.
  LPtoDP(DrawingDC, corners, 2);
  const int saved = SaveDC(DrawingDC);
  SetMapMode(DrawingDC, MM_TEXT);
  SetWindowOrgEx(DrawingDC, 0, 0, nullptr);
  SetViewportOrgEx(DrawingDC, 0, 0, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kFocusRingColour);
  SelectObject(DrawingDC, pen);
  SelectObject(DrawingDC, GetStockObject(NULL_BRUSH));
  // Each channel becomes NOT (pen XOR screen). With the blue pen, white (255,255,255) turns into
  // (0,0,255), and a second pass brings back white. The null brush leaves the inside alone.
  SetROP2(DrawingDC, R2_NOTXORPEN);
  // Smaller and larger values are sorted out first, because a mapping with a flipped axis can put
  // the top below the bottom in device pixels.
  RoundRect(DrawingDC, std::min(corners[0].x, corners[1].x) - 1, std::min(corners[0].y, corners[1].y) - 1,
            std::max(corners[0].x, corners[1].x) + 1, std::max(corners[0].y, corners[1].y) + 1,
            kFocusRingCorner, kFocusRingCorner);
  // Must come before DeleteObject, since GDI does not properly delete a pen that is still selected
  // in a DC.
  RestoreDC(DrawingDC, saved);
  DeleteObject(pen);
  const ViewState* state = GetCurrentViewState();
  if (state && state->editWindow && IsWindow(state->editWindow))
    InvalidateRect(state->editWindow, nullptr, TRUE);
}

LRESULT Edit(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  CheckBoxData* d = DataOf(object);
  const LongRect b = ObjectBounds(object);
  // An object of zero height cannot be edited; neither the ring nor the editor is started for it.
  if (!d || (flags & kEditNever) || b.bottom == b.top) return 0;
  // The ring comes and goes with the edit's start and end as well as on its own.
  if (flags & kEditFocusRing) ToggleFocusRing(object);
  // With neither start nor end the call was at most about the ring, and 1 tells the sender that it
  // was toggled.
  if (!(flags & (kEditStart | kEditEnd))) return (flags & kEditFocusRing) ? 1 : 0;
  const RECT mark = DcOf(GeometryOf(object).mark);
  // The request is a local that lives until ObjectEditCheckBox returns. Its rectangle and line
  // width are already in DC units.
  const CheckBoxEditRequest request{mark,
                                    ObjectViewLengthToDc(object->attributes.lineWidth),
                                    IsCheckBox(object) ? TRUE : FALSE,
                                    DeviceColour(object->attributes.textColour),
                                    d->checked,
                                    d->unchecked};
  return ObjectEditCheckBox(object, flags, parameter, request);
}

// The font set: the caption keeps its number of lines, the object grows or shrinks by them.
LRESULT Fonts(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  // The label bit is taken off the flags here and in the set below, because the caption and the
  // object share one font.
  if (!(flags & kObjectSetFlag))
    return BaseObjectHandler(object, kObjectFonts, flags & ~kObjectLabelFlag, parameter);
  // The old line and caption height must be taken before the base handler changes the font, or the
  // number of lines would be counted with the new one.
  const LONG oldLine = LineOf(object);
  const LongRect oldCaption = GeometryOf(object).caption;
  const LONG captionHeight = oldCaption.bottom - oldCaption.top;
  // Rounds to the nearest whole line. A caption 40 high with a line of 18 gives (40 + 9) / 18 = 2
  // lines; with a new line of 24 the bottom then moves by 2 * 24 - 40 = 8.
  const LONG lines = std::max<LONG>(1, (captionHeight + oldLine / 2) / oldLine);
  const LRESULT answer = BaseObjectHandler(object, kObjectFonts, flags & ~kObjectLabelFlag, parameter);
  const LONG newLine = LineOf(object);
  LongRect r = ObjectBounds(object);
  r.bottom = HeldToLong(std::int64_t{r.bottom} + std::int64_t{lines} * newLine - captionHeight);
  // A result without height is dropped, and the object keeps its old rectangle with the new font.
  if (r.bottom > r.top)
    SendObjectMessage(object, kObjectSetRect, kObjectSetRectWhole, reinterpret_cast<LPARAM>(&r));
  return answer;
}

LRESULT SizeForWidth(ViewObjectEntry* object, DWORD characters, LPARAM parameter) {
  auto* out = reinterpret_cast<LongRect*>(parameter);
  if (!out) return 0;
  // Holds the view at full scale until the function returns, so the answer does not depend on the
  // current zoom. It must precede the measuring.
  HeldViewScale held(kViewScaleFull);
  // The rectangle is read for its left and top and gets a new right and bottom. For 10 characters,
  // a widest character of 12 and a line of 20 the width is 11 * 12 + 20 = 152. The product is
  // taken in 64 bits, as the character count is a full DWORD.
  const LONG line = LineOf(object);
  const LONG widest = ObjectDcLengthToView(HeldToShort(SelectedReferenceMetrics().tmMaxCharWidth));
  LONG height = line;
  if (CaptionShown(object) &&
      (CaptionPlace(object) == kDataLabelAbove || CaptionPlace(object) == kDataLabelBelow))
    height *= 2;
  *out = Rect(out->left, out->top, HeldToLong(out->left + (std::int64_t{characters} + 1) * widest + line),
              out->top + height);
  return 1;
}

// Query copies the caption out into a buffer of kCheckBoxTextRoom bytes, set replaces it, and a
// null text on set empties it. With neither flag the answer is the room the caption needs, its NUL
// included.
LRESULT Caption(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  CheckBoxData* d = DataOf(object);
  if (!d) return 0;
  auto* text = reinterpret_cast<LPSTR>(parameter);
  if (flags & kObjectQueryFlag) {
    if (text) lstrcpyn(text, d->caption, kCheckBoxTextRoom);
    return 1;
  }
  if (flags & kObjectSetFlag) {
    Copy(d->caption, text);
    return 1;
  }
  return lstrlen(d->caption) + 1;
}

// The block from offset 2 as stored.
std::string Encode(const CheckBoxData& d) {
  // With the caption "Paid" and the values "Yes" and "No" the texts take 5, 4 and 3 bytes: the
  // caption lies at 16, the checked value at 21, the unchecked at 25, and the block is 28 long.
  // The head lists the positions in another order than the texts follow. Three full texts still
  // fit the 16-bit positions. The editor window in the prefix is not stored.
  std::string out(kStoredHead, '\0');
  auto* head = reinterpret_cast<BYTE*>(out.data());
  WriteLE32(head, d.prefix.fieldId);
  WriteLE16(head + 4, d.prefix.format);
  WriteLE32(head + 6, d.reserved);
  const auto captionLength = static_cast<WORD>(std::strlen(d.caption) + 1);
  const auto checkedLength = static_cast<WORD>(std::strlen(d.checked) + 1);
  WriteLE16(head + 10, static_cast<WORD>(kStoredHead + captionLength));
  WriteLE16(head + 12, static_cast<WORD>(kStoredHead + captionLength + checkedLength));
  WriteLE16(head + 14, kStoredHead);
  out.append(d.caption, captionLength);
  out.append(d.checked, checkedLength);
  out.append(d.unchecked, std::strlen(d.unchecked) + 1);
  return out;
}

// A text at a position of the block: within it and ended by a NUL before its end.
bool TextAt(const std::string& block, WORD position, char* out) {
  // A position inside the head is refused as well as one past the end: a block of 28 bytes admits
  // 16 to 27. A text longer than the room is cut by Copy, not refused.
  if (position < kStoredHead || position >= block.size()) return false;
  const std::size_t nul = block.find('\0', position);
  if (nul == std::string::npos) return false;
  Copy(out, block.substr(position, nul - position).c_str());
  return true;
}

// Positions are followed as they stand, so the texts may lie in another order than Encode writes.
// On false the target may be half filled and must not be used. The window starts out null, as a
// freshly read object has no editor.
bool Decode(const std::string& block, CheckBoxData* d) {
  if (block.size() < kStoredHead) return false;
  const auto* head = reinterpret_cast<const BYTE*>(block.data());
  d->prefix = DataObjectPrefix{nullptr, ReadLE32(head), ReadLE16(head + 4)};
  d->reserved = ReadLE32(head + 6);
  return TextAt(block, ReadLE16(head + 14), d->caption) && TextAt(block, ReadLE16(head + 10), d->checked) &&
         TextAt(block, ReadLE16(head + 12), d->unchecked);
}

// The read, write, size, copy and paste cases of CheckBoxHandler all go through this pair, so a
// change of layout must be made in both functions together.
constexpr StoredKindData<CheckBoxData> kStored{&Encode, &Decode};

// For this message the flags carry a command id. Six ids get a fixed answer whatever the object's
// state; the rest go to the shared handler.
LRESULT CommandState(ViewObjectEntry* object, DWORD command, LPARAM parameter) {
  switch (command) {
    case 855:
    case 5528:
    case 6000:
      return 0;
    case 4415:
    case 5538:
    case 5543:
      return 1;
    default:
      return DataObjectHandler(object, kObjectCommandState, command, parameter);
  }
}

}  // namespace

// Points into the library's settings and is not a copy, so callers should copy it at once, as
// Create does. A failed EXPRINIT, missing settings and an empty word all lead to the built-in
// word.
LPCSTR TrueWord() {
  ExprSettings* settings = nullptr;
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) == 0 && settings && settings->trueWord[0])
    return settings->trueWord;
  return "Yes";
}

LPCSTR FalseWord() {
  ExprSettings* settings = nullptr;
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) == 0 && settings && settings->falseWord[0])
    return settings->falseWord;
  return "No";
}

BOOL SetCheckBoxValues(ViewObjectEntry* object, LPCSTR caption, LPCSTR checked, LPCSTR unchecked) {
  CheckBoxData* d = DataOf(object);
  if (!d) return FALSE;
  // The null tests matter, because Copy would empty the text on null instead of keeping it. Only
  // the data changes; the object is not repainted from here.
  if (caption) Copy(d->caption, caption);
  if (checked) Copy(d->checked, checked);
  if (unchecked) Copy(d->unchecked, unchecked);
  return TRUE;
}

// Each buffer given must have kCheckBoxTextRoom bytes; a null one is skipped.
BOOL GetCheckBoxValues(ViewObjectEntry* object, LPSTR caption, LPSTR checked, LPSTR unchecked) {
  const CheckBoxData* d = DataOf(object);
  if (!d) return FALSE;
  if (caption) lstrcpyn(caption, d->caption, kCheckBoxTextRoom);
  if (checked) lstrcpyn(checked, d->checked, kCheckBoxTextRoom);
  if (unchecked) lstrcpyn(unchecked, d->unchecked, kCheckBoxTextRoom);
  return TRUE;
}

// Messages not answered here go to DataObjectHandler, which hands on to the base in turn.
// Destruction takes that way too and frees the data allocated by Create.
LRESULT CheckBoxHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags, parameter);
    case kObjectBounds:
      return Bounds(object, flags, parameter);
    case kObjectInvalidate:
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectSetRect: {
      const auto* rect = reinterpret_cast<const LongRect*>(parameter);
      // A rectangle shrunk to a point is refused when the whole rectangle is being set. One with
      // just one side of zero length still passes.
      if (rect && rect->left == rect->right && rect->top == rect->bottom && (flags & kObjectSetRectWhole))
        return 0;
      return DataObjectHandler(object, message, flags, parameter);
    }
    // Edit serves the start as well as the end of editing, told apart by the flags.
    case kObjectEndEditing:
      return Edit(object, flags, parameter);
    case kObjectRefresh:
      if (flags & kRefreshQuiet) return 0;
      if (CurrentViewWindow) SendMessage(GetParent(CurrentViewWindow), WM_COMMAND, kRedisplayCommand, 0);
      return 1;
    case kObjectGetKind:
      return kObjectKindCheckBox;
    case kObjectRead:
      return kStored.Read(object, flags, parameter);
    case kObjectWrite:
      return kStored.Write(object, parameter);
    case kObjectDataSize:
      return kStored.Size(object, flags, parameter);
    case kObjectCopy:
      return kStored.Copy(object, parameter);
    case kObjectPaste:
      return kStored.Paste(object, parameter);
    // Answered here so that the shared handler does not pass clipboard and sizing messages to the
    // editor window.
    case kObjectWindowMessage:
      return 0;
    case kObjectCommandState:
      return CommandState(object, flags, parameter);
    case kObjectFonts:
      return Fonts(object, flags, parameter);
    case kObjectSizeForWidth:
      return SizeForWidth(object, flags, parameter);
    case kObjectLabelText:
      return Caption(object, flags, parameter);
    default:
      return DataObjectHandler(object, message, flags, parameter);
  }
}
