// The style classes in the object stream: each value's fields in order, little-endian, flag words
// stored whole with only bit 0 kept when read back. A value is read into a copy and taken only when
// all of it came, so a stream that ends inside a value leaves the value as it was (and a tagged
// object is not made at all).
#include <initializer_list>

#include "datamgr/styles/styleclasses.h"

namespace {

// Sets one bit of the flags from bit 0 of a stored word, leaving the others.
void KeepBit(WORD stored, WORD bit, WORD* flags) {
  *flags = static_cast<WORD>((stored & 1u) ? (*flags | bit) : (*flags & ~bit));
}

// The stored word goes to a local and the status is tested before the flags are touched, so a
// failed read leaves the bit as it was. Only bit 0 counts: a stored 0x0003 sets the bit, a stored
// 0x0002 clears it.
void ReadFlagBit(DocumentInput* input, WORD bit, WORD* flags) {
  WORD stored = 0;
  StreamReadWord(&stored, input);
  if (input->status == 0) KeepBit(stored, bit, flags);
}

// Reads the fields into a copy of the object and keeps it only when every field came.
template <class T, class Fields>
DocumentInput* ReadWhole(DocumentInput* input, T* object, Fields fields) {
  if (input->status != 0) return input;
  // The copy starts from the object's present state, not from a fresh one, so flag bits the stream
  // does not carry survive the assignment below. Readers nest: ReadRFont runs ReadRFontStyle on a
  // member of its own copy, and that result reaches the caller's object only when the outer read
  // also ends with status 0.
  T read(*object);
  fields(&read);
  if (input->status == 0) *object = read;
  return input;
}

// Stores 1 or 0 and not the masked bit, because reading back tests bit 0 alone: a flag kept at bit
// 2 and written as 0x0004 would come back cleared.
void WriteFlagBit(ArchiveStream* stream, WORD flags, WORD bit) {
  StreamWriteWord(stream, (flags & bit) ? 1 : 0);
}

// The given flags of an object style are stored a word each, in this order.
constexpr WORD kObjectStyleFlagOrder[] = {
    RObjectStyle::kColour1, RObjectStyle::kColour2,        RObjectStyle::kColour3,  RObjectStyle::kColour4,
    RObjectStyle::kColour5, RObjectStyle::kBorderWidthSet, RObjectStyle::kBorderSet};
// Documents before this revision store no label-outside word: it is then mixed.
constexpr DWORD kLabelOutsideVersion = DocumentVersion(54);

// ReadObjectStyle has to take the members in this same order, since no marker is written between
// them. The state is written with no version test; only the reader has one.
void WriteObjectStyle(ArchiveStream* stream, const RObjectStyle& style) {
  for (WORD bit : kObjectStyleFlagOrder) WriteFlagBit(stream, style.setFlags, bit);
  for (DWORD colour : style.colours) StreamWriteLong(stream, colour);
  style.borderWidth.WritePayload(stream);
  style.border.WritePayload(stream);
  WriteThreeState(stream, style.state);
}

void ReadObjectStyle(DocumentInput* input, RObjectStyle* style) {
  ReadWhole(input, style, [input](RObjectStyle* read) {
    for (WORD bit : kObjectStyleFlagOrder) ReadFlagBit(input, bit, &read->setFlags);
    for (DWORD& colour : read->colours) StreamReadLong(&colour, input);
    ReadRBorderWidth(input, &read->borderWidth);
    ReadRBorder(input, &read->border);
    // Asking an older document for this word would take the first word of whatever follows, in a
    // style sheet the first flag of the next object style, and shift everything after it.
    if (GetStreamVersion() >= kLabelOutsideVersion)
      ReadThreeState(input, &read->state);
    else
      read->state = ThreeState(-1);
  });
}

}  // namespace

void WriteThreeState(ArchiveStream* stream, const ThreeState& object) {
  StreamWriteWord(stream, static_cast<WORD>(object.StoredWord()));
}

DocumentInput* ReadThreeState(DocumentInput* input, ThreeState* object) {
  if (input->status != 0) return input;
  WORD stored = 0;
  StreamReadWord(&stored, input);
  if (input->status == 0) object->TakeStoredWord(stored);
  return input;
}

// The weight is written even when the style is not given, so the value has three words in both
// cases and the reader needs no branch.
void RFontStyle::WritePayload(ArchiveStream* stream) const {
  WriteFlagBit(stream, flags, kStyleValueGiven);
  WriteFlagBit(stream, flags, kItalic);
  StreamWriteWord(stream, weight);
}

