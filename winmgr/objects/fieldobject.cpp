// The field object: its kind data, made from a field and sized for a number of characters, painted
// (the value, or in design the field's name in a dotted outline; the label on any side; frames, 3-D
// sides, baselines, the drop-down arrow and the scroll bar of a value that does not fit), its label
// and attribute messages, and its stored and clipboard forms. Every stored length is checked against
// what holds it before it is used: a damaged block fails the read, it never reaches the object.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/fieldoptions.h"
#include "datamgr/fields/panelfields.h"
#include "datamgr/records/cursors.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/recordreads.h"
#include "datamgr/records/recordservices.h"
#include "datamgr/records/viewstate.h"
#include "datamgr/styles/stylevalues.h"
#include "gdi.h"
#include "kernel.h"
#include "resource/small/speller.h"
#include "resource/styles/fieldobjectproperties.h"
#include "user.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/fieldservices.h"
#include "utils/memory.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/keptpens.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/command_ids.h"
#include "winmgr/program/viewcontext.h"

namespace {

// Create compares a field's type with this zero, which is also what a zeroed FieldInfo would hold;
// InfoOf therefore answers 0xFFFF for a field it cannot look up.
inline constexpr WORD kNumberType = 0;

// The revisions the stored block changed at: the label's font size was stored doubled before the
// first; two list field ids came with the second, two more with the last; the label's attributes
// took their whole form with the fourth; the display format's input bit was implied up to the third.
inline constexpr WORD kRevisionLabelSizeHalved = 10;
inline constexpr WORD kRevisionTwoListFields = 14;
// This bound is tested with <=, so revision 25 itself still gets the bit; the revisions of the ids
// and the label's attributes are tested with >= and already have the newer form at their own
// number.
inline constexpr WORD kRevisionImpliedInputFormat = 25;
inline constexpr WORD kRevisionWholeLabelAttributes = 28;
inline constexpr WORD kRevisionFourListFields = 38;
inline constexpr DWORD kOldLabelAttributesSize = 20;
// Before the line style was stored, these line colours stood for the two bevelled frames.
inline constexpr DWORD kOldSunkenColour = 0xDF000000;
inline constexpr DWORD kOldRaisedColour = 0xBF000000;
inline constexpr WORD kLineStyleSunken = 1;
inline constexpr WORD kLineStyleRaised = 2;
inline constexpr WORD kLineStyleDouble = 7;

// The stored block's room: the fixed bytes, the label, its NUL and the spare byte.
inline constexpr DWORD kStoredBlockRoom = kFieldBlockFixedBytes + kFieldLabelRoom + 1;
// A value list larger than this is not one a document holds.
inline constexpr DWORD kValueListMostBytes = 0x100000;

// A new object is this many view units across and down before it is sized.
inline constexpr LONG kUnsizedExtent = 32000;
// The width of a box drawn with a click, in characters.
inline constexpr WORD kClickWidth = 10;
// The value box's text starts this many pixel lengths inside its frame, each side.
inline constexpr LONG kInsetPixels = 2;
// The scroll bar: its width in pixels, and its class.
inline constexpr int kScrollBarPixels = 12;
inline constexpr char kScrollBarClass[] = "SCROLLBAR";
// The bar's window properties: the view it was made on and the object's index there.
inline constexpr char kScrollBarViewProperty[] = "H";
inline constexpr char kScrollBarIndexProperty[] = "L";
// Paint flag: the background pass.
inline constexpr DWORD kPaintBackground = 0x0008;
// Message 65: destroy the bar rather than hide it. Message 66: reset it; move it even when hidden.
inline constexpr DWORD kScrollBarDestroy = 0x0004;
inline constexpr DWORD kScrollBarReset = 0x1000;
inline constexpr DWORD kScrollBarAlways = 0x0001;
// Message 22: quietly.
inline constexpr DWORD kRefreshQuiet = 0x0010;
// Message 69: the four ids, not only the first.
inline constexpr DWORD kListFieldsAll = 0x0040;
// Message 5: the value box, the label rectangle, the frame rectangle.
inline constexpr DWORD kBoundsValueBox = kFieldBoundsValueBox;
inline constexpr DWORD kBoundsLabel = 0x04;
inline constexpr DWORD kBoundsFrame = 0x20;
// The 3-D sides' colours.
inline constexpr COLORREF kLightGrey = RGB(0xC0, 0xC0, 0xC0);
inline constexpr COLORREF kDarkGrey = RGB(0x80, 0x80, 0x80);
inline constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

bool LabelShown(const ViewObjectEntry* object) {
  return (object->flagWord & kDataLabelShown) != 0;
}

// The left bit counts only while the label is shown, so a hidden label has no say in the baseline,
// the width or the height of the field.
bool LabelBeside(const ViewObjectEntry* object) {
  return LabelShown(object) && (object->flagWord & kDataLabelLeft) != 0;
}

// Painting, bounds, line counting and the scroll bar take their rectangles from this split. It
// uses the label sizes kept in the block, so LayoutFieldLabel must have run since the bounds, the
// label's text or its font last changed.
LabelSplit SplitOf(ViewObjectEntry* object, const FieldObjectBlock& b) {
  return SplitLabelStrip(ObjectBounds(object), object->flagWord, b.labelWidth, b.labelHeight);
}

FieldInfo InfoOf(DWORD fieldId) {
  FieldInfo info{};
  info.type = 0xFFFF;
  // The type is set again here because a failed lookup may have written to the structure. Without
  // the mark an unknown field would pass for type 0, a number, and Create would right-align it.
  if (fieldId == kNoField || fieldId == 0 || GetFieldInfo(fieldId, &info) == 0) info.type = 0xFFFF;
  return info;
}

// May be null when neither DC exists; LabelTextWidth tests for that, and DrawLabel runs only once
// Paint has found a DrawingDC.
HDC MeasuringDC() {
  return TextReferenceDC ? TextReferenceDC : DrawingDC;
}

// The label's text extent across with the label's font selected.
LONG LabelTextWidth(const FieldObjectBlock& b) {
  // Measures with whatever font is selected now, so LayoutFieldLabel calls MetricsOf on the label
  // first. The result is in DC units and the caller converts it.
  HDC dc = MeasuringDC();
  if (!dc) return 0;
  SIZE size{};
  GetTextExtentPoint32(dc, b.labelText, static_cast<int>(std::strlen(b.labelText)), &size);
  return size.cx;
}

// --- Attributes in stored form ---------------------------------------------------------------------

void PutAttributes(BYTE* out, const DrawAttributes& a) {
  // Writes 28 bytes, low byte first: four colours at 0 to 15, line width and style at 16 and 18,
  // the font at 20 to 27. GetAttributes reads the same offsets, and stored documents depend on
  // them, so the two must change together.
  WriteLE32(out + 0, a.lineColour);
  WriteLE32(out + 4, a.fillColour);
  WriteLE32(out + 8, a.textColour);
  WriteLE32(out + 12, a.shadowColour);
  WriteLE16(out + 16, a.lineWidth);
  WriteLE16(out + 18, a.lineStyle);
  WriteLE32(out + 20, a.font.size);
  WriteLE16(out + 24, a.font.face);
  WriteLE16(out + 26, a.font.flags);
}

DrawAttributes GetAttributes(const BYTE* in) {
  // The values are given by position, so their order here has to follow the order of the members
  // of DrawAttributes and FontSpec.
  return DrawAttributes{ReadLE32(in + 0),
                        ReadLE32(in + 4),
                        ReadLE32(in + 8),
                        ReadLE32(in + 12),
                        ReadLE16(in + 16),
                        ReadLE16(in + 18),
                        FontSpec{ReadLE32(in + 20), ReadLE16(in + 24), ReadLE16(in + 26)}};
}

// The old 20 bytes: line and fill colour, line width, the font, a spare word; the bevelled frames
// were told by their line colour.
DrawAttributes GetOldAttributes(const BYTE* in) {
  // The font starts at offset 10, directly after the two-byte line width, so its size is not on a
  // four-byte boundary; ReadLE32 is used rather than a cast. Bytes 18 and 19 are not read.
  const OldAttributes old{ReadLE32(in + 0), ReadLE32(in + 4), ReadLE16(in + 8),
                          FontSpec{ReadLE32(in + 10), ReadLE16(in + 14), ReadLE16(in + 16)}};
  DrawAttributes a{};
  WidenOldAttributes(&a, old);
  if (a.lineColour == kOldSunkenColour || a.lineColour == kOldRaisedColour) {
    // The style is chosen before the colour is cleared, because the colour is what tells the two
    // frames apart. Once the style carries that meaning the colour becomes 0, so the marker value
    // is not drawn as a real colour.
    a.lineStyle = a.lineColour == kOldSunkenColour ? kLineStyleSunken : kLineStyleRaised;
    a.lineColour = 0;
  }
  return a;
}

// --- The stored block ------------------------------------------------------------------------------

DWORD EncodeBlock(const FieldObjectBlock& b, BYTE* out) {
  // The layout is field id at 0, format at 4, label attributes at 6, a zero word at 34, label
  // width, height and baseline at 36, 40 and 44, visible lines at 48, the list ids from 49, then
  // the label. DecodeBlock works out the same offsets from the revision, so a change here needs a
  // new revision there.
  WriteLE32(out + 0, b.prefix.fieldId);
  WriteLE16(out + 4, b.prefix.format);
  PutAttributes(out + 6, b.label);
  WriteLE16(out + 34, 0);
  WriteLE32(out + 36, static_cast<DWORD>(b.labelWidth));
  WriteLE32(out + 40, static_cast<DWORD>(b.labelHeight));
  WriteLE32(out + 44, static_cast<DWORD>(b.baseline));
  out[48] = b.visibleLines;
  for (size_t i = 0; i < kValueListFieldCount; ++i) WriteLE32(out + 49 + 4 * i, b.listFields[i]);
  // The count stops at kFieldLabelRoom - 1 even if the text had no NUL, so at most
  // kFieldBlockFixedBytes + kFieldLabelRoom + 1 bytes are written, which is exactly
  // kStoredBlockRoom.
  const size_t length = strnlen(b.labelText, kFieldLabelRoom - 1);
  std::memcpy(out + kFieldBlockFixedBytes, b.labelText, length);
  out[kFieldBlockFixedBytes + length] = 0;
  out[kFieldBlockFixedBytes + length + 1] = 0;
  // The size takes in the NUL and the spare zero byte: the label "Name" gives
  // kFieldBlockFixedBytes + 4 + 2.
  return static_cast<DWORD>(kFieldBlockFixedBytes + length + 2);
}

// Revision 13 stored no ids, 14 to 37 stored two, and 38 onwards four. DecodeBlock uses the count
// both to find where the label starts and to know which ids to read.
WORD ListFieldsStored(WORD revision) {
  if (revision >= kRevisionFourListFields) return 4;
  if (revision >= kRevisionTwoListFields) return 2;
  return 0;
}

// The block as the revision stored it, into b; false when a length does not fit what holds it.
bool DecodeBlock(const BYTE* in, DWORD size, WORD revision, FieldObjectBlock* b) {
  const bool wholeAttributes = revision >= kRevisionWholeLabelAttributes;
  const DWORD attributes = wholeAttributes ? kDrawAttributesSize : kOldLabelAttributesSize;
  const WORD ids = ListFieldsStored(revision);
  // Field id and format take 6 bytes, then come the attributes, a spare word, three longs, the
  // line count and the ids. Four ids with 28 attribute bytes make 6 + 28 + 2 + 12 + 1 + 16 = 65;
  // revision 14, with 20 attribute bytes and two ids, makes 6 + 20 + 2 + 12 + 1 + 8 = 49.
  const DWORD fixed = 6 + attributes + 2 + 12 + 1 + 4u * ids;
  // The current block is never under its least size; an older one holds at least its label's NUL.
  const DWORD least = ids == 4 ? kFieldBlockLeastSize - 2 : fixed + 1;
  // This test comes before any read from the block. The second half guarantees at least one byte
  // after the fixed part, so room below cannot wrap round or be zero.
  if (size < least || size < fixed + 1) return false;
  const BYTE* label = in + fixed;
  const DWORD room = size - fixed;
  // The search for the NUL stays within the bytes that were read, so a label that is not ended
  // there is refused instead of being followed past the block.
  const void* end = std::memchr(label, 0, room);
  if (!end) return false;
  const auto length = static_cast<DWORD>(static_cast<const BYTE*>(end) - label);
  // A label of kFieldLabelRoom - 1 characters is the longest taken, which leaves room for the NUL
  // in labelText. The block b is first written after this last test, so a refused one leaves it as
  // it was.
  if (length >= kFieldLabelRoom) return false;
  *b = FieldObjectBlock{};
  b->prefix.fieldId = ReadLE32(in + 0);
  b->prefix.format = ReadLE16(in + 4);
  b->label = wholeAttributes ? GetAttributes(in + 6) : GetOldAttributes(in + 6);
  // Skips the spare word after the attributes. From here width, height and baseline are at 0, 4
  // and 8, the line count at 12 and the ids at 13, whatever size the attributes had.
  const BYTE* at = in + 6 + attributes + 2;
  b->labelWidth = static_cast<LONG>(ReadLE32(at));
  b->labelHeight = static_cast<LONG>(ReadLE32(at + 4));
  b->baseline = static_cast<LONG>(ReadLE32(at + 8));
  b->visibleLines = at[12];
  // Ids the revision did not store have to read as no field, so all are set first and the stored
  // ones then written over them.
  for (DWORD& id : b->listFields) id = kNoField;
  for (size_t i = 0; i < ids; ++i) b->listFields[i] = ReadLE32(at + 13 + 4 * i);
  std::memcpy(b->labelText, label, length);
  b->labelText[length] = 0;
  // The size is divided as a signed number, so a stored 480 becomes 240 and a negative size keeps
  // its sign. This touches the label's font alone; the object's own attributes come with the
  // common part.
  if (revision < kRevisionLabelSizeHalved)
    b->label.font.size = static_cast<DWORD>(static_cast<LONG>(b->label.font.size) / 2);
  if (revision <= kRevisionImpliedInputFormat) b->prefix.format |= kDisplayFormatInputBit;
  return true;
}

// Finds the revision by asking downwards from 38 and taking the first that the stream reaches. A
// newer stream also answers 38, the newest layout DecodeBlock knows, and one that reaches none
// answers 0.
WORD StreamRevision() {
  for (WORD r = kRevisionFourListFields; r > 0; --r)
    if (VersionAtLeast(r)) return r;
  return 0;
}

// A size of 0 stands for no list, both here and in the stored and clipboard forms. GlobalSize may
// answer more than was asked for when the block was made, so a written list can carry a few bytes
// after its last entry.
DWORD ListSize(HGLOBAL list) {
  return list ? static_cast<DWORD>(GlobalSize(list)) : 0;
}

// A value list block's count and entry width fit its size.
bool ListFits(const BYTE* bytes, DWORD size) {
  // Count and width are two words at the start, so the head must be there before they are read.
  // The product is taken in 64 bits: 65535 entries of 65535 bytes would overflow an int. Bytes
  // left over after the entries are allowed.
  if (size < kValueListHead) return false;
  const std::uint64_t entries = std::uint64_t{ReadLE16(bytes)} * ReadLE16(bytes + 2);
  return entries + kValueListHead <= size;
}

// Makes a copy, so the source stays with the caller and the new handle belongs to whoever receives
// it. A block that cannot be locked is freed again, and null then means that no list was made.
HGLOBAL ListFromBytes(const BYTE* bytes, DWORD size) {
  HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!list) return nullptr;
  if (void* p = GlobalLock(list)) {
    std::memcpy(p, bytes, size);
    GlobalUnlock(list);
    return list;
  }
  GlobalFree(list);
  return nullptr;
}

