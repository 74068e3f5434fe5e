// The grid layouts' parts: their construction and their object-stream form.
#include "datamgr/grids/gridparts.h"

#include <cstring>

#include "classlib/except.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields.h"
#include "gdi.h"
#include "heap.h"
#include "user.h"

DrawAttributes StyleDefaultAttributes() {
  DrawAttributes attributes{};
  attributes.lineColour = 0x00000000;
  attributes.fillColour = 0x00FFFFFF;
  attributes.textColour = 0x00000000;
  attributes.shadowColour = 0x00808080;
  attributes.lineWidth = 1;
  attributes.font = FontSpec{kTextStyleFontSize, 0, 0};
  return attributes;
}

// Takes the attributes of the current view's record, with the label font in place of the default
// one for the first form; without a record the fixed attributes serve.
RTextStyle::RTextStyle(bool firstForm) {
  if (const ViewRecord* view = CurrentViewRecord()) {
    attributes = view->defaults;
    if (firstForm) attributes.font = view->labelFont;
  } else {
    attributes = StyleDefaultAttributes();
  }
  // The size is set last, so it replaces the one that came with the view's font as well.
  attributes.font.size = kTextStyleFontSize;
}

// ReadRTextStyle reads these fields back in this same order, with no tags between them, so a
// change here needs the same change there.
void RTextStyle::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, first);
  StreamWriteDrawAttributes(stream, attributes);
  for (const Pair& pair : pairs) {
    StreamWriteWord(stream, pair.word);
    StreamWriteLong(stream, pair.value);
  }
  StreamWriteWord(stream, last);
}

namespace {

// The copy is made as the class named by Style, so each class needs its own Clone passing its own
// *this; an inherited Clone would cut the copy down to the base class. A class library exception
// becomes null.
template <class Style>
RTextStyle* NewStyleCopy(const Style& source) {
  try {
    return new Style(source);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

}  // namespace

RTextStyle* RTextStyle::Clone() const {
  return NewStyleCopy(*this);
}

RTextStyle* RGridTextStyle::Clone() const {
  return NewStyleCopy(*this);
}

void RGridTextStyle::CopyFrom(const RTextStyle& source) {
  RTextStyle::CopyFrom(source);
  // A source that is no grid style has no settings to give, and the settings here are then zeroed
  // rather than left from before.
  const auto* grid = source.HasExtraSettings() ? dynamic_cast<const RGridTextStyle*>(&source) : nullptr;
  for (int i = 0; i < kSettings; ++i) settings[i] = grid != nullptr ? grid->settings[i] : WORD{0};
}

void RTextStyle::CopyFrom(const RTextStyle& source) {
  first = source.first;
  attributes = source.attributes;
  for (int i = 0; i < 4; ++i) pairs[i] = source.pairs[i];
  last = source.last;
}

namespace {

DWORD FontSizeHeight(const RTextStyle& style) {
  return style.attributes.font.size;
}

// Until another procedure is set, a style's height is simply its font size.
TextStyleHeightProc g_heightProc = &FontSizeHeight;

}  // namespace

TextStyleHeightProc SetTextStyleHeightProc(TextStyleHeightProc proc) {
  TextStyleHeightProc previous = g_heightProc;
  // Null brings back the default, so the pointer is never null and TextStyleHeight can call it
  // without a test.
  g_heightProc = proc ? proc : &FontSizeHeight;
  return previous;
}

DWORD TextStyleHeight(const RTextStyle& style) {
  return g_heightProc(style);
}

static DocumentInput* ReadRTextStyle(DocumentInput* input, RTextStyle* object) {
  StreamReadWord(&object->first, input);
  StreamReadDrawAttributes(&object->attributes, input);
  for (RTextStyle::Pair& pair : object->pairs) {
    StreamReadWord(&pair.word, input);
    StreamReadLong(&pair.value, input);
  }
  StreamReadWord(&object->last, input);
  return input;
}

// The pair owns both styles, which is why Clone copies them instead of sharing them.
RTextStylePair::~RTextStylePair() {
  for (RTextStyle* style : styles) delete style;
}

void RTextStylePair::WritePayload(ArchiveStream* stream) const {
  for (const RTextStyle* style : styles) WriteStreamObject(stream, style);
  StreamWriteLong(stream, value);
}

RTextStylePair* RTextStylePair::Clone() const {
  auto* copy = new RTextStylePair;
  if (copy == nullptr) return nullptr;
  copy->value = value;
  for (int i = 0; i < 2; ++i) {
    // A missing style stays missing in the copy. If the second style cannot be copied, deleting
    // the pair also frees the first one.
    if (styles[i] != nullptr && (copy->styles[i] = styles[i]->Clone()) == nullptr) {
      delete copy;
      return nullptr;
    }
  }
  return copy;
}

static DocumentInput* ReadRTextStylePair(DocumentInput* input, RTextStylePair* object) {
  for (RTextStyle*& style : object->styles) ReadStreamObject(input, &style);
  StreamReadLong(&object->value, input);
  return input;
}

// --- Items -----------------------------------------------------------------------------------------

namespace {

// A default-pool copy of the text; null for none or without memory.
LPSTR CopyText(LPCSTR text) {
  if (text == nullptr) return nullptr;
  const std::size_t length = std::strlen(text);
  // The block includes the closing zero and comes from the memory pool, so it has to go back
  // through MemFreePtr and not through delete.
  auto* copy = static_cast<LPSTR>(MemAllocPtr(MemDefaultPool(), length + 1, MEM_FIXED));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

// Whether a copy of the text could be made where there is one.
bool CopyTextInto(LPCSTR text, LPSTR* copy) {
  *copy = CopyText(text);
  // No text to copy counts as success; only a text that was there and could not be copied gives
  // false.
  return text == nullptr || *copy != nullptr;
}

// Right wins over centre and middle over bottom when both marks are set. DrawText honours vertical
// placement only together with DT_SINGLELINE, so text with neither vertical mark can still run
// over several lines. DT_NOPREFIX keeps an ampersand as a plain character.
UINT DrawTextFormat(const RTextStyle& style) {
  const WORD alignment = style.attributes.font.flags;
  UINT format = DT_NOPREFIX;
  if (alignment & kStyleWordRight)
    format |= DT_RIGHT;
  else if (alignment & kStyleWordCentre)
    format |= DT_CENTER;
  if (alignment & kStyleWordMiddle)
    format |= DT_VCENTER | DT_SINGLELINE;
  else if (alignment & kStyleWordBottom)
    format |= DT_BOTTOM | DT_SINGLELINE;
  return format;
}

// LineTo leaves out the end point itself, so callers pass a point one past the last pixel they
// want drawn.
void DrawEdge(HDC dc, COLORREF colour, int x1, int y1, int x2, int y2) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  if (pen == nullptr) return;
  HGDIOBJ old = SelectObject(dc, pen);
  MoveTo(dc, x1, y1);
  LineTo(dc, x2, y2);
  // The old pen goes back before the new one is deleted, because a pen must not be deleted while
  // it is selected in a device context.
  SelectObject(dc, old);
  DeleteObject(pen);
}

SummaryFieldProc g_summaryFieldProc = nullptr;

}  // namespace

ValueItem::~ValueItem() {
  for (RTextStyle* style : styles) delete style;
}

void ValueItem::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, word);
  StreamWriteWord(stream, size);
  for (const RTextStyle* style : styles) WriteStreamObject(stream, style);
  StreamWriteLong(stream, value);
  StreamWriteWord(stream, flags);
}