DocumentInput* ReadRFontStyle(DocumentInput* input, RFontStyle* object) {
  return ReadWhole(input, object, [input](RFontStyle* read) {
    ReadFlagBit(input, kStyleValueGiven, &read->flags);
    ReadFlagBit(input, RFontStyle::kItalic, &read->flags);
    StreamReadWord(&read->weight, input);
  });
}

void RStyleCode::WritePayload(ArchiveStream* stream) const {
  WriteFlagBit(stream, flags, kStyleValueGiven);
  StreamWriteWord(stream, code);
}

// Both words are read before either is used, so the given flag and the code change together or not
// at all. The other bits of flags stay as they are.
DocumentInput* ReadRStyleCode(DocumentInput* input, RStyleCode* object) {
  if (input->status != 0) return input;
  WORD given = 0;
  WORD code = 0;
  StreamReadWord(&given, input);
  StreamReadWord(&code, input);
  if (input->status != 0) return input;
  KeepBit(given, kStyleValueGiven, &object->flags);
  object->code = code;
  return input;
}

DocumentInput* ReadRXJustify(DocumentInput* input, RXJustify* object) {
  return ReadRStyleCode(input, object);
}

DocumentInput* ReadRFont3D(DocumentInput* input, RFont3D* object) {
  return ReadRStyleCode(input, object);
}

void RFont::WritePayload(ArchiveStream* stream) const {
  StreamWriteLong(stream, static_cast<DWORD>(size));
  WriteThreeState(stream, strikeOut);
  WriteThreeState(stream, underline);
  style.WritePayload(stream);
  justify.WritePayload(stream);
  relief.WritePayload(stream);
  StreamWriteString(stream, GetStringText(face));
}

DocumentInput* ReadRFont(DocumentInput* input, RFont* object) {
  return ReadWhole(input, object, [input](RFont* read) {
    // The signed size travels as an unsigned long and the casts on both sides keep its bits: a
    // size of -12 is stored as 0xFFFFFFF4 and read back as -12.
    DWORD size = static_cast<DWORD>(read->size);
    StreamReadLong(&size, input);
    read->size = static_cast<LONG>(size);
    ReadThreeState(input, &read->strikeOut);
    ReadThreeState(input, &read->underline);
    ReadRFontStyle(input, &read->style);
    ReadRXJustify(input, &read->justify);
    ReadRFont3D(input, &read->relief);
    // ReadRString is not given the input and answers a status of its own. FailInput passes a
    // failure on to the input, so that ReadWhole drops the copy along with the fields already read
    // into it.
    if (input->status == 0) {
      if (const int status = ReadRString(&read->face)) FailInput(input, status);
    }
  });
}

void RPos::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, first);
  StreamWriteWord(stream, second);
}

DocumentInput* ReadRPos(DocumentInput* input, RPos* object) {
  return ReadWhole(input, object, [input](RPos* read) {
    StreamReadWord(&read->first, input);
    StreamReadWord(&read->second, input);
  });
}

DocumentInput* ReadRPicturePos(DocumentInput* input, RPicturePos* object) {
  return ReadRPos(input, object);
}

void RLabelPos::WritePayload(ArchiveStream* stream) const {
  RPos::WritePayload(stream);
  WriteThreeState(stream, state);
}

DocumentInput* ReadRLabelPos(DocumentInput* input, RLabelPos* object) {
  return ReadWhole(input, object, [input](RLabelPos* read) {
    // This fills the placement part of the copy. If the state word after it is missing, the outer
    // ReadWhole discards both, so a label does not get a new place with its old shown state.
    ReadRPos(input, read);
    ReadThreeState(input, &read->state);
  });
}

void RBorder::WritePayload(ArchiveStream* stream) const {
  // One word a side, lowest bit first: bits of 0x0005 go out as 1, 0, 1 and then 0 for the
  // remaining sides. ReadRBorder counts up the same way, so a word's position alone tells its
  // side.
  for (int side = 0; side < kSides; ++side) StreamWriteWord(stream, (bits >> side) & 1u);
}

DocumentInput* ReadRBorder(DocumentInput* input, RBorder* object) {
  return ReadWhole(input, object, [input](RBorder* read) {
    for (int side = 0; side < RBorder::kSides; ++side)
      ReadFlagBit(input, static_cast<WORD>(1u << side), &read->bits);
  });
}

void RBorderWidth::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, lineStyle);
  StreamWriteWord(stream, width);
}

DocumentInput* ReadRBorderWidth(DocumentInput* input, RBorderWidth* object) {
  return ReadWhole(input, object, [input](RBorderWidth* read) {
    StreamReadWord(&read->lineStyle, input);
    StreamReadWord(&read->width, input);
  });
}