// For a block that no object has taken yet. The list goes first because its handle is kept inside
// the block; the scroll bar window is not touched, so a block that may own one goes through the
// destroy message instead.
void FreeBlock(FieldObjectBlock* b) {
  if (!b) return;
  if (b->ownList) GlobalFree(b->ownList);
  FreeMemory(b);
}

// The memory comes zeroed, so ownList and the window are null and FreeBlock can be called at any
// later step. The list ids are then 0, not kNoField; the tests for a list field take both as none.
FieldObjectBlock* NewBlock() {
  return static_cast<FieldObjectBlock*>(AllocZeroMemory(static_cast<WORD>(sizeof(FieldObjectBlock))));
}

// Reads the stored block, the common part and the own list; the object takes them only when all
// came whole.
LRESULT ReadStored(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  WORD length = 0;
  if (const int status = ReadStreamShort(&length)) return status;
  // The length comes from the stream and is held against the local array before any bytes are read
  // into it.
  if (length > kStoredBlockRoom) return kStreamDamaged;
  BYTE bytes[kStoredBlockRoom];
  DWORD count = length;
  if (const int status = ReadStreamBytes(bytes, &count)) return status;
  FieldObjectBlock* b = NewBlock();
  if (!b) return kStreamNoMemory;
  if (!DecodeBlock(bytes, length, StreamRevision(), b)) {
    FreeBlock(b);
    return kStreamDamaged;
  }
  // The common part is read while the object has no block. If it or anything after it fails, data
  // stays null, and FieldObjectHandler answers most messages for such an object with 0.
  object->data = nullptr;
  if (const auto status = BaseObjectHandler(object, kObjectRead, flags, parameter)) {
    FreeBlock(b);
    return status;
  }
  DWORD listSize = 0;
  // The list's length comes after the common part and is there even when the list is empty, as
  // WriteStored puts it. Reading in another order would take bytes of one part for another.
  if (const int status = ReadStreamLong(&listSize)) {
    FreeBlock(b);
    return status;
  }
  const DWORD blockLeft = GetStreamBlockLeft();
  // Two limits come before the allocation: a fixed ceiling of 0x100000 bytes, and what is left of
  // the stream's current block. A remainder of 0 gives nothing to compare with, and then the
  // ceiling alone decides.
  if (listSize > kValueListMostBytes || (blockLeft && listSize > blockLeft)) {
    FreeBlock(b);
    return kStreamDamaged;
  }
  if (listSize) {
    auto* list = static_cast<BYTE*>(AllocGlobalBlock(listSize));
    if (!list) {
      FreeBlock(b);
      return kStreamNoMemory;
    }
    count = listSize;
    int status = ReadStreamBytes(list, &count);
    // The count and width are tested against the size before the list is copied to its own handle,
    // so later readers may step through the entries by that head.
    if (status == 0 && !ListFits(list, listSize)) status = kStreamDamaged;
    if (status == 0 && !(b->ownList = ListFromBytes(list, listSize))) status = kStreamNoMemory;
    // The reading buffer is given back on success and failure alike; the object's list is the
    // separate copy in b->ownList, which FreeBlock releases if the status is bad.
    FreeGlobalBlock(list);
    if (status) {
      FreeBlock(b);
      return status;
    }
  }
  // The object takes the block here, after the last step that can fail. From now on the list
  // inside it is freed by the destroy message.
  object->data = b;
  return 0;
}

// The length is written even for no list, as 0, because ReadStored and the size from StoredSize
// count on those four bytes.
int WriteListBytes(ArchiveStream* stream, HGLOBAL list) {
  const DWORD size = ListSize(list);
  StreamWriteLong(stream, size);
  if (size == 0) return stream->status;
  if (const void* p = GlobalLock(list)) {
    StreamWriteBytes(stream, p, size);
    GlobalUnlock(list);
  }
  return stream->status;
}

LRESULT WriteStored(ViewObjectEntry* object, const FieldObjectBlock& b, LPARAM parameter) {
  ArchiveStream straight;
  auto* stream = reinterpret_cast<ArchiveStream*>(parameter);
  if (!stream) {
    // Without a stream from the caller, one on the stack is set up and lives until the return; the
    // common part is handed the same stream so that all parts follow each other in one sequence.
    InitArchiveStream(FALSE, &straight);
    stream = &straight;
  }
  BYTE bytes[kStoredBlockRoom + 1];
  const DWORD size = EncodeBlock(b, bytes);
  StreamWriteWord(stream, static_cast<WORD>(size));
  StreamWriteBytes(stream, bytes, size);
  if (stream->status) return stream->status;
  // The order is length word, block, common part, list. ReadStored takes them back in this order,
  // and the first bad status ends the writing.
  if (const auto status = BaseObjectHandler(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(stream)))
    return status;
  return WriteListBytes(stream, b.ownList);
}

LRESULT StoredSize(ViewObjectEntry* object, const FieldObjectBlock& b) {
  BYTE bytes[kStoredBlockRoom + 1];
  const DWORD size = EncodeBlock(b, bytes);
  const auto common = static_cast<DWORD>(BaseObjectHandler(object, kObjectDataSize, 0, 0));
  // Adds up what WriteStored puts out: the length word, the block, the common part, the list's
  // length and the list. A label "Name" with a 65-byte fixed part and no list gives 2 + 71 +
  // common + 4 = 77 + common. Any part added to the writing must be added here too.
  const DWORD total = DWORD{2} + size + common + 4 + ListSize(b.ownList);
  return static_cast<LRESULT>(total);
}

LRESULT CopyToClipboard(ViewObjectEntry* object, const FieldObjectBlock& b, LPARAM parameter) {
  auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
  if (!buffer) return 0;
  BYTE bytes[kStoredBlockRoom + 3];
  // The block is encoded two bytes in, so its length word fits in front and both go out in one
  // append. The array has room for those two bytes and the largest block.
  const DWORD size = EncodeBlock(b, bytes + 2);
  WriteLE16(bytes, static_cast<WORD>(size));
  const DWORD before = buffer->used;
  AppendToGrowBuffer(buffer, bytes, size + 2);
  // The append is judged by whether the used count moved; if it did not, the copy is given up
  // before the common part is added.
  if (buffer->used == before) return 0;
  if (!BaseObjectHandler(object, kObjectCopy, 0, parameter)) return 0;
  BYTE head[4];
  const DWORD listSize = ListSize(b.ownList);
  WriteLE32(head, listSize);
  AppendToGrowBuffer(buffer, head, 4);
  if (listSize)
    if (const void* p = GlobalLock(b.ownList)) {
      AppendToGrowBuffer(buffer, p, listSize);
      GlobalUnlock(b.ownList);
    }
  return 1;
}