namespace {

// The item takes the style over and deletes the one it held, unless both are the same object. With
// no item nothing is taken, and the style remains the caller's although it is returned all the
// same.
RTextStyle* ReplaceItemStyle(RTextStyle* style, ValueItem* item, int which) {
  if (item == nullptr) return style;
  if (item->styles[which] != style) delete item->styles[which];
  item->styles[which] = style;
  return style;
}

}  // namespace

RTextStyle* ReplaceItemHeadingStyle(RTextStyle* style, ValueItem* item) {
  return ReplaceItemStyle(style, item, kItemHeadingStyle);
}

RTextStyle* ReplaceItemCellStyle(RTextStyle* style, ValueItem* item) {
  return ReplaceItemStyle(style, item, kItemCellStyle);
}

// Paints in layers: the fill, the text, then the four edges, so that the edges lie over both.
// Without a heading style only the text is drawn, in whatever colour the device context has.
void ValueItem::Paint(HDC dc, const RECT& rect, const void*, WORD) const {
  const RTextStyle* style = HeadingTextStyle();
  RECT cell = rect;
  if (style != nullptr) {
    if (HBRUSH fill = CreateSolidBrush(style->attributes.fillColour)) {
      FillRect(dc, &cell, fill);
      DeleteObject(fill);
    }
    SetTextColor(dc, style->attributes.textColour);
  }
  if (LPCSTR text = Text()) {
    // Transparent mode keeps the text from painting its own background box over the fill; the
    // former mode is put back afterwards.
    const int mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, text, -1, &cell, style ? DrawTextFormat(*style) : DT_NOPREFIX);
    SetBkMode(dc, mode);
  }
  if (style == nullptr) return;
  // A rectangle's right and bottom lie just outside it. For one from 0 to 100 across and 0 to 20
  // down, the edges are at x 99 and y 19, and the left edge runs to y 20 so that pixel 19 is
  // drawn.
  const int right = static_cast<int>(rect.right) - 1;
  const int bottom = static_cast<int>(rect.bottom) - 1;
  // The values of the style's four pairs are the colours of the left, top, right and bottom edge,
  // in that order.
  DrawEdge(dc, style->pairs[0].value, rect.left, rect.top, rect.left, bottom + 1);
  DrawEdge(dc, style->pairs[1].value, rect.left, rect.top, right + 1, rect.top);
  DrawEdge(dc, style->pairs[2].value, right, rect.top, right, bottom + 1);
  DrawEdge(dc, style->pairs[3].value, rect.left, bottom, right + 1, bottom);
}

