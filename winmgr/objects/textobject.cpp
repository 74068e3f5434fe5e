// The text object's handler: its block made, painted (plain text laid out by DrawWrappedText, the
// formatted one through the shared text window), its references resolved for the record painted, and
// its block kept in the document and on the clipboard as it is. In-place editing is in textediting.cpp.
#include "winmgr/objects/textobject.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/fields/fieldplaceholders.h"
#include "datamgr/records/viewstate.h"
#include "gdi.h"
#include "platform/components/textctl/velqsttx.h"
#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/submem.h"
#include "utils/texttags.h"
#include "winmgr/objects/drawattributes.h"
#include "winmgr/objects/formattedpaint.h"
#include "winmgr/objects/heldrows.h"
#include "winmgr/objects/objectarithmetic.h"
#include "winmgr/objects/objectcolours.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/objectviewcalls.h"
#include "winmgr/objects/selectiontracking.h"
#include "winmgr/objects/storedblocks.h"
#include "winmgr/objects/textediting.h"
#include "winmgr/objects/textfieldrefs.h"
#include "winmgr/objects/textformats.h"
#include "winmgr/objects/textobjectmessages.h"
#include "winmgr/objects/wrappedtext.h"
#include "winmgr/program/viewcontext.h"

namespace {

// The revisions the stored block changed at: a plain text before the first got its header; the line
// colour of a text meant nothing before the second.
constexpr WORD kRevisionTextHeader = 20;
// Before this revision a text's date tags were the bare word and took the object's display format.
constexpr WORD kRevisionTagFormats = 23;
constexpr WORD kRevisionTextLineColour = 28;
// The display format of the field tags: the flag word's low 12 bits.
constexpr WORD kTagFormatBits = 0x0FFF;
// The paint flag: the object being edited is left to its window.
constexpr DWORD kPaintSkipEdited = 0x0008;
// A drawn text narrower than one average character becomes this many.
constexpr LONG kLeastCharacters = 10;
// kObjectFonts: the label's font (a text has none), the query of its format, whether it has a font.
constexpr DWORD kFontsLabel = 0x0400;
// The largest block the pool holds.
constexpr DWORD kLargestBlock = 0xFFF0;

WORD Pool() {
  const DocumentData* d = GetCurrentDocumentData();
  return d ? d->pool : 0;
}

BYTE* BlockOf(const ViewObjectEntry* object) {
  return object ? static_cast<BYTE*>(object->data) : nullptr;
}

WORD FlagsOf(const BYTE* block) {
  return block && GetSubmemSize(block) >= kTextBlockHeader ? ReadLE16(block + kTextFlagsOffset) : WORD{0};
}

void SetFlagsOf(BYTE* block, WORD flags) {
  WriteLE16(block + kTextFlagsOffset, flags);
}

// A block of the pool with the header and the text.
LPVOID NewBlock(LPCSTR text, DWORD length, WORD pool) {
  if (!pool || kTextBlockHeader + length + 1 > kLargestBlock) return nullptr;
  auto* block = static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(kTextBlockHeader + length + 1), pool));
  if (!block) return nullptr;
  std::memset(block, 0, kTextBlockHeader + length + 1);
  if (length) std::memcpy(block + kTextBlockHeader, text, length);
  return block;
}

void FreeBlock(ViewObjectEntry* object) {
  if (object->data) FreeSubmem(object->data);
  object->data = nullptr;
}

// The text of a plain block, up to its NUL (a block read always has one).
LPCSTR PlainTextOf(const BYTE* block) {
  return block && GetSubmemSize(block) > kTextBlockHeader ? reinterpret_cast<LPCSTR>(block + kTextBlockHeader)
                                                          : "";
}

RECT DcRectOf(ViewObjectEntry* object) {
  return ObjectViewRectToDc(ObjectBounds(object));
}

BOOL RectangleShape(HDC dc, int left, int top, int right, int bottom) {
  return Rectangle(dc, left, top, right, bottom);
}