LRESULT PasteFromClipboard(ViewObjectEntry* object, LPARAM parameter) {
  auto* reader = reinterpret_cast<MemoryReader*>(parameter);
  if (!reader) return 0;
  BYTE head[4];
  if (!ReadMemoryStream(reader, head, 2)) return 0;
  const WORD length = ReadLE16(head);
  BYTE bytes[kStoredBlockRoom];
  // A length of 0 skips the read, and DecodeBlock then refuses the block for its size before
  // looking at the bytes.
  if (length > kStoredBlockRoom || (length && !ReadMemoryStream(reader, bytes, length))) return 0;
  FieldObjectBlock* b = NewBlock();
  if (!b) return 0;
  // Clipboard data is decoded as the newest layout, since CopyToClipboard writes no other and
  // stores no revision with it. The three tests run from left to right and each moves the reader
  // on, so they must stay in the order of the copy: block, common part, list length.
  if (!DecodeBlock(bytes, length, kRevisionFourListFields, b) ||
      !BaseObjectHandler(object, kObjectPaste, 0, parameter) || !ReadMemoryStream(reader, head, 4)) {
    FreeBlock(b);
    return 0;
  }
  const DWORD listSize = ReadLE32(head);
  if (listSize) {
    // The remainder is taken after the length itself has been read, so it counts just the bytes
    // that can belong to the list. ListFits looks into the reader's data and may run only once the
    // size is known to lie within it.
    const DWORD left = reader->size - reader->position;
    if (listSize > left || listSize > kValueListMostBytes ||
        !ListFits(reader->data + reader->position, listSize) ||
        !(b->ownList = ListFromBytes(reader->data + reader->position, listSize))) {
      FreeBlock(b);
      return 0;
    }
    // The list was copied straight from the reader's memory, so this call, with no destination,
    // steps the reader past it for whatever follows.
    ReadMemoryStream(reader, nullptr, listSize);
  }
  object->data = b;
  return 1;
}

// --- Layout ------------------------------------------------------------------------------------------

struct LineMetrics {
  LONG height;  // view units
  // From the top of the line down to its baseline; LayoutFieldLabel uses it to place the first
  // line of the value.
  LONG ascent;
  // The average character width: SizeFieldForWidth turns a number of characters into a width with
  // it, and the label gets one such width as spare room.
  LONG average;
};

// Measuring has a side effect: the attributes' font stays selected, and the line height and text
// metrics are read from that selection. Code that goes on to measure or draw with another font has
// to select it again.
LineMetrics MetricsOf(const DrawAttributes& a) {
  if (!DrawingDC) {
    // Without a DC the font's size stands in: a line 6/5 of it high.
    const auto size = static_cast<LONG>(a.font.size) * 16;
    // A font size of 200 gives 3200 here, so the line is 3840 high, the ascent 3200 and the
    // average width 1600.
    return LineMetrics{size * 6 / 5, size, size / 2};
  }
  SelectDrawAttributes(a, 0, kSelectFont);
  const TEXTMETRIC& m = SelectedReferenceMetrics();
  return LineMetrics{SelectedLineHeight(), ObjectDcLengthToView(HeldToShort(m.tmAscent)),
                     ObjectDcLengthToView(HeldToShort(m.tmAveCharWidth))};
}

// The inset of one side, in view units; a width or height has to add it twice.
LONG InsetLength() {
  return ObjectDcLengthToView(HeldToShort(kInsetPixels * PixelTwips()));
}

// Rounds a positive value to the nearest multiple: with a unit of 50, 130 gives (25 + 130) / 50 *
// 50 = 150 and 120 gives 100. The sum is made in 64 bits so that a value near the top of LONG does
// not overflow, and a unit of 0 or less leaves the value alone.
LONG RoundToGrid(LONG value, LONG unit) {
  if (unit <= 0) return value;
  const std::int64_t v = value;
  return HeldToLong((unit / 2 + v) / unit * unit);
}

// With no current view the answer is 0, which RoundToGrid takes as no grid.
LONG GridUnitAcross() {
  const ViewState* state = GetCurrentViewState();
  return state ? state->gridSpacingX : 0;
}

// --- Painting ------------------------------------------------------------------------------------------

RECT DcRect(const LongRect& r) {
  return ObjectViewRectToDc(r);
}

// LineTo leaves out the end point itself, so a line that must cover its last pixel has to be given
// one pixel more.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// Two rings of one-pixel lines on the sides: raised lit above and left, sunken the other way.
void DrawBevelSides(HDC dc, const RECT& r, WORD sides, WORD style) {
  const LONG p = PixelTwips();
  const bool raised = style == kLineStyleSunken;
  const COLORREF outerLit = raised ? kLightGrey : kDarkGrey;
  const COLORREF outerShade = raised ? kDarkGrey : kLightGrey;
  const COLORREF innerLit = raised ? kWhite : kBlack;
  const COLORREF innerShade = raised ? kBlack : kWhite;
  const int saved = SaveDC(dc);
  for (int ring = 0; ring < 2; ++ring) {
    const LONG d = ring * p;
    // Each ring lies one pixel inside the one before, and right and bottom come in by one more
    // because a rectangle's far edges lie outside it. With p = 15 and a frame of 0, 0, 300, 200
    // the outer ring is 0, 0, 285, 185 and the inner one 15, 15, 270, 170.
    const RECT q{r.left + d, r.top + d, r.right - d - p, r.bottom - d - p};
    SelectObject(dc, GetKeptPen(PS_SOLID, 0, ring ? innerLit : outerLit));
    if (sides & kBorderTop) Line(dc, q.left, q.top, q.right, q.top);
    if (sides & kBorderLeft) Line(dc, q.left, q.top, q.left, q.bottom);
    SelectObject(dc, GetKeptPen(PS_SOLID, 0, ring ? innerShade : outerShade));
    // The extra pixel on the right fills the corner where the bottom line meets the right one,
    // which LineTo would leave open.
    if (sides & kBorderBottom) Line(dc, q.left, q.bottom, q.right + p, q.bottom);
    if (sides & kBorderRight) Line(dc, q.right, q.top, q.right, q.bottom);
  }
  RestoreDC(dc, saved);
}

void PaintFieldFrame(ViewObjectEntry* object, const RECT& frame) {
  HDC dc = DrawingDC;
  const DrawAttributes& a = object->attributes;
  SelectDrawAttributes(a, 0, 0);
  // The shadow goes down first so that the fill and the frame cover the part of it that lies under
  // the box. The small function gives it the outline to draw, here a plain rectangle.
  DrawShapeShadow(object, frame, [](HDC d, int l, int t, int r, int b) { return Rectangle(d, l, t, r, b); });
  const WORD sides = object->flagWord & kFieldBorderBits;
  const bool plain = a.lineStyle == kLineStyleSolid || a.lineStyle >= kLineStyleDash;
  // DrawObjectFrame draws a whole box, so it serves only when all four sides are asked for in a
  // plain style. Anything else is put together below: the fill first, then each side on top of it.
  if (sides == kFieldBorderBits && plain && a.lineStyle != kLineStyleDouble) {
    DrawObjectFrame(dc, frame, a);
    return;
  }
  if (IsValidColour(a.fillColour)) FillRect(dc, &frame, GetKeptBrush(DeviceColour(a.fillColour)));
  // With no sides the fill is still painted, since a field without borders can have a background.
  if (!sides) return;
  if (a.lineStyle == kLineStyleSunken || a.lineStyle == kLineStyleRaised) {
    DrawBevelSides(dc, frame, sides, a.lineStyle);
  } else if (a.lineStyle == kLineStyleDouble) {
    DrawBorderSides(dc, PanelAttributesOf(a), frame.left, frame.top, frame.right, frame.bottom, sides);
  } else if (IsValidColour(a.lineColour)) {
    const PanelAttributes panel = PanelAttributesOf(a);
    const WORD order[4] = {kBorderTop, kBorderBottom, kBorderLeft, kBorderRight};
    for (WORD side : order) {
      if (!(sides & side)) continue;
      // Each side is the frame with one axis folded to a single value: the top side gets y1 = y2 =
      // frame.top and runs from left to right, the right side gets x1 = x2 = frame.right and runs
      // from top to bottom.
      const int x1 = side == kBorderRight ? frame.right : frame.left;
      const int x2 = side == kBorderLeft ? frame.left : frame.right;
      const int y1 = side == kBorderBottom ? frame.bottom : frame.top;
      const int y2 = side == kBorderTop ? frame.top : frame.bottom;
      ObjectDrawBorderSide(dc, panel, x1, y1, x2, y2, side, sides);
    }
  }
}

void DrawDottedBox(HDC dc, const RECT& r) {
  const int saved = SaveDC(dc);
  SelectObject(dc, GetKeptPen(PS_DOT, 0, kBlack));
  // The empty brush keeps Rectangle from painting over the text already drawn, and the transparent
  // mode below leaves the gaps between the dots as they are.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  RestoreDC(dc, saved);
}

void DrawBaselines(HDC dc, const RECT& box, LONG baseline, LONG pitch) {
  // The loop steps by the pitch, so 0 or a negative value would never reach the bottom of the box.
  if (pitch <= 0) return;
  const int saved = SaveDC(dc);
  SelectObject(dc, GetKeptPen(PS_DOT, 0, kBlack));
  SetBkMode(dc, TRANSPARENT);
  // With top 100, baseline 180, pitch 240 and bottom 700 the lines fall at 280 and 520; the next,
  // at 760, is below the box.
  for (LONG y = box.top + baseline; y < box.bottom; y += pitch) Line(dc, box.left, y, box.right, y);
  RestoreDC(dc, saved);
}