// The block is handed over by the caller in every case. A plain item has no place for it and frees
// it at once; TableColumn keeps it.
void ValueItem::SetSecondText(LPSTR block) {
  MemFreePtr(block);
}

// The copy must hold no styles yet, as its pointers are overwritten. On false it is partly filled,
// and the caller deletes it.
bool ValueItem::CopyItemInto(ValueItem* copy) const {
  copy->word = word;
  copy->size = size;
  copy->value = value;
  copy->flags = flags;
  for (int i = 0; i < 2; ++i) {
    if (styles[i] != nullptr && (copy->styles[i] = styles[i]->Clone()) == nullptr) return false;
  }
  return true;
}

// Only the faces change; the procedure gets the style along with its present face, and its answer
// is cut to a word.
void ValueItem::RemapStyleFaces(ItemIdMapProc proc) {
  for (RTextStyle* style : styles) {
    if (style != nullptr)
      style->attributes.font.face = static_cast<WORD>(proc(style, style->attributes.font.face, 0));
  }
}

// Also reads the leading fields of the derived items, whose own readers go on from where this one
// stops.
static DocumentInput* ReadValueItem(DocumentInput* input, ValueItem* object) {
  StreamReadWord(&object->word, input);
  StreamReadWord(&object->size, input);
  for (RTextStyle*& style : object->styles) ReadStreamObject(input, &style);
  StreamReadLong(&object->value, input);
  StreamReadWord(&object->flags, input);
  return input;
}

// The owner is only pointed to, never deleted here, and the number of items is taken once, so
// later changes in the owner do not resize the tables.
GridValueItem::GridValueItem(const GridValueOwner* itemOwner) : owner(itemOwner) {
  count = owner != nullptr ? owner->OwnerItemCount() : 0;
  if (count == 0) return;
  // Zeroed entries let the destructor free every slot, filled or not. The count stays set even
  // when a table could not be made, so users test the table's pointer as well.
  texts = static_cast<LPSTR*>(MemAllocPtr(MemDefaultPool(), count * sizeof(LPSTR), MEM_ZEROINIT));
  values = static_cast<DWORD*>(MemAllocPtr(MemDefaultPool(), count * sizeof(DWORD), MEM_ZEROINIT));
}

GridValueItem::~GridValueItem() {
  MemFreePtr(values);
  if (texts != nullptr) {
    for (DWORD i = 0; i < count; ++i) MemFreePtr(texts[i]);
    MemFreePtr(texts);
  }
}

WORD GridValueItem::State(WORD) const {
  return owner != nullptr && (owner->OwnerFlags() & kOwnerStateFlags) != 0 ? 1 : 0;
}

LPCSTR GridValueItem::Text() const {
  return texts != nullptr && count > 0 ? texts[0] : nullptr;
}

// A text where one must be: a tag-1 text or no object; anything else fails the input.
static void ReadText(DocumentInput* input, LPSTR* text) {
  // After an earlier failure nothing more is read and the caller's pointer keeps its value, which
  // lets readers call this several times in a row and look at the status once.
  if (input->status != 0) return;
  WORD tag = kObjectNone;
  void* object = ReadTaggedObject(input, &tag);
  if (input->status != 0) return;
  if (tag == kObjectText) {
    *text = static_cast<LPSTR>(object);
  } else if (tag != kObjectNone) {
    // The object was already made by the read and has no other owner, so it is freed under its own
    // tag before the input is failed.
    FreeTaggedObject(object, tag);
    FailInput(input, kStreamReadFailed);
  }
}

TableColumn::~TableColumn() {
  MemFreePtr(title);
  MemFreePtr(secondText);
}

void TableColumn::WritePayload(ArchiveStream* stream) const {
  ValueItem::WritePayload(stream);
  StreamWriteLong(stream, fieldId);
  WriteTaggedObject(title, kObjectText, stream);
  WriteTaggedObject(secondText, kObjectText, stream);
}

// Stops at the first part that cannot be copied. What was copied until then belongs to `copy`,
// whose destructor frees it when the caller deletes it.
bool TableColumn::CopyColumnInto(TableColumn* copy) const {
  copy->fieldId = fieldId;
  return CopyItemInto(copy) && CopyTextInto(title, &copy->title) &&
         CopyTextInto(secondText, &copy->secondText);
}