bool InDesign() {
  const ViewState* state = GetCurrentViewState();
  return state && (state->modeWord & kViewModeDesign);
}

int ZoomPercent() {
  return 1600 / std::max<int>(1, CurrentViewScale());
}

// The typed references of a new text made stored ones; the flags say whether it holds any.
void StoreTypedReferences(LPVOID* block) {
  if (!std::strstr(PlainTextOf(static_cast<BYTE*>(*block)), "<<")) return;
  LPVOID out = nullptr;
  const WORD found = RewriteTextFieldRefs(block, nullptr, kTextRefsTypedToStored, nullptr, &out);
  if (!out) return;
  FreeSubmem(*block);
  *block = out;
  auto* bytes = static_cast<BYTE*>(out);
  WORD flags = FlagsOf(bytes);
  if (found & kTextRefsFound) flags |= kTextFlagHasRefs;
  if (found & kTextRefResolved) flags |= kTextFlagFieldTag;
  SetFlagsOf(bytes, flags);
}

LRESULT Create(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  const auto* creation =
      (flags & kTextCreateWithText) ? reinterpret_cast<const TextObjectCreation*>(parameter) : nullptr;
  const auto* bounds = creation ? &creation->rect : reinterpret_cast<const LongRect*>(parameter);
  BaseObjectHandler(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(bounds));
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const LPCSTR text = creation ? creation->text : nullptr;
  object->data = nullptr;
  if (!text) {
    const RECT r = DcRectOf(object);
    SIZE w{};
    HDC dc = TextReferenceDC ? TextReferenceDC : DrawingDC;
    if (dc) GetTextExtentPoint32(dc, "W", 1, &w);
    if (std::abs(r.right - r.left) < w.cx || std::abs(r.bottom - r.top) < w.cy) return 0;
    object->data = NewBlock("", 0, Pool());
    return object->data ? 1 : 0;
  }
  const auto length = static_cast<DWORD>(std::strlen(text));
  LPVOID block = NewBlock(text, length, Pool());
  if (!block) return 0;
  if (length == 0 && bounds) {
    LongRect r = ObjectBounds(object);
    r.bottom = HeldToLong(std::int64_t{r.top} + SelectedLineHeight());
    ObjectSetBounds(object, r);
  }
  StoreTypedReferences(&block);
  object->data = block;
  return 1;
}

LRESULT Paint(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if ((flags & kObjectPaintSkipHidden) && SendObjectMessage(object, kObjectNonPrinting, kObjectQueryFlag, 0))
    return 0;
  if (!DrawingDC) return 0;
  const RECT rect = DcRectOf(object);
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  DrawShapeShadow(object, rect, &RectangleShape);
  DrawObjectFrame(DrawingDC, rect, object->attributes);
  if ((flags & kPaintSkipEdited) && IsTextObjectEdited(object)) return 0;
  BYTE* block = BlockOf(object);
  if (!block) return 0;
  const WORD textFlags = FlagsOf(block);
  const bool printing = (flags & kObjectPaintSkipHidden) != 0;
  BYTE* record = nullptr;
  if ((flags & kObjectPaintRecordGiven) && parameter && !InDesign())
    record = *reinterpret_cast<BYTE* const*>(parameter);
  const TextRefContext context{record, 1, nullptr};
  const HeldRecordRows held(record, 0);
  if (textFlags & kTextFlagFormatted) {
    WORD objectFlags = record ? kFormattedShowsValues : 0;
    if (printing) objectFlags |= kFormattedPrinting;
    const FormattedTextPaint paint{
        block,
        rect,
        DrawingDC,
        printing ? nullptr : CurrentViewWindow,
        objectFlags,
        0,
        ZoomPercent(),
        IsValidColour(object->attributes.fillColour) ? object->attributes.fillColour : kNoFillColour,
        &context,
        nullptr};
    PaintFormattedText(paint, nullptr);
    return 0;
  }
  WORD wrap = ETO_CLIPPED;
  if (IsValidColour(object->attributes.fillColour)) wrap |= ETO_OPAQUE;
  if (printing && (object->flagWord & (kObjectSlidesLeftBit | kObjectSlidesUpBit | kObjectGrowsBit)))
    wrap |= kWrapBackgroundBehindText;
  LPVOID shown = nullptr;
  if (textFlags & kTextFlagHasRefs) {
    LPVOID source = block;
    RewriteTextFieldRefs(&source, nullptr, record ? kTextRefsValues : kTextRefsStoredToNames, &context,
                         &shown);
  }
  DrawWrappedText(shown ? PlainTextOf(static_cast<BYTE*>(shown)) : PlainTextOf(block), rect, nullptr, wrap,
                  object->attributes, 0);
  if (shown) FreeSubmem(shown);
  return 0;
}