void DrawLabel(ViewObjectEntry* object, const FieldObjectBlock& b, const RECT& labelRect, LONG baselineDc) {
  HDC dc = DrawingDC;
  // The label's font is selected first: the extent and the ascent read below are those of the
  // current selection, which until here may be the field's font.
  SelectDrawAttributes(b.label, 0, kSelectFont);
  if (SmallFontAsked) {
    FillRect(dc, &labelRect, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return;
  }
  // A label outside the frame does not stand on the object's fill, so it is drawn without a
  // background, just as when the object has no fill colour.
  const bool transparent =
      !IsValidColour(object->attributes.fillColour) || (object->flagLong & kFieldLabelOutside);
  const int length = static_cast<int>(std::strlen(b.labelText));
  SIZE size{};
  GetTextExtentPoint32(MeasuringDC(), b.labelText, length, &size);
  int x = labelRect.left;
  if (b.label.font.flags & kStyleWordCentre)
    x = labelRect.left + (labelRect.right - labelRect.left - size.cx) / 2;
  else if (b.label.font.flags & kStyleWordRight)
    x = labelRect.right - size.cx;
  int y = labelRect.top;
  if (LabelBeside(object)) {
    const TEXTMETRIC& m = SelectedReferenceMetrics();
    // Text is placed by its top, so the ascent is taken off to bring the label's baseline onto the
    // value's first one: a baseline at 600 and an ascent of 180 put the top at 420. Label and
    // value then line up even in fonts of different sizes.
    y = static_cast<int>(baselineDc - m.tmAscent);
  }
  const int mode = SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
  DrawEffectText(dc, b.label.font, x, y, transparent ? ETO_CLIPPED : ETO_CLIPPED | ETO_OPAQUE, &labelRect,
                 b.labelText, static_cast<UINT>(length), nullptr);
  SetBkMode(dc, mode);
}

// The flags carry the entry style bits, so an object that holds a list of its own but has those
// bits clear answers false here.
bool HasValueList(ViewObjectEntry* object) {
  return GetFieldValueListFlags(object) != 0;
}

void HideScrollBar(FieldObjectBlock* b, DWORD flags) {
  HWND bar = b->prefix.window;
  if (!bar) return;
  if (flags & kScrollBarDestroy) {
    // The properties were set by ShowScrollBar and have to come off while the window still exists.
    // The handle is then cleared, so a later paint makes a new bar instead of using a dead one.
    RemoveProp(bar, kScrollBarViewProperty);
    RemoveProp(bar, kScrollBarIndexProperty);
    DestroyWindow(bar);
    b->prefix.window = nullptr;
    return;
  }
  // Paint calls this each time the value fits. Without the test a bar already hidden would
  // invalidate its place again, and that would bring on another paint.
  if (!IsWindowVisible(bar)) return;
  SetScrollPos(bar, SB_CTL, 0, FALSE);
  RECT r{};
  GetWindowRect(bar, &r);
  ShowWindow(bar, SW_HIDE);
  if (HWND parent = GetParent(bar)) {
    // GetWindowRect answers in screen coordinates while InvalidateRect wants the parent's own, so
    // both corners are mapped first.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
  }
}

// The bar's place: the value box's right edge, inflated by two pixels, in pane coordinates.
RECT ScrollBarPlace(ViewObjectEntry* object, const FieldObjectBlock& b) {
  RECT box = DcRect(SplitOf(object, b).valueBox);
  // The two pixels are added in DC units, before LPtoDP turns the box into device pixels. The
  // bar's width is taken off afterwards, in pixels, so it stays 12 at any scale: a right edge at
  // 400 gives a bar from 388 to 400.
  const LONG p = 2 * PixelTwips();
  box = RECT{box.left - p, box.top - p, box.right + p, box.bottom + p};
  if (CurrentViewDC) LPtoDP(CurrentViewDC, reinterpret_cast<POINT*>(&box), 2);
  return RECT{box.right - kScrollBarPixels, box.top, box.right, box.bottom};
}

// Answers the object's place counted from 1, and 0 when it is not in the current page's table.
// Callers that compare it with the view's current object must first see that this is not 0, or an
// object of another page would match no object.
WORD IndexInCurrentPage(const ViewObjectEntry* object) {
  const ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return 0;
  const ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (!page.entries || object < page.entries || object >= page.entries + page.count) return 0;
  return static_cast<WORD>(object - page.entries + 1);
}

void UpdateScrollBar(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM lines) {
  HWND bar = b->prefix.window;
  if (!bar) return;
  // The reset comes before the visibility test, so it also reaches a hidden bar, and it neither
  // moves nor shows the window.
  if (flags & kScrollBarReset) {
    SetScrollRange(bar, SB_CTL, 0, 0, FALSE);
    SetScrollPos(bar, SB_CTL, 0, FALSE);
    return;
  }
  if (!IsWindowVisible(bar) && !(flags & kScrollBarAlways)) return;
  const RECT place = ScrollBarPlace(object, *b);
  RECT now{};
  GetWindowRect(bar, &now);
  if (HWND parent = GetParent(bar)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&now), 2);
  // The right edge is not compared because the width is constant. A bar already in place is not
  // moved, which spares it a repaint each time the field is painted.
  if (now.left != place.left || now.top != place.top || now.bottom != place.bottom) {
    MoveWindow(bar, place.left, place.top, place.right - place.left, place.bottom - place.top, TRUE);
    InvalidateRect(bar, nullptr, TRUE);
  }
  if (lines > 0)
    SetScrollRange(bar, SB_CTL, 0, std::max<int>(0, static_cast<int>(lines) - 1 - b->visibleLines), FALSE);
  // Any flag shows the bar, and SW_SHOWNA does so without taking the activation from the window in
  // use.
  if (flags) ShowWindow(bar, SW_SHOWNA);
}

void ShowScrollBar(ViewObjectEntry* object, FieldObjectBlock* b, DWORD lineCountPlusOne) {
  // A field with a value list gets no bar, nor does one that shows a single line or none; without
  // a view window there would be nothing to put the bar on.
  if (HasValueList(object) || b->visibleLines <= 1 || !CurrentViewWindow) return;
  if (b->prefix.window) {
    // A bar is made once and then used again. The flag has the value of kScrollBarAlways, so a
    // hidden bar is moved, gets its new range and is shown.
    UpdateScrollBar(object, b, 1, static_cast<LPARAM>(lineCountPlusOne));
    return;
  }
  const RECT place = ScrollBarPlace(object, *b);
  HWND bar = CreateWindow(kScrollBarClass, "", WS_CHILD | WS_VISIBLE | SBS_VERT, place.left, place.top,
                          place.right - place.left, place.bottom - place.top, CurrentViewWindow, nullptr,
                          nullptr, nullptr);
  if (!bar) return;
  const ViewState* state = GetCurrentViewState();
  // FindScrollBarObject finds the way back from the window through these two properties. The index
  // counts from 1, so a property that is not there reads as 0 and is refused.
  SetProp(bar, kScrollBarViewProperty, state ? state->view : nullptr);
  SetProp(bar, kScrollBarIndexProperty,
          reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(IndexInCurrentPage(object))));
  const int lines = static_cast<int>(lineCountPlusOne) - 1;
  // This is the range UpdateScrollBar sets, here from the true count; the two must agree, or the
  // range would jump at the next paint.
  SetScrollRange(bar, SB_CTL, 0, std::max(0, lines - b->visibleLines), FALSE);
  b->prefix.window = bar;
}

// The text the box shows: the value for the record, or the field's name; a long value comes in a
// block the caller gives back.
struct ShownText {
  // The text pointer may point into this array, so a ShownText must not be copied: the copy would
  // still point at the first one's buffer.
  char buffer[kObjectTextRoom];
  // Not null when the value came as a block. It is then locked, and GiveBackShownText has to
  // release it.
  HGLOBAL block;
  // Never null after TakeShownText; a block that cannot be locked shows as empty text.
  const char* text;
};

void TakeShownText(ViewObjectEntry* object, const FieldObjectBlock& b, BYTE* record, ShownText* out) {
  out->buffer[0] = 0;
  out->block = nullptr;
  out->text = out->buffer;
  if (!record) {
    FormatFieldReference(nullptr, b.prefix.fieldId, out->buffer, 0);
    return;
  }
  const FieldObjectData data{static_cast<BYTE>((object->flagWord & kDataShowsMemo) ? kObjectShowsMemo : 0),
                             b.prefix.fieldId, b.prefix.format};
  // The record's row of the field's table stays in use while its value is read, as a painted page's
  // rows are held.
  const ViewState* state = GetCurrentViewState();
  const WORD table = FieldTable(b.prefix.fieldId);
  // The count is raised only when the view does not read directly and the field has a table. The
  // answer is kept so that it is lowered again only where it was really raised; otherwise the
  // row's count would drift.
  const bool inUse = state && !state->directRead && table && AdjustRowUseCount(record, table, 1) != 0;
  // The call gets the address of a copy and may change it; record itself keeps the value with
  // which the use count is lowered below.
  BYTE* held = record;
  out->block = GetObjectFieldText(&data, &held, out->buffer, 1);
  if (inUse) AdjustRowUseCount(record, table, -1);
  if (out->block) out->text = static_cast<const char*>(GlobalLock(out->block));
  if (!out->text) out->text = "";
}

void GiveBackShownText(const FieldObjectBlock& b, BYTE* record, ShownText* shown) {
  // After this the text is gone, so a caller that needs it must have copied it. The handle is
  // cleared at the end, and a second call does nothing.
  if (!shown->block) return;
  GlobalUnlock(shown->block);
  FreeFieldValueBlock(shown->block, b.prefix.fieldId, record);
  shown->block = nullptr;
}

LRESULT Paint(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  const bool printing = (flags & kObjectPaintSkipHidden) != 0;
  const bool background = (flags & kPaintBackground) != 0;
  if (printing && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0)) return 0;
  if (!DrawingDC) return 0;
  const ViewState* state = GetCurrentViewState();
  const bool design = state && (state->modeWord & kViewModeDesign);
  BYTE* record = nullptr;
  // The parameter points to a record pointer, not to the record. In design it is passed over, so
  // record stays null and the field's name is shown in place of a value.
  if ((flags & kObjectPaintRecordGiven) && parameter && !design)
    record = *reinterpret_cast<BYTE* const*>(parameter);
  // The current record's rows are the ones the view holds in use: its values are read from it.
  const bool current = record && IsCurrentRecord(record);
  if (current) record = state->currentRecord;
  const bool findMode = state && (state->modeWord & kViewModeFind);
  // The bar is only for reading the current record on screen in the foreground pass, in a font not
  // below kSmallFontTwips, and not on a fixed copy unless the view is in find mode. A print or
  // another record of a list leaves it out.
  const bool scrolling = !background && !printing && current &&
                         static_cast<LONG>(object->attributes.font.size) >= kSmallFontTwips &&
                         (findMode || !(state->displayFlags & kViewFixedCopy));

  const LabelSplit split = SplitOf(object, *b);
  // With the label outside, the frame goes round the value box alone; Bounds answers the frame
  // rectangle by the same rule, and the two have to stay alike.
  const LongRect frameRect = (object->flagLong & kFieldLabelOutside) ? split.valueBox : ObjectBounds(object);
  // The background pass of a print draws neither the frame nor the text; both come with its other
  // pass.
  if (!background || !printing) PaintFieldFrame(object, DcRect(frameRect));

  ShownText shown{};
  TakeShownText(object, *b, record, &shown);
  RECT box = DcRect(split.valueBox);
  const LONG inset = ObjectViewLengthToDc(InsetLength());
  // The inset is taken off each side, so the text keeps clear of the frame. SizeFieldForWidth adds
  // two such insets when it works out how wide a box must be.
  const RECT textBox{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
  bool fitted = true;
  DWORD lineCount = 0;
  if (!(printing && background)) {
    WORD wrap =
        (printing && (object->flagWord & kFieldPrintOptions)) ? kWrapBackgroundBehindText : WORD{ETO_CLIPPED};
    if (IsValidColour(object->attributes.fillColour)) wrap |= ETO_OPAQUE;
    WORD skip = 0;
    if (scrolling && b->prefix.window && IsWindowVisible(b->prefix.window))
      skip = static_cast<WORD>(std::max(0, GetScrollPos(b->prefix.window, SB_CTL)));
    fitted = DrawWrappedText(shown.text, textBox, nullptr, wrap, object->attributes, skip) != 0;
    if (!fitted && scrolling) {
      TextExtentRect extent{};
      // A second call, this time with an extent, gives the number of lines for the bar's range. It
      // runs only when the value did not fit and a bar may be shown, so the usual paint lays out
      // its text once.
      lineCount = DrawWrappedText(shown.text, textBox, &extent, 0, object->attributes, 0);
    }
  }
  // The text is not needed past this point, and the block goes back before the label and the arrow
  // are drawn.
  GiveBackShownText(*b, record, &shown);

  if (!printing && !record) DrawDottedBox(DrawingDC, DcRect(ObjectBounds(object)));
  if (object->flagWord & kFieldBaselines) {
    const LineMetrics m = MetricsOf(object->attributes);
    DrawBaselines(DrawingDC, box, ObjectViewLengthToDc(b->baseline), ObjectViewLengthToDc(m.height));
  }
  if (LabelShown(object) && b->labelText[0])
    DrawLabel(object, *b, DcRect(split.labelRect), box.top + ObjectViewLengthToDc(b->baseline));
  if ((object->flagWord & kFieldEntryBoxAndList) && HasValueList(object) && !printing && !design &&
      (object->flagLong & kFieldDrawsArrow))
    DrawListArrow(box, nullptr);
  // The bar belongs to the screen: a print neither shows nor hides it.
  if (printing) return 0;
  if (fitted || !scrolling)
    HideScrollBar(b, 0);
  else
    ShowScrollBar(object, b, lineCount + 1);
  return 0;
}