void RStyleSheet::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, StyleIdIndex(basedOn));
  StreamWriteWord(stream, StyleIdArray(basedOn));
  WriteFlagBit(stream, placementFlags, kPictureGiven);
  WriteFlagBit(stream, placementFlags, kLabelGiven);
  for (const ThreeState& flag : flags) WriteThreeState(stream, flag);
  picture.WritePayload(stream);
  label.WritePayload(stream);
  dataFont.WritePayload(stream);
  labelFont.WritePayload(stream);
  for (const RObjectStyle& style : styles) WriteObjectStyle(stream, style);
  StreamWriteString(stream, GetStringText(name));
}

// Fields are read straight into the object, without ReadWhole's copy. After a failure the sheet
// can hold new members beside old ones, so a caller must look at the input's status before using
// it.
DocumentInput* ReadRStyleSheet(DocumentInput* input, RStyleSheet* object) {
  if (input->status != 0) return input;
  WORD index = 0;
  WORD array = 0;
  StreamReadWord(&index, input);
  StreamReadWord(&array, input);
  if (input->status == 0) object->basedOn = MakeStyleId(index, array);
  ReadFlagBit(input, RStyleSheet::kPictureGiven, &object->placementFlags);
  ReadFlagBit(input, RStyleSheet::kLabelGiven, &object->placementFlags);
  for (ThreeState& flag : object->flags) ReadThreeState(input, &flag);
  ReadRPicturePos(input, &object->picture);
  ReadRLabelPos(input, &object->label);
  ReadRFont(input, &object->dataFont);
  ReadRFont(input, &object->labelFont);
  for (RObjectStyle& style : object->styles) ReadObjectStyle(input, &style);
  if (input->status == 0) {
    if (const int status = ReadRString(&object->name)) FailInput(input, status);
  }
  return input;
}

void RStyleArray::WritePayload(ArchiveStream* stream) const {
  StreamWriteWord(stream, static_cast<WORD>(elements.size()));
  // An empty slot is passed on like the others, because a style id's index is a position in this
  // array: leaving one out would move the styles behind it to other ids.
  for (const RStyleSheet* element : elements) WriteStreamObject(stream, element);
}

// The elements are added as they are read, so a stored count never sizes anything by itself.
DocumentInput* ReadRStyleArray(DocumentInput* input, RStyleArray* object) {
  WORD count = 0;
  StreamReadWord(&count, input);
  // Elements are appended, so their positions match the stored ones only when the array comes in
  // empty. The first failure ends the loop, and the elements read before it stay in the array.
  for (WORD i = 0; i < count && input->status == 0; ++i) {
    RStyleSheet* element = nullptr;
    if (ReadStreamObject(input, &element) == 0) object->elements.push_back(element);
  }
  return input;
}

// Ties each tag to the reader that makes its class, with one writer for all of them. The two
// picture placement tags share a reader, so a value stored under either comes back as the same
// class.
void RegisterStyleStreamClasses() {
  const struct {
    WORD tag;
    TaggedObjectReader reader;
  } classes[] = {
      {kTagStyleArray, &ReadNewStreamObject<RStyleArray, &ReadRStyleArray>},
      {kTagStyleSheet, &ReadNewStreamObject<RStyleSheet, &ReadRStyleSheet>},
      {kTagFont, &ReadNewStreamObject<RFont, &ReadRFont>},
      {kTagFont3D, &ReadNewStreamObject<RFont3D, &ReadRFont3D>},
      {kTagFontStyle, &ReadNewStreamObject<RFontStyle, &ReadRFontStyle>},
      {kTagBorder, &ReadNewStreamObject<RBorder, &ReadRBorder>},
      {kTagBorderWidth, &ReadNewStreamObject<RBorderWidth, &ReadRBorderWidth>},
      {kTagLabelPos, &ReadNewStreamObject<RLabelPos, &ReadRLabelPos>},
      {kTagPicturePos, &ReadNewStreamObject<RPicturePos, &ReadRPicturePos>},
      {kTagPicturePosAlt, &ReadNewStreamObject<RPicturePos, &ReadRPicturePos>},
      {kTagPos, &ReadNewStreamObject<RPos, &ReadRPos>},
      {kTagXJustify, &ReadNewStreamObject<RXJustify, &ReadRXJustify>},
  };
  for (const auto& c : classes) RegisterTaggedObjectClass(c.tag, c.reader, &WriteStreamObjectPayload);
}