ValueItem* TableColumn::Clone() const {
  auto* copy = new TableColumn;
  if (copy != nullptr && !CopyColumnInto(copy)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

void TableColumn::SetText(LPCSTR text) {
  // The copy is made before the old title is freed, so a failure leaves the old title in place and
  // the text passed may even be the title itself. A null text clears the title.
  LPSTR copy = CopyText(text);
  if (text != nullptr && copy == nullptr) return;
  MemFreePtr(title);
  title = copy;
}

// A column without a field is marked as such and gets at least an empty title; with a field, a
// null title stays null and the item kind comes from the field's type.
TableColumn::TableColumn(DWORD field, LPCSTR columnTitle, WORD width) {
  size = width;
  if (field == kNoFieldId) {
    fieldId = kNoFieldId;
    flags = static_cast<WORD>(flags | kColumnNoField);
    title = CopyText(columnTitle != nullptr ? columnTitle : "");
    return;
  }
  // A virtual call from a constructor cannot reach a derived SetField, and the class name makes
  // that plain.
  TableColumn::SetField(field);
  title = CopyText(columnTitle);
}

// Records the field and works out the kind bits from its type. Without a document, a descriptor or
// one of the three types below, the kind is 0.
void TableColumn::SetField(DWORD id) {
  fieldId = id;
  WORD kind = 0;
  const DocumentData* document = GetCurrentDocumentData();
  if (document != nullptr && id != kNoFieldId && id != 0) {
    if (const FieldDescriptor* field = GetFieldDescriptor(document, id)) {
      if (field->type == kValueNumber)
        kind = kItemKindNumber;
      else if (field->type == kValueMemo)
        kind = kItemKindMemo;
      else if (field->type == kValuePicture)
        kind = kItemKindPicture;
    }
  }
  // The old kind is cleared first, so that a column moved from a picture to a number field does
  // not carry both marks; the other flags stay.
  flags = static_cast<WORD>((flags & ~kItemKindMask) | kind);
}

void TableColumn::SetSecondText(LPSTR block) {
  // The column becomes the owner of the block and frees the one it held.
  MemFreePtr(secondText);
  secondText = block;
}

// Field ids are assigned directly, not through SetField, so the kind bits in the flags stay as
// they are. Any other mode maps the faces of the item's styles.
void TableColumn::RemapIds(WORD mode, ItemIdMapProc proc) {
  if (mode == kRemapFieldIds)
    fieldId = proc(nullptr, fieldId, 0);
  else
    RemapStyleFaces(proc);
}

// The stream supplies the flags with their kind bits, so the field is stored without looking up
// its type.
static DocumentInput* ReadTableColumn(DocumentInput* input, TableColumn* object) {
  ReadValueItem(input, object);
  StreamReadLong(&object->fieldId, input);
  ReadText(input, &object->title);
  ReadText(input, &object->secondText);
  return input;
}

SummaryFieldProc SetSummaryFieldProc(SummaryFieldProc proc) {
  SummaryFieldProc previous = g_summaryFieldProc;
  g_summaryFieldProc = proc;
  return previous;
}

RSummaryPart::RSummaryPart() {
  for (DWORD& field : summaryFields) field = kNoFieldId;
}

// The map holds bare pointers: the keys are memory pool texts and the pairs are objects, so each
// is freed in its own way.
RSummaryPart::~RSummaryPart() {
  for (auto& [key, pair] : itemMap) {
    MemFreePtr(key);
    delete pair;
  }
}

// Tells whether the first and last selected items agree: states 0 and 0 or 1 and 1 give 1, while 0
// and 1 give 0. A missing end of the selection gives 1, no axis position at all gives 0.
WORD RSummaryPart::State(WORD argument) const {
  if (axisPosition == nullptr) return 0;
  const ValueItem* first = axisPosition->firstSelected;
  const ValueItem* last = axisPosition->lastSelected;
  if (first == nullptr || last == nullptr) return 1;
  return first->State(argument) == last->State(argument) ? 1 : 0;
}

void RSummaryPart::WritePayload(ArchiveStream* stream) const {
  TableColumn::WritePayload(stream);
  StreamWriteWord(stream, static_cast<WORD>(itemMap.size()));
  for (const auto& [key, pair] : itemMap) {
    WriteTaggedObject(key, kObjectText, stream);
    WriteStreamObject(stream, pair);
  }
  StreamWriteLong(stream, span);
}

ValueItem* RSummaryPart::Clone() const {
  auto* copy = new RSummaryPart;
  if (copy == nullptr) return nullptr;
  bool whole = CopyColumnInto(copy);
  copy->span = span;
  // The axis position is shared with the original and is not deleted by either.
  copy->axisPosition = axisPosition;
  for (int i = 0; i < kSummarySlots; ++i) {
    // Answers already looked up go along with their marks, so the copy need not ask for them
    // again.
    copy->summaryFields[i] = summaryFields[i];
    copy->summaryLooked[i] = summaryLooked[i];
  }
  for (const auto& [key, pair] : itemMap) {
    if (!whole) break;
    LPSTR keyCopy = nullptr;
    RTextStylePair* pairCopy = pair != nullptr ? pair->Clone() : nullptr;
    // An entry may have no pair, and that is copied as null; only a pair that exists and could not
    // be cloned is a failure.
    whole = CopyTextInto(key, &keyCopy) && (pair == nullptr || pairCopy != nullptr);
    if (whole) {
      copy->itemMap.emplace_back(keyCopy, pairCopy);
    } else {
      // These two never reached the copy's map, so deleting the copy would miss them.
      MemFreePtr(keyCopy);
      delete pairCopy;
    }
  }
  if (!whole) {
    delete copy;
    return nullptr;
  }
  return copy;
}

// The remembered summary fields belong to the former field, so they are forgotten and looked up
// anew when next asked for.
void RSummaryPart::SetField(DWORD id) {
  TableColumn::SetField(id);
  for (int i = 0; i < kSummarySlots; ++i) {
    summaryFields[i] = kNoFieldId;
    summaryLooked[i] = false;
  }
}

// Slot -1 is the part's own field; slots from 0 up to kSummarySlots are looked up on first use and
// remembered.
DWORD RSummaryPart::Field(SHORT slot) const {
  if (slot == -1) return fieldId;
  if (slot < 0 || slot >= kSummarySlots) return kNoFieldId;
  if (!summaryLooked[slot]) {
    // The mark, not the value, shows that a slot was looked up, so an answer of kNoFieldId is
    // remembered too. That includes asking while no procedure is set: a procedure set later is not
    // consulted for that slot until SetField clears it.
    summaryLooked[slot] = true;
    summaryFields[slot] =
        g_summaryFieldProc != nullptr ? g_summaryFieldProc(fieldId, static_cast<WORD>(slot)) : kNoFieldId;
  }
  return summaryFields[slot];
}

void RSummaryPart::SetShownField(DWORD id) {
  TableColumn::SetShownField(id);
}

// A negative kind stands for the summarised field itself. Otherwise 0 means not yet obtained, and
// the field is requested under the command number kSummaryCommandFirst + kind; if the answer is 0
// again, the next call asks once more.
DWORD RSummaryPart::GetSummaryCalcField(SHORT kind) {
  if (kind >= kSummarySlots) return kNoFieldId;
  if (kind < 0) return summarisedField;
  if (kindFields[kind] == 0 && summarisedField != kNoFieldId)
    kindFields[kind] = GetAutoCalcField(GetCurrentDocumentData(),
                                        static_cast<WORD>(kSummaryCommandFirst + kind), summarisedField);
  return kindFields[kind];
}

void RSummaryPart::RemapIds(WORD mode, ItemIdMapProc proc) {
  if (mode == kRemapFieldIds) {
    // The summary fields go through the map with the field they summarise.
    DWORD kept[kSummarySlots];
    // The slots are set aside because SetField, needed here to work out the kind of the new field,
    // clears them.
    bool looked[kSummarySlots];
    for (int i = 0; i < kSummarySlots; ++i) {
      kept[i] = summaryFields[i];
      looked[i] = summaryLooked[i];
    }
    SetField(proc(nullptr, fieldId, 0));
    for (int i = 0; i < kSummarySlots; ++i) {
      summaryLooked[i] = looked[i];
      // Only slots that were looked up and hold a field go through the map; kNoFieldId is no id to
      // be mapped and is put back unchanged.
      summaryFields[i] = looked[i] && kept[i] != kNoFieldId ? proc(nullptr, kept[i], 0) : kept[i];
    }
    return;
  }
  // In the other modes the styles in the map's pairs need the same change as the part's own two,
  // or the faces would differ between them.
  TableColumn::RemapIds(mode, proc);
  for (auto& entry : itemMap) {
    if (RTextStylePair* pair = entry.second) {
      for (RTextStyle* style : pair->styles) {
        if (style != nullptr)
          style->attributes.font.face = static_cast<WORD>(proc(style, style->attributes.font.face, 0));
      }
    }
  }
}

static DocumentInput* ReadRSummaryPart(DocumentInput* input, RSummaryPart* object) {
  ReadTableColumn(input, object);
  WORD count = 0;
  StreamReadWord(&count, input);
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    LPSTR key = nullptr;
    RTextStylePair* pair = nullptr;
    ReadText(input, &key);
    ReadStreamObject(input, &pair);
    // The entry is added even when one of the reads above failed, so that whatever was read has an
    // owner and the part's destructor frees it. The loop then ends on the status.
    object->itemMap.emplace_back(key, pair);
  }
  StreamReadLong(&object->span, input);
  return input;
}

void RValueListItem::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, static_cast<WORD>(values.size()));
  for (DWORD value : values) StreamWriteLong(stream, value);
  StreamWriteWord(stream, last);
}