// --- Messages -----------------------------------------------------------------------------------------

LRESULT Create(ViewObjectEntry* object, DWORD characters, LPARAM parameter) {
  const auto* creation = reinterpret_cast<const FieldObjectCreation*>(parameter);
  if (!creation) return 0;
  FieldObjectBlock* b = NewBlock();
  if (!b) return 0;
  // The base handler sets up the common part first and the block is attached right after it. The
  // messages below come back to FieldObjectHandler, which would answer them with 0 while data is
  // null.
  BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(creation->bounds));
  object->data = b;
  const FieldInfo info = InfoOf(creation->fieldId);
  // Without a text of its own the label takes the field's name. lstrcpyn cuts either one to
  // kFieldLabelRoom - 1 characters and ends it with a NUL.
  lstrcpyn(b->labelText, creation->labelText ? creation->labelText : info.name, kFieldLabelRoom);
  object->flagWord = creation->flagWord;
  SendObjectMessage(object, kObjectAttachedField, kObjectSetFlag, static_cast<LPARAM>(creation->fieldId));
  SendObjectMessage(object, kObjectDisplayFormat, kObjectSetFlag | kObjectFormatOnInput,
                    creation->displayFormat);
  b->label = creation->labelAttributes;
  if (creation->namedStyle != kNoNamedStyle)
    SendObjectMessage(object, kObjectNamedStyle, 0, static_cast<LPARAM>(creation->namedStyle));
  if (info.type == kNumberType) {
    // A numeric field is right-aligned.
    FontSpec font = object->attributes.font;
    // The old alignment bits are cleared before the right one is set, since DrawLabel and others
    // read them as one choice and two at once would contradict each other.
    font.flags = static_cast<WORD>((font.flags & ~kStyleWordAlignBits) | kStyleWordRight);
    object->attributes.font = font;
  }
  std::fill(std::begin(object->macros), std::end(object->macros), WORD{0});
  // Whatever entry style the creation's flag word carried, a new field starts as a drop-down list;
  // without a list to show, the flag word message hides these bits.
  object->flagWord = static_cast<WORD>((object->flagWord & ~kFieldEntryStyleBits) | kFieldEntryDropDown);
  b->prefix.window = nullptr;
  for (DWORD& id : b->listFields) id = kNoField;
  if (characters && creation->bounds) {
    const LongRect given = *creation->bounds;
    // LayoutFieldLabel cuts the label to the object's bounds, so it is measured in an oversized
    // rectangle first: a left edge at 100 puts the right one at 32100. In a small or empty
    // rectangle the label would come out too narrow and the final width with it.
    LongRect rect{given.left, given.top, HeldToLong(std::int64_t{given.left} + kUnsizedExtent),
                  HeldToLong(std::int64_t{given.top} + kUnsizedExtent)};
    ObjectSetBounds(object, rect);
    // The lines are not counted yet, because the box has only its temporary size; the call at the
    // end counts them in the final one.
    LayoutFieldLabel(object, FALSE);
    auto width = static_cast<WORD>(characters);
    if (LabelBeside(object)) width = static_cast<WORD>(width + std::strlen(b->labelText));
    SizeFieldForWidth(object, &rect, width);
    ObjectSetBounds(object, rect);
  }
  LayoutFieldLabel(object, TRUE);
  // The caller's rectangle receives the size the field really got, which can differ from the one
  // it passed in.
  if (creation->bounds) *creation->bounds = ObjectBounds(object);
  return 1;
}

LRESULT Bounds(ViewObjectEntry* object, const FieldObjectBlock& b, DWORD flags, LPARAM parameter) {
  auto* out = reinterpret_cast<LongRect*>(parameter);
  if (!out) return 0;
  const LabelSplit split = SplitOf(object, b);
  LongRect r{};
  // When several flags are set the value box comes before the label, and the label before the
  // frame. With none of them the base handler answers for the whole object, the DC conversion
  // included.
  if (flags & kBoundsValueBox) {
    r = split.valueBox;
  } else if (flags & kBoundsLabel) {
    r = split.labelRect;
  } else if (flags & kBoundsFrame) {
    r = (object->flagLong & kFieldLabelOutside) ? split.valueBox : ObjectBounds(object);
  } else {
    return BaseObjectHandler(object, kObjectBounds, flags, parameter);
  }
  if (flags & kObjectBoundsInDc) {
    const RECT dc = DcRect(r);
    r = LongRect{dc.left, dc.top, dc.right, dc.bottom};
  }
  *out = r;
  return 0;
}

LRESULT Attributes(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  auto* block = reinterpret_cast<DrawAttributes*>(parameter);
  if (!block) return 0;
  if (!(flags & kObjectSetFlag)) {
    *block = (flags & kObjectLabelFlag) ? b->label : object->attributes;
    return 1;
  }
  // A change to the object goes to the label as well, except for the text colour, whose bit is
  // taken out. The low word of the flags says what changes; the label flag is then removed so that
  // the base handler changes the object itself.
  ApplyAttributeChange(&b->label, *block, static_cast<WORD>(LOWORD(flags) & ~kChangeTextColour),
                       HIWORD(flags));
  return BaseObjectHandler(object, kObjectAttributes, flags & ~kObjectLabelFlag, parameter);
}

LRESULT Colour(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  const bool label = (flags & kObjectLabelFlag) != 0;
  if (!(flags & kObjectSetFlag)) {
    if (!label) return BaseObjectHandler(object, kObjectColour, flags, parameter);
    // The query expects exactly one colour bit; two together match no case and give 0.
    switch (flags & 0xF) {
      case kObjectColourFill:
        return b->label.fillColour;
      case kObjectColourLine:
        return b->label.lineColour;
      case kObjectColourText:
        return b->label.textColour;
      case kObjectColourShadow:
        return b->label.shadowColour;
      default:
        return 0;
    }
  }
  const auto colour = static_cast<DWORD>(parameter);
  // Fill, line and shadow are shared by label and value, so they are set on the label whether or
  // not the label flag is given. The text colour is separate and reaches the label only with that
  // flag.
  if (flags & kObjectColourFill) b->label.fillColour = colour;
  if (flags & kObjectColourLine) b->label.lineColour = colour;
  if (flags & kObjectColourShadow) b->label.shadowColour = colour;
  if ((flags & kObjectColourText) && label) b->label.textColour = colour;
  if (label) {
    // The shared colours go on to the object without the label flag and without the text bit. A
    // request for the label's text and fill thus changes both on the label but only the fill on
    // the object.
    const DWORD others = flags & (kObjectColourFill | kObjectColourLine | kObjectColourShadow);
    if (others)
      BaseObjectHandler(object, kObjectColour, (flags & ~(kObjectLabelFlag | 0xF)) | others, parameter);
    return 0;
  }
  return BaseObjectHandler(object, kObjectColour, flags, parameter);
}

LRESULT LabelFont(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  auto* font = reinterpret_cast<FontSpec*>(parameter);
  if (flags & kObjectQueryFlag) {
    if (font) *font = b->label.font;
    return 1;
  }
  if (!(flags & kObjectSetFlag) || !font) return 1;
  // Both heights are measured before the new font goes in, as the growth below is the difference
  // between old and new.
  const LONG fieldLine = MetricsOf(object->attributes).height;
  const LONG before = MetricsOf(b->label).height;
  b->label.font = *font;
  LayoutFieldLabel(object, TRUE);
  if (!LabelShown(object)) return 1;
  const LONG after = MetricsOf(b->label).height;
  LongRect bounds = ObjectBounds(object);
  if (LabelBeside(object))
    bounds.bottom =
        HeldToLong(std::int64_t{bounds.bottom} + std::max(after, fieldLine) - std::max(before, fieldLine));
  else
    bounds.bottom = HeldToLong(std::int64_t{bounds.bottom} + after - before);
  // The layout above still cut the label to the old bounds. The message lays it out again once the
  // new height is set; if the height stays the same, the first layout stands.
  SendObjectMessage(object, kObjectSetRect, 0, reinterpret_cast<LPARAM>(&bounds));
  return 1;
}

LRESULT LabelText(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  auto* text = reinterpret_cast<LPSTR>(parameter);
  if (flags & kObjectQueryFlag) {
    // The whole label is copied without a length, so the caller's buffer must hold kFieldLabelRoom
    // characters.
    if (text) std::strcpy(text, b->labelText);
    return 1;
  }
  if (flags & kObjectSetFlag) {
    lstrcpyn(b->labelText, text ? text : "", kFieldLabelRoom);
    LayoutFieldLabel(object, TRUE);
    return 1;
  }
  // With neither flag the answer is the size the text needs, its NUL included, and nothing is
  // changed.
  return static_cast<LRESULT>(std::strlen(b->labelText) + 1);
}

LRESULT ListFields(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  auto* ids = reinterpret_cast<DWORD*>(parameter);
  if (!ids) return 0;
  if (flags & kObjectSetFlag) {
    if (flags & kListFieldsAll) std::copy(ids, ids + kValueListFieldCount, b->listFields);
    // The index is prepared on each set, even when the ids were not replaced; it then serves the
    // ids already held.
    PrepareValueListIndex(b->prefix.fieldId, b->listFields[0], b->listFields[1], b->listFields[2]);
    return 1;
  }
  if (flags & kListFieldsAll)
    std::copy(std::begin(b->listFields), std::end(b->listFields), ids);
  else
    ids[0] = kNoField;
  (void)object;
  return 1;
}

LRESULT FollowFields(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  // The base data handler runs first, for the object's own field; the list ids are followed
  // afterwards and do not alter its answer.
  const LRESULT answer = DataObjectHandler(object, kObjectFollowFields, flags, parameter);
  using FieldMap = DWORD (*)(DWORD);
  const auto map = reinterpret_cast<FieldMap>(parameter);
  if (!map || !(object->flagWord & kFieldEntryStyleBits)) return answer;
  if (b->listFields[0] == kNoField) return answer;
  b->listFields[0] = map(b->listFields[0]);
  // Without the field that supplies the values the other ids mean nothing, so all four are dropped
  // and the entry style with them, and the object no longer counts as having a list.
  if (b->listFields[0] == kNoField || b->listFields[0] == 0) {
    object->flagWord &= static_cast<WORD>(~kFieldEntryStyleBits);
    for (DWORD& id : b->listFields) id = kNoField;
    return answer;
  }
  for (int i = 1; i < 3; ++i)
    if (b->listFields[i] != kNoField) b->listFields[i] = map(b->listFields[i]);
  // The fourth id is the value the third one is filtered by, so it is mapped only if the third is
  // still there after its own mapping.
  if (b->listFields[2] != kNoField && b->listFields[3] != kNoField) b->listFields[3] = map(b->listFields[3]);
  return answer;
}