// Drawn with the tool: whole lines, and at least ten average characters across.
LRESULT CreateByDrawing(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  if (const ViewRecord* view = CurrentViewRecord()) object->attributes = view->defaults;
  object->data = nullptr;
  auto* tracking = reinterpret_cast<ObjectTracking*>(parameter);
  const LongRect* drawn = TrackSizeOutline(
      [](ViewObjectEntry* o, const LongRect& r) {
        SendObjectMessage(o, kObjectOutline, 0, reinterpret_cast<LPARAM>(&r));
      },
      nullptr, object, tracking, static_cast<WORD>(flags));
  if (!(flags & kObjectTrackEnded) || !drawn) return 0;
  LongRect rect = *drawn;
  FitDrawnTextRect(object, &rect);
  return SendObjectMessage(object, kObjectCreate, 0, reinterpret_cast<LPARAM>(&rect));
}

// The stored block: a 16-bit length and its bytes. One that holds no header is read as empty; a plain
// text without its NUL gets one, so that nothing reads past it.
LRESULT Read(ViewObjectEntry* object, DWORD flags, LPARAM parameter) {
  std::string bytes;
  if (const int status = ReadStoredBlock(&bytes)) return status;
  const auto length = static_cast<WORD>(bytes.size());
  object->data = nullptr;
  if (const auto status = BaseObjectHandler(object, kObjectRead, flags, parameter)) return status;
  LPVOID block = nullptr;
  if (!VersionAtLeast(kRevisionTextHeader)) {
    // Before the header a block was the text alone.
    const std::size_t nul = bytes.find('\0');
    const std::string text = bytes.substr(0, nul);
    block = NewBlock(text.c_str(), static_cast<DWORD>(text.size()), Pool());
    if (block) {
      WORD textFlags = 0;
      if (text.find('\t') != std::string::npos) textFlags |= kTextFlagHasTab;
      if (text.find("<<") != std::string::npos) textFlags |= kTextFlagHasRefs;
      SetFlagsOf(static_cast<BYTE*>(block), textFlags);
      WriteLE16(static_cast<BYTE*>(block), 1);
    }
  } else if (length < kTextBlockHeader) {
    block = NewBlock("", 0, Pool());
  } else {
    const bool formatted =
        (ReadLE16(reinterpret_cast<const BYTE*>(bytes.data()) + kTextFlagsOffset) & kTextFlagFormatted) != 0;
    const bool ended = formatted || bytes.find('\0', kTextBlockHeader) != std::string::npos;
    const DWORD size = ended ? length : length + 1U;
    if (size <= kLargestBlock && Pool()) block = AllocSubmem(0, static_cast<WORD>(size), Pool());
    if (block) {
      std::memset(block, 0, size);
      std::memcpy(block, bytes.data(), length);
    }
  }
  if (!block) return kStreamNoMemory;
  if (!VersionAtLeast(kRevisionTagFormats) &&
      ConvertOldDateTags(&block, static_cast<WORD>(object->flagWord & kTagFormatBits)) == 1) {
    // A formatted text's old tags are rewritten where its text is, in the control.
    const TextRefContext context{nullptr, 1, nullptr};
    RewriteTextFieldRefs(&block, nullptr, kTextRefsOldDates, &context, nullptr);
  }
  object->data = block;
  if (!VersionAtLeast(kRevisionTextLineColour)) object->attributes.lineColour = kNoColour;
  return 0;
}

