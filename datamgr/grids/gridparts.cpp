// The grid layouts' parts: their construction and their object-stream form.
#include "datamgr/grids/gridparts.h"

#include "heap.h"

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

RTextStyle::RTextStyle(bool firstForm) {
  if (const ViewRecord* view = CurrentViewRecord()) {
    attributes = view->defaults;
    if (firstForm) attributes.font = view->secondFont;
  } else {
    attributes = StyleDefaultAttributes();
  }
  attributes.font.size = kTextStyleFontSize;
}

void RTextStyle::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, first);
  StreamWriteDrawAttributes(stream, attributes);
  for (const Pair& pair : pairs) {
    StreamWriteWord(stream, pair.word);
    StreamWriteLong(stream, pair.value);
  }
  StreamWriteWord(stream, last);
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

RTextStylePair::~RTextStylePair() {
  for (RTextStyle* style : styles) delete style;
}

void RTextStylePair::WritePayload(ArchiveStream* stream) const {
  for (const RTextStyle* style : styles) WriteStreamObject(stream, style);
  StreamWriteLong(stream, value);
}

static DocumentInput* ReadRTextStylePair(DocumentInput* input, RTextStylePair* object) {
  for (RTextStyle*& style : object->styles) ReadStreamObject(input, &style);
  StreamReadLong(&object->value, input);
  return input;
}

// --- Items -----------------------------------------------------------------------------------------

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

static DocumentInput* ReadValueItem(DocumentInput* input, ValueItem* object) {
  StreamReadWord(&object->word, input);
  StreamReadWord(&object->size, input);
  for (RTextStyle*& style : object->styles) ReadStreamObject(input, &style);
  StreamReadLong(&object->value, input);
  StreamReadWord(&object->flags, input);
  return input;
}

// A text where one must be: a tag-1 text or no object; anything else fails the input.
static void ReadText(DocumentInput* input, LPSTR* text) {
  if (input->status != 0) return;
  WORD tag = kObjectNone;
  void* object = ReadTaggedObject(input, &tag);
  if (input->status != 0) return;
  if (tag == kObjectText) {
    *text = static_cast<LPSTR>(object);
  } else if (tag != kObjectNone) {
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

static DocumentInput* ReadTableColumn(DocumentInput* input, TableColumn* object) {
  ReadValueItem(input, object);
  StreamReadLong(&object->fieldId, input);
  ReadText(input, &object->title);
  ReadText(input, &object->secondText);
  return input;
}

RSummaryPart::~RSummaryPart() {
  for (auto& [key, pair] : itemMap) {
    MemFreePtr(key);
    delete pair;
  }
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

static DocumentInput* ReadRSummaryPart(DocumentInput* input, RSummaryPart* object) {
  ReadTableColumn(input, object);
  WORD count = 0;
  StreamReadWord(&count, input);
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    LPSTR key = nullptr;
    RTextStylePair* pair = nullptr;
    ReadText(input, &key);
    ReadStreamObject(input, &pair);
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
    if (input->status == 0) object->values.push_back(value);
  }
  StreamReadWord(&object->last, input);
  return input;
}

static DocumentInput* ReadRowItem(DocumentInput* input, RowItem* object) {
  ReadValueItem(input, object);
  return input;
}

// --- Parts -----------------------------------------------------------------------------------------

void DocPartBase::WritePayload(ArchiveStream* stream) const {
  for (const RTextStyle& style : styles) style.WritePayload(stream);
}

static void ReadPartHead(DocumentInput* input, DocPartBase* object) {
  for (RTextStyle& style : object->styles) ReadRTextStyle(input, &style);
}

RTablePart::RTablePart() : position(this) {
  styles[0].attributes.fillColour = kLightGray;
  styles[0].attributes.shadowColour = kWhite;
  styles[0].attributes.lineColour = kDarkGray;
  styles[1].attributes.fillColour = kWhite;
  styles[1].attributes.lineColour = kDarkGray;
}

RTablePart::~RTablePart() {
  for (ValueItem* item : items) delete item;
}

void RTablePart::WritePayload(ArchiveStream* stream) const {
  DocPartBase::WritePayload(stream);
  StreamWriteWord(stream, static_cast<WORD>(items.size()));
  for (const ValueItem* item : items) WriteStreamObject(stream, item);
}

static DocumentInput* ReadRTablePart(DocumentInput* input, RTablePart* object) {
  ReadPartHead(input, object);
  WORD count = 0;
  StreamReadWord(&count, input);
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    ValueItem* item = nullptr;
    if (ReadStreamObject(input, &item) == 0 && item != nullptr) object->items.push_back(item);
  }
  return input;
}

RPartLayout::~RPartLayout() {
  for (Entry& entry : entries) delete entry.part;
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
    object->levelCount = 0;
    FailInput(input, kStreamReadFailed);
  }
  for (WORD i = 0; i < object->levelCount && input->status == 0; ++i)
    ReadStreamObject(input, &object->layout.entries[i].part);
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
  return GetStreamVersion() >= DocumentVersion(kGridSpecTrailerRevision);
}

GridSpecRoot::~GridSpecRoot() {
  for (GridPart* part : parts) delete part;
  for (RValueListItem* cell : cells) delete cell;
}

void GridSpecRoot::WritePayload(ArchiveStream* stream) const {
  for (const GridPart* part : parts) WriteStreamObject(stream, part);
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

static DocumentInput* ReadGridSpecRoot(DocumentInput* input, GridSpecRoot* object) {
  for (GridPart*& part : object->parts) ReadStreamObject(input, &part);
  WORD matrix = 0;
  StreamReadWord(&matrix, input);
  if (input->status == 0 && matrix != 0 && matrix != kGridMatrixFollows) FailInput(input, kStreamReadFailed);
  object->hasMatrix = input->status == 0 && matrix == kGridMatrixFollows;
  if (object->hasMatrix) {
    for (RValueListItem*& cell : object->cells) ReadStreamObject(input, &cell);
  }
  if (HasTrailer()) {
    StreamReadWord(&object->words[0], input);
    StreamReadWord(&object->words[1], input);
    if (input->status == 0) {
      if (const int status = ReadRString(&object->name)) FailInput(input, status);
    }
  }
  return input;
}

void RegisterGridStreamClasses() {
  const struct {
    WORD tag;
    TaggedObjectReader reader;
  } classes[] = {
      {kTagGridSpec, &ReadNewStreamObject<GridSpecRoot, &ReadGridSpecRoot>},
      {kTagTablePart, &ReadNewStreamObject<RTablePart, &ReadRTablePart>},
      {kTagPartLayout, &ReadNewStreamObject<CompositeAxisPart, &ReadCompositeAxisPart>},
      {kTagGridDataFirst, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagGridDataFirst + 1, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagGridDataLast, &ReadNewStreamObject<GridDataPart, &ReadGridDataPart>},
      {kTagValueItem, nullptr},
      {kTagPartItem, &ReadNewStreamObject<TableColumn, &ReadTableColumn>},
      {kTagRowItem, &ReadNewStreamObject<RowItem, &ReadRowItem>},
      {kTagItemMap, &ReadNewStreamObject<RSummaryPart, &ReadRSummaryPart>},
      {kTagValueListItem, &ReadNewStreamObject<RValueListItem, &ReadRValueListItem>},
      {kTagTextStyle, &ReadNewStreamObject<RTextStyle, &ReadRTextStyle>},
      {kTagTextStylePair, &ReadNewStreamObject<RTextStylePair, &ReadRTextStylePair>},
  };
  for (const auto& c : classes) RegisterTaggedObjectClass(c.tag, c.reader, &WriteStreamObjectPayload);
}