static DocumentInput* ReadRValueListItem(DocumentInput* input, RValueListItem* object) {
  WORD count = 0;
  StreamReadWord(&count, input);
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    DWORD value = 0;
    StreamReadLong(&value, input);
    // A value is kept only when its read succeeded, so a broken input adds no made-up zero.
    if (input->status == 0) object->values.push_back(value);
  }
  StreamReadWord(&object->last, input);
  return input;
}

static DocumentInput* ReadRowItem(DocumentInput* input, RowItem* object) {
  ReadValueItem(input, object);
  return input;
}

// --- Positions -------------------------------------------------------------------------------------

BOOL PartPosition::AtFirst() const {
  // No part or an empty one counts as being at the first item, while a position past the end or
  // without a node does not.
  const DocPartBase* part = Part();
  if (part == nullptr || part->IsEmpty()) return TRUE;
  if (node == nullptr || (flags & kPastEnd) != 0) return FALSE;
  return part->ItemAt(*this) == part->FirstItem() ? TRUE : FALSE;
}

BOOL RPartLayout::AtFirst() const {
  const auto* part = static_cast<const DocPartBase*>(table);
  // Here a walk marked as started also counts as being at the first item, before any item is
  // compared.
  if ((flags & PartPosition::kWalkStarted) != 0 || part == nullptr || part->IsEmpty()) return TRUE;
  return part->ItemAt(*this) == part->FirstItem() ? TRUE : FALSE;
}