LRESULT Write(ViewObjectEntry* object, LPARAM parameter) {
  ArchiveStream straight;
  auto* stream = reinterpret_cast<ArchiveStream*>(parameter);
  if (!stream) {
    InitArchiveStream(FALSE, &straight);
    stream = &straight;
  }
  const BYTE* block = BlockOf(object);
  if (const int status = WriteStoredBlock(stream, block, block ? GetSubmemSize(block) : 0)) return status;
  return BaseObjectHandler(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(stream));
}

LRESULT Copy(ViewObjectEntry* object, LPARAM parameter) {
  auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
  if (!buffer) return 0;
  const BYTE* block = BlockOf(object);
  if (!AppendClipboardBlock(buffer, block, block ? GetSubmemSize(block) : 0)) return 0;
  return BaseObjectHandler(object, kObjectCopy, 0, parameter);
}

LRESULT Paste(ViewObjectEntry* object, LPARAM parameter) {
  std::string taken;
  if (!TakeClipboardBlock(reinterpret_cast<MemoryReader*>(parameter), &taken) ||
      taken.size() < kTextBlockHeader)
    return 0;
  const auto length = static_cast<WORD>(taken.size());
  const auto* bytes = reinterpret_cast<const BYTE*>(taken.data());
  const bool formatted = (ReadLE16(bytes + kTextFlagsOffset) & kTextFlagFormatted) != 0;
  const bool ended = formatted || std::memchr(bytes + kTextBlockHeader, 0, length - kTextBlockHeader);
  const DWORD size = ended ? length : length + 1U;
  auto* block = static_cast<BYTE*>(Pool() ? AllocSubmem(0, static_cast<WORD>(size), Pool()) : nullptr);
  if (!block) return 0;
  std::memset(block, 0, size);
  std::memcpy(block, bytes, length);
  if (!BaseObjectHandler(object, kObjectPaste, 0, parameter)) {
    FreeSubmem(block);
    return 0;
  }
  object->data = block;
  return 1;
}

// Message 17 with flag 0x01: the field's tag and a line feed appended to the plain text.
LRESULT AppendFieldTag(ViewObjectEntry* object, DWORD fieldId) {
  BYTE* block = BlockOf(object);
  if (!block || (FlagsOf(block) & kTextFlagFormatted)) return 0;
  char tag[kPlaceholderTextRoom] = "";
  ProcessDocumentPlaceholder(nullptr, fieldId, tag, sizeof tag, kPlaceholderIdToStored,
                             MAKELONG(1, object->flagWord & kTagFormatBits));
  if (!tag[0]) return 0;
  std::string text = PlainTextOf(block);
  text += tag;
  text += '\n';
  auto* grown =
      static_cast<BYTE*>(NewBlock(text.c_str(), static_cast<DWORD>(text.size()), GetSubmemPool(block)));
  if (!grown) return 0;
  std::memcpy(grown, block, kTextBlockHeader);
  SetFlagsOf(grown, static_cast<WORD>(FlagsOf(block) | kTextFlagFieldTag | kTextFlagHasRefs));
  FreeSubmem(block);
  object->data = grown;
  return 1;
}

LRESULT PrintExtent(ViewObjectEntry* object, LPARAM parameter) {
  if (!(object->flagWord & (kObjectSlidesUpBit | kObjectSlidesLeftBit))) return 0;
  auto* extent = reinterpret_cast<TextExtentRect*>(parameter);
  if (!extent) return 0;
  *extent = MeasureTextObject(object, FALSE);
  return 1;
}

}  // namespace

LPCSTR TextObjectPlainText(ViewObjectEntry* object) {
  return PlainTextOf(BlockOf(object));
}

WORD TextObjectFlags(const ViewObjectEntry* object) {
  return FlagsOf(BlockOf(object));
}