LRESULT CommandState(ViewObjectEntry* object, FieldObjectBlock* b, DWORD flags, LPARAM parameter) {
  const ViewState* state = GetCurrentViewState();
  HWND edit = state ? state->editWindow : nullptr;
  // The current object is tested for 0 before it is compared: IndexInCurrentPage answers 0 for an
  // object that is not on the page, and the two zeros would match.
  const bool editing = edit && state->currentObject && IndexInCurrentPage(object) == state->currentObject;
  const bool listed = HasValueList(object);
  const bool dropDown = listed && (object->flagWord & kFieldEntryStyleBits) == kFieldEntryDropDown;
  // For this message the flags hold a command id, and the answer is 1 when the command can be used
  // on the field. Commands not named here go to the data handler.
  switch (flags) {
    case IDM_UNDO:
      return editing && !listed ? SendMessage(edit, EM_CANUNDO, 0, 0) : 0;
    case IDM_CUT:
    case IDM_COPY:
    case IDM_CLEAR: {
      if (!editing) return 0;
      DWORD start = 0;
      DWORD end = 0;
      SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      return start != end ? 1 : 0;
    }
    case IDM_PASTE:
      return editing && IsClipboardFormatAvailable(CF_TEXT) ? 1 : 0;
    case IDM_FILL_FIELD:
    case IDM_OBJECT_PROPERTIES:
    case IDM_FORMAT_SPARE:
    case IDM_DISPLAY_FORMAT:
      return 1;
    // A drop-down list takes its value from the list, so text cannot be typed into it; InsertText
    // refuses it for the same reason.
    case IDM_INSERT_DATE:
    case IDM_INSERT_TIME:
      return editing && !dropDown ? 1 : 0;
    case IDM_INSERT_PREVIOUS_VALUE: {
      const WORD type = InfoOf(b->prefix.fieldId).type;
      return editing && !dropDown && type != kMemoFieldType && type != kPictureFieldType ? 1 : 0;
    }
    case IDM_FIRST_ATTACH_MACRO:
      return 0;
    default:
      return DataObjectHandler(object, kObjectCommandState, flags, parameter);
  }
}

// The edit window of the object while the view edits it in place, null otherwise.
HWND EditWindowOf(ViewObjectEntry* object) {
  const ViewState* state = GetCurrentViewState();
  if (!state || !state->editWindow || !state->currentObject) return nullptr;
  return IndexInCurrentPage(object) == state->currentObject ? state->editWindow : nullptr;
}

// A new global block holding the text and its NUL; null without memory.
HGLOBAL TextBlock(const char* text, DWORD length) {
  // The length is without the NUL, which is added here, so the source need not end with one. The
  // block goes to the caller unlocked.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
  auto* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, text, length);
  p[length] = 0;
  GlobalUnlock(block);
  return block;
}

// The edit window's text and selection into the request: 1, 0 without memory.
LRESULT EditedSpellText(HWND edit, SpellTextRequest* request) {
  const int length = GetWindowTextLength(edit);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(length) + 1);
  auto* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (!p) {
    if (block) GlobalFree(block);
    return 0;
  }
  GetWindowText(edit, p, length + 1);
  GlobalUnlock(block);
  DWORD start = 0;
  DWORD end = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (start > end) std::swap(start, end);
  // The handle in the request is replaced without being freed, so a caller that holds an older
  // text there must free it first, as SpellReplace does. The length is set without the NUL, unlike
  // the one StoredSpellText gives.
  request->text = block;
  request->length = static_cast<DWORD>(length);
  request->selectionStart = start;
  request->selectionEnd = end;
  request->selectionLength = end - start;
  return 1;
}

// The field's value for the request's record in a new block, with its length + 1: 1, 0 without
// memory.
LRESULT StoredSpellText(ViewObjectEntry* object, const FieldObjectBlock& b, SpellTextRequest* request) {
  ShownText shown{};
  TakeShownText(object, b, request->record, &shown);
  const auto length = static_cast<DWORD>(std::strlen(shown.text));
  // The text may lie in a block of the field's value, so it is copied before that is given back.
  // The selection members of the request are left as they are.
  HGLOBAL block = TextBlock(shown.text, length);
  GiveBackShownText(b, request->record, &shown);
  if (!block) return 0;
  request->text = block;
  request->length = length + 1;
  return 1;
}

LRESULT SpellText(ViewObjectEntry* object, const FieldObjectBlock& b, LPARAM parameter) {
  auto* request = reinterpret_cast<SpellTextRequest*>(parameter);
  if (!request) return 0;
  // If the request says editing but this object is not the one being edited, the stored value is
  // used.
  if (HWND edit = request->editing ? EditWindowOf(object) : nullptr) return EditedSpellText(edit, request);
  return StoredSpellText(object, b, request);
}

// The old word replaced by the new one: in the edit window while editing, else in the stored value,
// which is stored again whole (a memo as its value, any other field as typed text).
LRESULT SpellReplace(ViewObjectEntry* object, const FieldObjectBlock& b, LPARAM parameter) {
  auto* request = reinterpret_cast<SpellTextRequest*>(parameter);
  if (!request || !request->newWord) return 0;
  if (HWND edit = request->editing ? EditWindowOf(object) : nullptr) {
    // The selection to be kept is read from the request before EM_SETSEL moves the window's own
    // onto the old word.
    DWORD start = request->selectionStart;
    DWORD end = request->selectionEnd;
    SendMessage(edit, EM_SETSEL, request->oldStart, static_cast<LPARAM>(request->oldEnd));
    // The new word comes with a length, while EM_REPLACESEL needs a NUL, so it is copied into a
    // string.
    const std::string word(request->newWord, request->newLength);
    SendMessage(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(word.c_str()));
    const auto shift = static_cast<long>(request->newLength) - static_cast<long>(request->oldLength);
    // Positions at or after the old word move by the change in length. A word at 10 to 15 replaced
    // by one of 7 letters shifts by 2, so a selection from 20 to 24 becomes 22 to 26; a position
    // before the word's end stays.
    if (start >= request->oldEnd) start = static_cast<DWORD>(static_cast<long>(start) + shift);
    if (end >= request->oldEnd) end = static_cast<DWORD>(static_cast<long>(end) + shift);
    SendMessage(edit, EM_SETSEL, start, static_cast<LPARAM>(end));
    // EditedSpellText puts a new block into the request, so the old one is freed here. Clearing
    // the handle matters if that call runs out of memory: the request then holds null, not a freed
    // block.
    if (request->text) GlobalFree(request->text);
    request->text = nullptr;
    return EditedSpellText(edit, request);
  }
  // The record's pending edit is opened for the field first, as an edit would: the word cannot be
  // replaced where the field may not be changed.
  if (!ObjectApplyFieldChange(request->record, b.prefix.fieldId)) return 0;
  ShownText shown{};
  TakeShownText(object, b, request->record, &shown);
  std::string text(shown.text);
  GiveBackShownText(b, request->record, &shown);
  // The length is compared with what is left after the start, not added to it, so large values
  // cannot wrap round. In a text of 10, start 8 and length 3 are refused because only 2 are left.
  if (request->oldStart > text.size() || request->oldLength > text.size() - request->oldStart) return 0;
  text.replace(request->oldStart, request->oldLength, request->newWord, request->newLength);
  HGLOBAL block = TextBlock(text.c_str(), static_cast<DWORD>(text.size()));
  if (!block) return 0;
  int stored = 0;
  if (object->flagWord & kDataShowsMemo) {
    stored = GetRecordServices().StoreMemoFieldValue(b.prefix.fieldId, request->record, block,
                                                     static_cast<DWORD>(text.size()));
  } else {
    BOOL changed = FALSE;
    stored = StoreFieldText(request->record, b.prefix.fieldId, text.c_str(), &changed);
  }
  // Nothing took the block when the storing failed, so it is freed here and the request keeps its
  // former text.
  if (!stored) {
    GlobalFree(block);
    return 0;
  }
  // A memo's value keeps the block; the request gets a copy of its own.
  HGLOBAL answer =
      (object->flagWord & kDataShowsMemo) ? TextBlock(text.c_str(), static_cast<DWORD>(text.size())) : block;
  if (!answer) return 0;
  if (request->text) GlobalFree(request->text);
  request->text = answer;
  // The NUL is counted, as in StoredSpellText, so the request reads the same after a replacement
  // as after the first query.
  request->length = static_cast<DWORD>(text.size()) + 1;
  return 1;
}

// The typed text put at the caret of the edit window (its edit part for a field box and list);
// nothing for a drop-down list.
LRESULT InsertText(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  // The whole 32-bit value: a window handle has more than 16 bits here.
  auto edit = reinterpret_cast<HWND>(static_cast<UINT_PTR>(flags));
  if (!edit || !parameter) return 0;
  const WORD style = object->flagWord & kFieldEntryStyleBits;
  if (HasValueList(object) && style == kFieldEntryDropDown) return 0;
  if (HasValueList(object) && style == kFieldEntryBoxAndList)
    if (HWND inner = FindEditChild(edit)) edit = inner;
  // TRUE lets the user undo the insertion in the edit window. With nothing selected the text goes
  // in at the caret; a selection is replaced by it.
  SendMessage(edit, EM_REPLACESEL, TRUE, parameter);
  return 1;
}

// The properties panel's Drop-Down List: the object's list read into the dialog's request.
BOOL ReadObjectList(ViewObjectEntry* object, DropDownListRequest* request) {
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b || !request || SendObjectMessage(object, kObjectGetKind, 0, 0) != kObjectKindField) return FALSE;
  request->fieldId = b->prefix.fieldId;
  // The request starts as having no list, so every member is defined before either kind is filled
  // in.
  request->listKind = kDropDownNoList;
  request->items = nullptr;
  request->listField = request->descriptionField = request->filterField = request->filterValueField =
      kNoField;
  // A list typed into the object comes before one taken from a field, as in
  // GetFieldValueListSource.
  if (b->ownList) {
    const DWORD size = ListSize(b->ownList);
    // The request gets a copy with kItemBlockSpare more bytes, zeroed, so a change in the dialog
    // does not reach the object until StoreObjectList runs.
    HGLOBAL items = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + kItemBlockSpare);
    auto* to = items ? static_cast<BYTE*>(GlobalLock(items)) : nullptr;
    const auto* from = to ? static_cast<const BYTE*>(GlobalLock(b->ownList)) : nullptr;
    // Each lock is tried only if the step before it worked, so this one test covers a failed
    // allocation and both locks; what did succeed is undone below.
    if (!from) {
      if (to) GlobalUnlock(items);
      if (items) GlobalFree(items);
      return FALSE;
    }
    std::memcpy(to, from, size);
    GlobalUnlock(b->ownList);
    GlobalUnlock(items);
    request->items = items;
    request->listKind = kDropDownTypedItems;
  } else if (b->listFields[0] != kNoField && b->listFields[0] != 0) {
    request->listKind = kDropDownFromField;
    request->listField = b->listFields[0];
    request->descriptionField = b->listFields[1];
    request->filterField = b->listFields[2];
    request->filterValueField = b->listFields[3];
  }
  request->showArrow = (object->flagLong & kFieldDrawsArrow) ? 1 : 0;
  request->captionFlag = (object->flagWord & kFieldEntryStyleBits) == kFieldEntryDropDown ? 1 : 0;
  return TRUE;
}