// Each pointer is cleared as its part goes, so calling this and then running the layout's
// destructor deletes nothing twice.
void DestroyPartLayout(RPartLayout* layout) {
  for (RPartLayout::Entry& entry : layout->entries) {
    delete entry.part;
    entry.part = nullptr;
  }
}

RPartLayout::~RPartLayout() {
  DestroyPartLayout(this);
}

// --- Parts -----------------------------------------------------------------------------------------

void DocPartBase::WritePayload(ArchiveStream* stream) const {
  for (const RTextStyle& style : styles) style.WritePayload(stream);
}

static void ReadPartHead(DocumentInput* input, DocPartBase* object) {
  for (RTextStyle& style : object->styles) ReadRTextStyle(input, &style);
}

// The part carries one position of its own, which the add and walk methods move and return.
RTablePart::RTablePart() : position(this) {
  styles[0].attributes.fillColour = kLightGray;
  styles[0].attributes.shadowColour = kWhite;
  styles[0].attributes.lineColour = kDarkGray;
  styles[1].attributes.fillColour = kWhite;
  styles[1].attributes.lineColour = kDarkGray;
}

// The list stores plain CObject pointers and the cast is unchecked, so nothing but ValueItem
// objects may be put into the list.
static ValueItem* AsItem(CObject* object) {
  return static_cast<ValueItem*>(object);
}

RTablePart::~RTablePart() {
  // The items are deleted here because RemoveAll only empties the list.
  for (POSITION at = items.GetHeadPosition(); at != nullptr;) delete AsItem(items.GetNext(at));
  RemoveAll();
}

ValueItem* RTablePart::FirstItem() const {
  return items.IsEmpty() ? nullptr : AsItem(items.GetHead());
}

ValueItem* RTablePart::LastItem() const {
  return items.IsEmpty() ? nullptr : AsItem(items.GetTail());
}