LPVOID NewPlainTextBlock(LPCSTR text, WORD pool) {
  return NewBlock(text ? text : "", text ? static_cast<DWORD>(std::strlen(text)) : 0, pool);
}

void FitDrawnTextRect(ViewObjectEntry* object, LongRect* rect) {
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  const LONG line = std::max<LONG>(1, SelectedLineHeight());
  const std::int64_t height = std::int64_t{rect->bottom} - rect->top;
  const std::int64_t lines = std::max<std::int64_t>(1, (height + line / 2) / line);
  rect->bottom = HeldToLong(rect->top + lines * line);
  const LONG average = ObjectDcLengthToView(HeldToShort(SelectedReferenceMetrics().tmAveCharWidth));
  if (std::int64_t{rect->right} - rect->left < average)
    rect->right = HeldToLong(std::int64_t{rect->left} + kLeastCharacters * std::int64_t{average});
}

TextExtentRect MeasureTextObject(ViewObjectEntry* object, BOOL fit) {
  TextExtentRect extent{};
  BYTE* block = BlockOf(object);
  if (!block || !DrawingDC) return extent;
  SelectDrawAttributes(object->attributes, 0, kSelectFont);
  RECT rect = DcRectOf(object);
  if (!fit) {
    LongRect panel{};
    if (ObjectAreaWithin(object, nullptr, &panel)) rect.bottom = ObjectViewRectToDc(panel).bottom;
  }
  if (FlagsOf(block) & kTextFlagFormatted) {
    const FormattedTextPaint paint{block,         rect,          DrawingDC, nullptr, 0, kFormattedMeasure,
                                   ZoomPercent(), kNoFillColour, nullptr,   nullptr};
    POINT measured{rect.right, rect.bottom};
    PaintFormattedText(paint, &measured);
    extent = TextExtentRect{HeldToShort(rect.left), HeldToShort(rect.top), HeldToShort(measured.x),
                            HeldToShort(measured.y)};
    return extent;
  }
  DrawWrappedText(PlainTextOf(block), rect, &extent, 0, object->attributes, 0);
  return extent;
}