// The dialog's list stored into the object: typed items as its own list, a field's values by the
// four ids (their index prepared), or none; the arrow flag follows.
void StoreObjectList(ViewObjectEntry* object, const DropDownListRequest* request) {
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b || !request) return;
  HGLOBAL own = nullptr;
  if (request->listKind == kDropDownTypedItems && request->items) {
    const auto* from = static_cast<const BYTE*>(GlobalLock(request->items));
    const DWORD held = static_cast<DWORD>(GlobalSize(request->items));
    if (from && held >= kValueListHead) {
      // The size comes from the head, not from the block, which can be longer because of its spare
      // bytes. It is compared with what the block really holds before anything is copied.
      const DWORD size = kValueListHead + DWORD{ReadLE16(from)} * ReadLE16(from + 2);
      if (size <= held) own = ListFromBytes(from, size);
    }
    if (from) GlobalUnlock(request->items);
    // The new list is complete before the old one is touched, so typed items that cannot be taken
    // leave the object as it was, arrow flag included.
    if (!own) return;
  }
  if (b->ownList) GlobalFree(b->ownList);
  b->ownList = own;
  // The ids are cleared for all three kinds: a typed list and a list field do not stand side by
  // side after a store.
  for (DWORD& id : b->listFields) id = kNoField;
  if (request->listKind == kDropDownFromField) {
    b->listFields[0] = request->listField;
    b->listFields[1] = request->descriptionField;
    b->listFields[2] = request->filterField;
    b->listFields[3] = request->filterValueField;
    PrepareValueListIndex(b->prefix.fieldId, b->listFields[0], b->listFields[1], b->listFields[2]);
  }
  if (request->showArrow)
    object->flagLong |= kFieldDrawsArrow;
  else
    object->flagLong &= ~kFieldDrawsArrow;
}

}  // namespace

// Measures the label, sets the baseline the label and value share, and on request counts the lines
// that fit the value box. It has to run after a change of bounds, label text, label font or label
// position, because SplitOf and Paint read the stored results.
void LayoutFieldLabel(ViewObjectEntry* object, BOOL countLines) {
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b) return;
  const LongRect bounds = ObjectBounds(object);
  const std::int64_t width = std::int64_t{bounds.right} - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} - bounds.top;
  LONG labelAscent = 0;
  if (LabelShown(object)) {
    const LineMetrics label = MetricsOf(b->label);
    // MetricsOf has just selected the label's font, and the width is measured with it; the two
    // calls cannot change places.
    const LONG text = DrawingDC ? ObjectDcLengthToView(HeldToShort(LabelTextWidth(*b))) : 0;
    // One average character is added as spare room, and the sum is cut to the object: 900 + 100 in
    // bounds 800 wide gives 800. The lines after this hold the sizes at 0 or more, since inverted
    // bounds would make them negative.
    b->labelWidth = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{text} + label.average, width));
    b->labelHeight = static_cast<LONG>(std::min<std::int64_t>(label.height, height));
    b->labelWidth = std::max<LONG>(0, b->labelWidth);
    b->labelHeight = std::max<LONG>(0, b->labelHeight);
    labelAscent = label.ascent;
  } else {
    b->labelWidth = 0;
    b->labelHeight = 0;
  }
  const LineMetrics field = MetricsOf(object->attributes);
  b->baseline = field.ascent;
  // Side by side, the larger ascent sets the common baseline: 180 for the field and 240 for the
  // label give 240, and the value starts lower to match.
  if (LabelBeside(object) && labelAscent > field.ascent) b->baseline = labelAscent;
  if (!countLines) return;
  const LongRect box = SplitOf(object, *b).valueBox;
  const std::int64_t below = std::int64_t{box.bottom} - box.top - b->baseline;
  std::int64_t lines = 0;
  // The first line needs only its baseline inside the box, and each further one a full line
  // height. A box 1000 high with the baseline at 200 and lines of 240 gives 800 / 240 + 1 = 4.
  if (field.height > 0 && below >= 0) lines = below / field.height + 1;
  // The count is stored in one byte, so it is held at 255; without the limit 256 lines would be
  // kept as 0.
  b->visibleLines = static_cast<BYTE>(std::clamp<std::int64_t>(lines, 0, 255));
}

void SizeFieldForWidth(ViewObjectEntry* object, LongRect* rect, WORD characters) {
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b || !rect) return;
  // The measuring is done at full scale, so the size found does not depend on the zoom; the object
  // holds that scale until the function returns.
  const HeldViewScale full(kViewScaleFull);
  const LineMetrics field = MetricsOf(object->attributes);
  const LONG insets = 2 * InsetLength();
  // One character more than asked is allowed for: 10 characters of average width 100 with 60 of
  // insets need 11 * 100 + 60 = 1160.
  std::int64_t width = std::int64_t{characters + 1} * field.average + insets;
  std::int64_t height = std::int64_t{field.height} + insets;
  if (LabelShown(object)) {
    if (LabelBeside(object)) {
      width += b->labelWidth;
      height = std::max<std::int64_t>(height, b->labelHeight);
    } else {
      // A label above or below is never cut by its own box: a field narrower than its name (a short
      // number under a long name) is made as wide as the label.
      width = std::max<std::int64_t>(width, b->labelWidth);
      height += b->labelHeight;
    }
  }
  const LONG across = RoundToGrid(HeldToLong(width), GridUnitAcross());
  // Rounding can bring a narrow width down to 0: a width of 20 on a grid of 50 gives 45 / 50 = 0.
  // The least of 1 keeps such a field from having no width. The height is not rounded to the grid.
  rect->right = HeldToLong(std::int64_t{rect->left} + std::max<LONG>(across, HeldToLong(width > 0 ? 1 : 0)));
  rect->bottom = HeldToLong(std::int64_t{rect->top} + height + object->attributes.lineWidth);
}

// Draws the button, or with a point given only tells whether the point is on it. Both use the same
// rectangle, so a click is judged against what was painted.
BOOL DrawListArrow(const RECT& box, const POINT* hit) {
  const int width = GetSystemMetrics(SM_CXVSCROLL) - 2;
  const int height = GetSystemMetrics(SM_CYVSCROLL);
  HDC dc = DrawingDC;
  POINT size{width, height};
  if (dc) {
    // The button is sized in device pixels, the box is in view-DC units.
    POINT origin{0, 0};
    DPtoLP(dc, &origin, 1);
    DPtoLP(dc, &size, 1);
    // Converting the origin as well and taking the difference removes any offset of the DC,
    // leaving a length; the absolute value covers an axis that runs the other way.
    size.x = std::abs(size.x - origin.x);
    size.y = std::abs(size.y - origin.y);
  }
  const RECT button{box.right - size.x, box.top, box.right, box.top + size.y};
  // The hit test comes before the check for a DC and works without one; the size then stays in
  // pixels, so the box must be in pixels too.
  if (hit) return PtInRect(&button, *hit);
  if (!dc) return FALSE;
  const int saved = SaveDC(dc);
  SelectObject(dc, GetKeptPen(PS_SOLID, 0, kBlack));
  SelectObject(dc, GetKeptBrush(kLightGrey));
  Rectangle(dc, button.left, button.top, button.right, button.bottom);
  // The arrow: a small black triangle pointing down in the middle of the button.
  const int cx = (button.left + button.right) / 2;
  const int cy = (button.top + button.bottom) / 2;
  // The half width is a quarter of the button and at least 1. A button 16 across gives 4, so the
  // triangle runs 4 to each side of the middle, from 2 above it to 2 below.
  const int a = std::max<int>(1, size.x / 4);
  const POINT arrow[3] = {{cx - a, cy - a / 2}, {cx + a, cy - a / 2}, {cx, cy + a / 2}};
  SelectObject(dc, GetKeptBrush(kBlack));
  Polygon(dc, arrow, 3);
  RestoreDC(dc, saved);
  return TRUE;
}

WORD GetFieldValueListSource(ViewObjectEntry* object, DWORD* ids, HGLOBAL* list) {
  // The outputs are cleared before the first return, so a caller that gets 0 finds no ids and no
  // list in them.
  if (ids)
    for (int i = 0; i < kValueListFieldCount; ++i) ids[i] = kNoField;
  if (list) *list = nullptr;
  if (!object || SendObjectMessage(object, kObjectGetKind, 0, 0) != kObjectKindField) return 0;
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b) return 0;
  const auto style = static_cast<WORD>(object->flagWord & kFieldEntryStyleBits);
  // A list set on the object replaces the one in the field's validation, which is looked at only
  // when the object has neither items nor a list field.
  if (b->ownList || (b->listFields[0] != kNoField && b->listFields[0] != 0)) {
    if (ids) std::copy(std::begin(b->listFields), std::end(b->listFields), ids);
    // This is the object's own handle, which the caller must not free. The list made from the
    // field further down is a new block and belongs to the caller; kValueListFromField in the
    // answer tells the two cases apart.
    if (list) *list = b->ownList;
    return style;
  }
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), b->prefix.fieldId);
  const auto* head = field ? static_cast<const ValidationHead*>(field->validation) : nullptr;
  if (!head) return 0;
  if (const BYTE* values = ValidationListAt(head, head->listOffset)) {
    const WORD count = ReadLE16(values);
    const WORD width = ReadLE16(values + 2);
    if (count && list) {
      const DWORD size = kValueListHead + DWORD{count} * width;
      HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
      if (auto* p = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr) {
        WriteLE16(p, count);
        WriteLE16(p + 2, width);
        // The entries are the same in both forms but the heads differ in size, so a new head is
        // written and the entries are copied from behind the old one.
        std::memcpy(p + kValueListHead, values + kTextListHeadSize, size - kValueListHead);
        GlobalUnlock(copy);
        *list = copy;
      }
    }
    // The answer depends on the count alone, so it says there is a list even when the copy could
    // not be made; the caller has to test the handle itself.
    if (count) return static_cast<WORD>(kValueListFromField | style);
  }
  if (head->existingField != 0 && head->existingField != kNoField) {
    if (ids) ids[0] = head->existingField;
    return static_cast<WORD>(kValueListFromField | style);
  }
  return 0;
}