const PartPosition* RTablePart::AddHead(ValueItem* item) {
  try {
    // On success the list holds the item and the part will delete it; on null the caller still
    // owns it. Only the node of the shared position moves, not its count or flags.
    position.node = items.AddHead(item);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return &position;
}

const PartPosition* RTablePart::AddTail(ValueItem* item) {
  try {
    position.node = items.AddTail(item);
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return &position;
}

// Does not delete the items: a caller that still needs them gone must do so first, as the
// destructor does. The node is cleared because it pointed into the emptied list.
void RTablePart::RemoveAll() {
  items.RemoveAll();
  position.node = nullptr;
}

// Restarts the part's single shared position, even though the method is const. Two walks over one
// part at the same time would disturb each other; a separate PartPosition, as in LevelSize, avoids
// that.
PartPosition* RTablePart::WalkFromFirst() const {
  position.node = items.GetHeadPosition();
  position.value = 0;
  position.flags = static_cast<WORD>((position.flags | PartPosition::kWalkStarted) & ~PartPosition::kPastEnd);
  if (items.IsEmpty()) position.flags |= PartPosition::kPastEnd;
  return &position;
}

PartPosition* RTablePart::WalkFromLast() const {
  position.node = items.GetTailPosition();
  // For an empty list this subtraction wraps round to the largest DWORD, which is why the branch
  // below sets the value back to 0.
  position.value = static_cast<DWORD>(items.GetCount()) - 1;
  position.flags &= static_cast<WORD>(~(PartPosition::kWalkStarted | PartPosition::kPastEnd));
  if (items.IsEmpty()) {
    position.flags |= PartPosition::kWalkStarted | PartPosition::kPastEnd;
    position.value = 0;
  }
  return &position;
}

ValueItem* RTablePart::NextItem(PartPosition& at) const {
  if (at.node == nullptr) return nullptr;
  // GetNext returns the item at the node and moves the node on. With three items the value goes
  // from 0 to 3, the node is then null, and the next call returns null.
  ValueItem* item = AsItem(items.GetNext(at.node));
  ++at.value;
  return item;
}

ValueItem* RTablePart::PreviousItem(PartPosition& at) const {
  if (at.node == nullptr) return nullptr;
  ValueItem* item = AsItem(items.GetPrev(at.node));
  --at.value;
  return item;
}

ValueItem* RTablePart::ItemAt(const VPos& at) const {
  // A position of another kind gives null. The node itself is not checked, so it must come from
  // this part's list.
  const auto* walk = dynamic_cast<const PartPosition*>(&at);
  return walk != nullptr && walk->node != nullptr ? AsItem(items.GetAt(walk->node)) : nullptr;
}

// Takes the largest item, so sizes 300 and 500 give 500; when no item has a size, the height of
// the text decides.
DWORD RTablePart::PartSize() const {
  DWORD largest = 0;
  for (POSITION at = items.GetHeadPosition(); at != nullptr;) {
    const DWORD itemSize = AsItem(items.GetNext(at))->Size();
    if (itemSize > largest) largest = itemSize;
  }
  return largest != 0 ? largest : DefaultSize();
}

// Starts from the part's first style, so an empty part still has a height, and lets an item's own
// style only raise it.
DWORD RTablePart::DefaultSize() const {
  DWORD tallest = TextStyleHeight(styles[0]);
  for (POSITION at = items.GetHeadPosition(); at != nullptr;) {
    if (const RTextStyle* style = AsItem(items.GetNext(at))->OwnTextStyle()) {
      const DWORD height = TextStyleHeight(*style);
      if (height > tallest) tallest = height;
    }
  }
  return tallest;
}

void RTablePart::WritePayload(ArchiveStream* stream) const {
  DocPartBase::WritePayload(stream);
  StreamWriteWord(stream, static_cast<WORD>(ItemCount()));
  // Writing moves the shared position too, so a position returned by an earlier call is no longer
  // where it was.
  PartPosition* at = WalkFromFirst();
  while (const ValueItem* item = NextItem(*at))
    WriteTaggedObject(static_cast<const CObject*>(item), item->StreamTag(), stream);
}

static DocumentInput* ReadRTablePart(DocumentInput* input, RTablePart* object) {
  ReadPartHead(input, object);
  WORD count = 0;
  StreamReadWord(&count, input);
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    ValueItem* item = nullptr;
    // An object that reads as null is passed over, so the part can end up with fewer items than
    // the count. An item the list could not take is deleted here, having no owner.
    if (ReadStreamObject(input, &item) == 0 && item != nullptr && object->AddTail(item) == nullptr) {
      delete item;
      FailInput(input, kOutOfMemory);
    }
  }
  return input;
}

void RowPart::WritePayload(ArchiveStream* stream) const {
  DocPartBase::WritePayload(stream);
  // The row item lies inside the part and is written without a tag of its own, so ReadRowPart
  // reads it straight into place.
  rowItem.WritePayload(stream);
}

static DocumentInput* ReadRowPart(DocumentInput* input, RowPart* object) {
  ReadPartHead(input, object);
  ReadValueItem(input, &object->rowItem);
  return input;
}

// Multiplies the spans of the items on all levels: spans of 3 and 4 give 12, subject to the cap. A
// span of 0 is left out, as it would make the whole product 0.
DWORD CompositeAxisPart::ItemCount() const {
  if (levelCount == 0) return 0;
  DWORD product = 1;
  for (WORD i = 0; i < levelCount && i < RPartLayout::kSlots; ++i) {
    const RTablePart* level = layout.entries[i].part;
    if (level == nullptr) continue;
    for (POSITION at = level->items.GetHeadPosition(); at != nullptr;) {
      const DWORD span = AsItem(level->items.GetNext(at))->Span();
      // Once past the cap the answer is the cap, whatever follows.
      if (span != 0 && product > kMaxCompositeItems / span) return kMaxCompositeItems;
      product *= span;
    }
  }
  return product > kMaxCompositeItems ? kMaxCompositeItems : product;
}

// Levels count from 1, and 0 asks for the whole part's size. A level that does not exist, or has
// no fitting item, gives 0.
DWORD CompositeAxisPart::LevelSize(WORD n) const {
  if (n == 0) return PartSize();
  if (n > levelCount || n > RPartLayout::kSlots || layout.entries[n - 1].part == nullptr) return 0;
  const RTablePart* level = layout.entries[n - 1].part;
  // A position of its own leaves the level's shared one undisturbed.
  PartPosition at(level);
  at.node = level->items.GetHeadPosition();
  while (const ValueItem* item = level->NextItem(at)) {
    // A summary part is a TableColumn as well, so it has to be recognised first. The size comes
    // from the first plain column, and on level 1 a summary serves too.
    const bool summary = dynamic_cast<const RSummaryPart*>(item) != nullptr;
    const bool column = !summary && dynamic_cast<const TableColumn*>(item) != nullptr;
    if (column || (summary && n == 1)) return item->Size();
  }
  return 0;
}

void CompositeAxisPart::WritePayload(ArchiveStream* stream) const {
  DocPartBase::WritePayload(stream);
  StreamWriteWord(stream, levelCount);
  StreamWriteWord(stream, layout.level);
  StreamWriteWord(stream, layout.lastWord);
  for (WORD i = 0; i < levelCount && i < RPartLayout::kSlots; ++i)
    WriteStreamObject(stream, layout.entries[i].part);
}

static DocumentInput* ReadCompositeAxisPart(DocumentInput* input, CompositeAxisPart* object) {
  ReadPartHead(input, object);
  StreamReadWord(&object->levelCount, input);
  StreamReadWord(&object->layout.level, input);
  StreamReadWord(&object->layout.lastWord, input);
  if (input->status == 0 && object->levelCount > RPartLayout::kSlots) {
    // The count is checked before it is used as an index and is reset, so that a failed part does
    // not claim more levels than it has slots.
    object->levelCount = 0;
    FailInput(input, kStreamReadFailed);
  }
  for (WORD i = 0; i < object->levelCount && input->status == 0; ++i)
    ReadStreamObject(input, &object->layout.entries[i].part);
  // Every slot without a part gets an empty one, including those beyond the level count, so a part
  // read successfully has no null levels.
  for (RPartLayout::Entry& entry : object->layout.entries) {
    if (input->status == 0 && entry.part == nullptr && (entry.part = new RTablePart) == nullptr)
      FailInput(input, kOutOfMemory);
  }
  return input;
}

static DocumentInput* ReadGridDataPart(DocumentInput* input, GridDataPart*) {
  return input;
}

// --- The grid layout root -----------------------------------------------------------------------------

static bool HasTrailer() {
  // Writing and reading both ask this, so the stream version must be the same for both, or the
  // reader would look for a trailer that is not there or leave one unread.
  return GetStreamVersion() >= DocumentVersion(kGridSpecTrailerRevision);
}

GridSpec::GridSpec(DocPartBase* first, DocPartBase* second, GridPart* data, bool owns)
    : ownsParts(owns ? 1 : 0), parts{first, second, data} {}

GridSpec::~GridSpec() {
  // One mark covers both the parts and the pane formats: a definition that does not own them
  // leaves all of them to someone else.
  if (ownsParts == 0) return;
  for (GridPart* part : parts) delete part;
  for (RValueListItem* cell : cells) delete cell;
}

void GridSpec::WritePayload(ArchiveStream* stream) const {
  for (const GridPart* part : parts) WriteStreamObject(stream, part);
  // The word tells the reader whether the cells follow; when they do, every cell is written, null
  // ones included, because the reader expects the full number.
  StreamWriteWord(stream, hasMatrix ? kGridMatrixFollows : 0);
  if (hasMatrix) {
    for (const RValueListItem* cell : cells) WriteStreamObject(stream, cell);
  }
  if (HasTrailer()) {
    StreamWriteWord(stream, words[0]);
    StreamWriteWord(stream, words[1]);
    StreamWriteString(stream, GetStringText(name));
  }
}

DocumentInput* ReadGridSpec(DocumentInput* input, GridSpec* object) {
  for (GridPart*& part : object->parts) ReadStreamObject(input, &part);
  WORD matrix = 0;
  StreamReadWord(&matrix, input);
  // Only 0 and the marker are accepted, since with any other word it is unclear where the next
  // data starts.
  if (input->status == 0 && matrix != 0 && matrix != kGridMatrixFollows) FailInput(input, kStreamReadFailed);
  object->hasMatrix = input->status == 0 && matrix == kGridMatrixFollows;
  if (object->hasMatrix) {
    for (RValueListItem*& cell : object->cells) ReadStreamObject(input, &cell);
  }
  if (HasTrailer()) {
    StreamReadWord(&object->words[0], input);
    StreamReadWord(&object->words[1], input);
    // ReadRString is not given the input and reports through its own result, so it is called only
    // while the input is still good and its failure is passed on by hand.
    if (input->status == 0) {
      if (const int status = ReadRString(&object->name)) FailInput(input, status);
    }
  }
  return input;
}

// Ties each tag to the function that makes and reads its object, while one writer serves all.
// GridDataPart stands under three tags with the same reader, which takes nothing from the stream.
// A further streamed class needs its row here.
void RegisterGridStreamClasses() {
  const struct {
    WORD tag;
    TaggedObjectReader reader;
  } classes[] = {
      {kTagGridSpec, &ReadNewStreamObject<GridSpec, &ReadGridSpec>},
      {kTagTablePart, &ReadNewStreamObject<RTablePart, &ReadRTablePart>},
      {RowPart::kTag, &ReadNewStreamObject<RowPart, &ReadRowPart>},
      {kTagPartLayout, &ReadNewStreamObject<CompositeAxisPart, &ReadCompositeAxisPart>},
      {kTagGridDataFirst, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagGridDataFirst + 1, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagGridDataLast, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagValueItem, &ReadNewStreamObject<ValueItem, &ReadValueItem>},
      {kTagPartItem, &ReadNewStreamObject<TableColumn, &ReadTableColumn>},
      {kTagRowItem, &ReadNewStreamObject<RowItem, &ReadRowItem>},
      {kTagItemMap, &ReadNewStreamObject<RSummaryPart, &ReadRSummaryPart>},
      {kTagValueListItem, &ReadNewStreamObject<RValueListItem, &ReadRValueListItem>},
      {kTagTextStyle, &ReadNewStreamObject<RTextStyle, &ReadRTextStyle>},
      {kTagTextStylePair, &ReadNewStreamObject<RTextStylePair, &ReadRTextStylePair>},
  };
  for (const auto& c : classes) RegisterTaggedObjectClass(c.tag, c.reader, &WriteStreamObjectPayload);
}