LRESULT TextObjectHandler(ViewObjectEntry* object, WORD message, DWORD flags, LPARAM parameter) {
  if (!object) return 0;
  switch (message) {
    case kObjectCreate:
      return Create(object, flags, parameter);
    case kObjectDestroy:
      EndTextObjectEdit(object, kTextEditCancel);
      FreeBlock(object);
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectPaint:
      return Paint(object, flags, parameter);
    case kObjectAttributes: {
      const LRESULT answer = BaseObjectHandler(object, message, flags, parameter);
      if (!(flags & kObjectSetFlag)) return answer;
      ApplyTextFormat(object, nullptr, object->attributes.textColour);
      return answer;
    }
    case kObjectCreateByDrawing:
      return CreateByDrawing(object, flags, parameter);
    case kObjectEndEditing:
      return TextObjectEdit(object, flags, parameter);
    case kObjectAttachedField:
      if ((flags & (kObjectQueryFlag | 0x40)) == (kObjectQueryFlag | 0x40))
        return FlagsOf(BlockOf(object)) & kTextFlagFieldTag;
      if (flags & 0x01) return AppendFieldTag(object, static_cast<DWORD>(parameter));
      return 0;
    case kObjectViewMoved:
      if (!(flags & 0x10)) RepositionTextEdit(object);
      return 0;
    case kObjectTakeFocus:
      return FocusTextEdit(object);
    case kObjectEditColours: {
      HDC dc = reinterpret_cast<HDC>(parameter);
      return reinterpret_cast<LRESULT>(dc ? PrepareEditColours(dc, object->attributes) : nullptr);
    }
    case kObjectGetKind:
      return kObjectKindText;
    case kObjectRead:
      return Read(object, flags, parameter);
    case kObjectWrite:
      return Write(object, parameter);
    case kObjectDataSize: {
      const BYTE* block = BlockOf(object);
      const LRESULT size = block ? static_cast<LRESULT>(GetSubmemSize(block)) : 0;
      return size + 2 + BaseObjectHandler(object, message, flags, parameter);
    }
    case kObjectCopy:
      return Copy(object, parameter);
    case kObjectPaste:
      return Paste(object, parameter);
    case kObjectWindowMessage:
      return TextEditWindowMessage(object, LOWORD(flags));
    case kObjectCommandState:
      return TextCommandState(object, flags, parameter);
    case kObjectInsertReference:
      return InsertTextTag(object, flags);
    case kObjectDisplayFormat:
      if (flags & kObjectSetFlag) {
        object->flagWord =
            static_cast<WORD>((object->flagWord & ~kTagFormatBits) | (parameter & kTagFormatBits));
        return 1;
      }
      return object->flagWord & kTagFormatBits;
    case kObjectFonts:
      if (flags & kFontsLabel) return 0;
      if (!(flags & (kObjectQueryFlag | kObjectSetFlag)) && parameter)
        return FitTextObjectToFont(object, reinterpret_cast<const FontSpec*>(parameter));
      if ((flags & kObjectQueryFlag) && parameter) {
        // The font the text shows: a formatted or edited text's own, not only the object's.
        TextCharFormat format{};
        format.font = object->attributes.font;
        GetTextObjectFormat(object, nullptr, &format, nullptr);
        *reinterpret_cast<FontSpec*>(parameter) = format.font;
        return 1;
      }
      return BaseObjectHandler(object, message, flags, parameter);
    case kObjectSetCharFormat:
      if (!parameter) return 0;
      ApplyTextCharFormat(object, *reinterpret_cast<const TextCharFormat*>(parameter));
      return 1;
    case kObjectGetCharFormat:
      if (!parameter) return 0;
      if (flags & kObjectSetFlag) {
        ApplyTextCharFormat(object, *reinterpret_cast<const TextCharFormat*>(parameter));
        return 1;
      }
      GetTextObjectFormat(object, nullptr, reinterpret_cast<TextCharFormat*>(parameter), nullptr);
      return 1;
    case kObjectGetParaFormat:
      if (!parameter) return 0;
      if (flags & kObjectSetFlag)
        return SetTextObjectParagraph(object, *reinterpret_cast<const TextParaFormat*>(parameter));
      GetTextObjectFormat(object, nullptr, nullptr, reinterpret_cast<TextParaFormat*>(parameter));
      return 1;
    case kObjectSetParaFormat:
      // A colour record: the colours go where message 7 puts them, the text colour on the edited
      // selection.
      return TextObjectHandler(object, kObjectAttributes, flags | kObjectSetFlag, parameter);
    case kObjectClick:
      return PassTextEditClick(object, parameter);
    case kObjectDataAvailable:
      return TextFieldDataAvailable(object, reinterpret_cast<BYTE*>(parameter));
    case kObjectCommand:
      return TextObjectCommand(object, flags);
    case kObjectFollowFields:
    case kObjectRemapFormats:
      return RemapTextObjectTags(object, message, parameter);
    case kObjectSpellText:
      return TextSpellText(object, parameter);
    case kObjectSpellReplace:
      return TextSpellReplace(object, parameter);
    case kObjectPrintExtent:
      return PrintExtent(object, parameter);
    case kObjectSizeForWidth: {
      auto* size = reinterpret_cast<WORD*>(parameter);
      if (!size) return 0;
      std::fill(size, size + 8, WORD{0});
      const BYTE* block = BlockOf(object);
      if (block && GetSubmemSize(block) >= kTextBlockHeader) size[4] = ReadLE16(block + kTextExtentOffset);
      return 1;
    }
    case kObjectInsertText:
      return ReplaceTextEditSelection(object, reinterpret_cast<LPCSTR>(parameter));
    case kObjectInsertValue:
      return InsertTextFieldTag(object, static_cast<DWORD>(flags));
    case kObjectTransparent:
    case kObjectFieldDataQuery:
      return 0;
    default:
      return BaseObjectHandler(object, message, flags, parameter);
  }
}