// Makes the same choice as GetFieldValueListSource without copying a list, so it can be asked on
// each paint. The two must follow the same rules, or a field would show an arrow for a list that
// cannot be fetched.
WORD GetFieldValueListFlags(ViewObjectEntry* object) {
  if (!object || !object->handler || SendObjectMessage(object, kObjectGetKind, 0, 0) != kObjectKindField)
    return 0;
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b) return 0;
  const auto style = static_cast<WORD>(object->flagWord & kFieldEntryStyleBits);
  if (b->ownList || (b->listFields[0] != kNoField && b->listFields[0] != 0)) return style;
  const FieldDescriptor* field = GetFieldDescriptor(GetCurrentDocumentData(), b->prefix.fieldId);
  const auto* head = field ? static_cast<const ValidationHead*>(field->validation) : nullptr;
  if (!head) return 0;
  const BYTE* values = ValidationListAt(head, head->listOffset);
  if ((values && ReadLE16(values)) || (head->existingField != 0 && head->existingField != kNoField))
    return static_cast<WORD>(kValueListFromField | style);
  return 0;
}

HWND FindEditChild(HWND window) {
  for (HWND child = window ? GetWindow(window, GW_CHILD) : nullptr; child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char name[16] = "";
    GetClassName(child, name, sizeof name);
    // The comparison ignores case, since the system's class is named "Edit". Direct children are
    // searched, not their own children.
    if (lstrcmpi(name, "EDIT") == 0) return child;
  }
  return nullptr;
}

ViewObjectEntry* FindScrollBarObject(HWND bar) {
  if (!bar) return nullptr;
  HANDLE view = GetProp(bar, kScrollBarViewProperty);
  const auto index = static_cast<WORD>(reinterpret_cast<UINT_PTR>(GetProp(bar, kScrollBarIndexProperty)));
  const ViewState* state = GetCurrentViewState();
  // The window must have been made on the view that is current now; an index from another view
  // would point at an unrelated object.
  if (!view || !index || !state || state->view != view) return nullptr;
  ViewRecord* record = CurrentViewRecord();
  if (!record || !record->pages || record->currentPage < 1 || record->currentPage > record->pageCount)
    return nullptr;
  ViewObjectTable& page = record->pages[record->currentPage - 1];
  if (index > page.count || !page.entries) return nullptr;
  ViewObjectEntry* object = &page.entries[index - 1];
  FieldObjectBlock* b = FieldBlockOf(object);
  // The table may have changed since the index was stored, so the object found there must itself
  // name this bar as its window.
  return object->handler && b && b->prefix.window == bar ? object : nullptr;
}

namespace {

// Which panels show a field: the panel kinds of the objects bound to it, on every page of the view.
class FieldObjectPanelSearch : public PanelFieldSearch {
 public:
  // Answers the lowest panel kind above after that shows the field, or 0. Passing each answer back
  // in goes through the panels in rising order: kinds 5, 2, 9 and 5 give 2, 5, 9 and then 0, so a
  // kind with several such objects comes up once.
  WORD FindNextPanelWithField(DWORD fieldId, ViewRecord* view, WORD after) override {
    if (!view || !view->pages) return 0;
    WORD found = 0;
    for (WORD p = 0; p < view->pageCount; ++p) {
      const ViewObjectTable& page = view->pages[p];
      for (WORD i = 0; page.entries && i < page.count; ++i) {
        ViewObjectEntry* object = &page.entries[i];
        if (!object->handler) continue;
        const auto field =
            static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
        const WORD panel = object->placement.kind;
        if (field == fieldId && panel > after && (found == 0 || panel < found)) found = panel;
      }
    }
    return found;
  }
};

// Its address is handed out by InstallFieldObjectServices, so the object lives as long as the
// program.
FieldObjectPanelSearch g_panelSearch;

}  // namespace

void InstallFieldObjectServices() {
  SetPanelFieldSearch(&g_panelSearch);
  FieldObjectLists lists;
  lists.readList = &ReadObjectList;
  lists.storeList = &StoreObjectList;
  SetFieldObjectLists(&lists);
}

LRESULT FieldObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  // The messages down to the drawing one work for an object with no block, as they make one or
  // need none. For the rest a missing block means the answer 0, except that destroy still reaches
  // the base handler.
  if (!object) return 0;
  if (message == kObjectGetKind) return kObjectKindField;
  if (message == kObjectCreate) return Create(object, flags, parameter);
  if (message == kObjectRead) return ReadStored(object, flags, parameter);
  if (message == kObjectPaste) return PasteFromClipboard(object, parameter);
  // A field being drawn has no block until its end phase makes it.
  if (message == kObjectCreateByDrawing) return CreateFieldByDrawing(object, flags, parameter);
  FieldObjectBlock* b = FieldBlockOf(object);
  if (!b) return message == kObjectDestroy ? BaseObjectHandler(object, message, flags, parameter) : 0;
  switch (message) {
    case kObjectDestroy:
      // The bar is destroyed first, while the block still holds its handle; the list follows, and
      // only then does the data handler get the message.
      HideScrollBar(b, kScrollBarDestroy);
      if (b->ownList) GlobalFree(b->ownList);
      b->ownList = nullptr;
      return DataObjectHandler(object, message, flags, parameter);
    case kObjectPaint:
      return Paint(object, b, flags, parameter);
    case kObjectBounds:
      return Bounds(object, *b, flags, parameter);
    case kObjectAttributes:
      return Attributes(object, b, flags, parameter);
    case kObjectSetRect: {
      // The old bounds are kept before the base handler changes them. A mere move leaves the label
      // and line count valid, so the layout is done again only when the width or height differs.
      const LongRect before = ObjectBounds(object);
      const auto* rect = reinterpret_cast<const LongRect*>(parameter);
      if (rect && (rect->right <= rect->left || rect->bottom <= rect->top) && (flags & kObjectSetRectWhole))
        return 0;
      BaseObjectHandler(object, message, flags, parameter);
      const LongRect after = ObjectBounds(object);
      if (after.right - after.left != before.right - before.left ||
          after.bottom - after.top != before.bottom - before.top)
        LayoutFieldLabel(object, TRUE);
      return 0;
    }
    case kObjectEndEditing: {
      const LongRect bounds = ObjectBounds(object);
      // A field with no height has nowhere to put an edit window, so the request ends here.
      if (bounds.bottom == bounds.top) return 0;
      return ObjectEditField(object, flags, parameter);
    }
    case kObjectRefresh:
      if (flags & kRefreshQuiet) return 0;
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectWrite:
      return WriteStored(object, *b, parameter);
    case kObjectDataSize:
      return StoredSize(object, *b);
    case kObjectCopy:
      return CopyToClipboard(object, *b, parameter);
    case kObjectCommandState:
      return CommandState(object, b, flags, parameter);
    case kObjectFlagWord: {
      const LRESULT word = BaseObjectHandler(object, message, flags, parameter);
      // The entry style means something only with a list; without one the bits are left out of the
      // answer, though the object keeps them.
      return HasValueList(object) ? word : (word & ~static_cast<LRESULT>(kFieldEntryStyleBits));
    }
    case kObjectBorders:
      if (flags & kObjectQueryFlag) {
        const WORD sides = object->flagWord & kFieldSideBits;
        if (auto* word = reinterpret_cast<WORD*>(parameter)) *word = sides;
        return sides;
      }
      if (flags & kObjectSetFlag) {
        WORD mask = HIWORD(flags);
        // The high word says which sides may change, and 0 stands for all of them, so a caller
        // that gives no mask sets the whole border. Bits outside the sides are kept as they are.
        if (mask == 0) mask = kFieldSideBits;
        mask &= kFieldSideBits;
        object->flagWord =
            static_cast<WORD>((object->flagWord & ~mask) | (static_cast<WORD>(parameter) & mask));
      }
      return 1;
    case kObjectLabelPosition:
      DataObjectHandler(object, message, flags, parameter);
      // The position decides which strip the label takes and whether it shares the baseline, so
      // every change is followed by a new layout.
      if (!(flags & kObjectQueryFlag)) LayoutFieldLabel(object, TRUE);
      return (flags & kObjectQueryFlag) ? (object->flagWord & kDataLabelBits) : 1;
    case kObjectFonts:
      if (flags & kObjectLabelFlag) return LabelFont(object, b, flags, parameter);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectMapFaces:
      if (const auto* faces = reinterpret_cast<const FaceMapping*>(parameter))
        b->label.font.face = faces->Map(b->label.font.face);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectCountFaces:
      if (auto* usage = reinterpret_cast<FaceUsage*>(parameter))
        if (static_cast<SHORT>(b->label.font.face) >= 0) usage->Mark(b->label.font.face);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectSizeForWidth:
      SizeFieldForWidth(object, reinterpret_cast<LongRect*>(parameter), static_cast<WORD>(flags));
      return 1;
    case kObjectLabelText:
      return LabelText(object, b, flags, parameter);
    case kObjectValueListShown:
      ShowScrollBar(object, b, static_cast<DWORD>(flags));
      return 0;
    case kObjectValueListHidden:
      HideScrollBar(b, flags);
      return 0;
    case kObjectValueListScroll:
      UpdateScrollBar(object, b, flags, parameter);
      return 0;
    case kObjectValueListFields:
      return ListFields(object, b, flags, parameter);
    case kObjectFollowFields:
      return FollowFields(object, b, flags, parameter);
    case kObjectFieldDataQuery:
      return 1;
    case kObjectColour:
      return Colour(object, b, flags, parameter);
    case kObjectLine: {
      auto* line = reinterpret_cast<DrawAttributes*>(parameter);
      if (!line) return 0;
      if (flags & kObjectSetFlag) {
        // The label follows the object's line width and style even when the request is for the
        // object; with the label flag the object itself stays unchanged.
        b->label.lineWidth = line->lineWidth;
        b->label.lineStyle = line->lineStyle;
        if (flags & kObjectLabelFlag) return 0;
        return BaseObjectHandler(object, message, flags, parameter);
      }
      if (!(flags & kObjectLabelFlag)) return BaseObjectHandler(object, message, flags, parameter);
      line->lineWidth = b->label.lineWidth;
      line->lineStyle = b->label.lineStyle;
      return parameter;
    }
    case kObjectDoubleFontSize:
      b->label.font.size =
          static_cast<DWORD>(HeldToLong(std::int64_t{static_cast<LONG>(b->label.font.size)} * 2));
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectLabelAttributes: {
      auto* a = reinterpret_cast<DrawAttributes*>(parameter);
      if (!a) return 0;
      if (flags & kObjectSetFlag)
        ApplyAttributeChange(&b->label, *a, LOWORD(flags), HIWORD(flags));
      else
        *a = b->label;
      return 1;
    }
    case kObjectLabelOutside:
      if (flags & kObjectSetFlag) {
        DWORD mask = HIWORD(flags) & kFieldLabelOutside;
        // A high word of 0 means the flag may change, as with the borders; a high word without
        // this bit leaves it alone. The answer is the state after the change.
        if (HIWORD(flags) == 0) mask = kFieldLabelOutside;
        object->flagLong = (object->flagLong & ~mask) | (static_cast<DWORD>(parameter) & mask);
      }
      return static_cast<LRESULT>(object->flagLong & kFieldLabelOutside);
    case kObjectEditColours:
      return reinterpret_cast<LRESULT>(
          PrepareEditColours(reinterpret_cast<HDC>(parameter), object->attributes));
    case kObjectInsertText:
      return InsertText(object, flags, parameter);
    case kObjectSpellText:
      return SpellText(object, *b, parameter);
    case kObjectSpellReplace:
      return SpellReplace(object, *b, parameter);
    default:
      return DataObjectHandler(object, message, flags, parameter);
  }
}
