#include "datamgr/styles/fontchange.h"

#include "datamgr/documents/fonttable.h"
#include "datamgr/styles/stylevalues.h"

namespace {

constexpr LONG kTwipsPerPoint = 20;
constexpr WORD kNoFace = 0xFFFF;
// The word the alignment and relief of a record that does not give them are read from: left, flat.
constexpr WORD kNotGivenWord = 0xFFFF;
// A font record's faces are found by name only; a face not installed becomes the first.
constexpr WORD kFaceLookupFlags = 0;

bool Given(const ThreeState& state) {
  return state.Get() != ThreeState::kMixed;
}

ThreeState StateOfBit(WORD validity, WORD given, WORD word, WORD bit) {
  if (!(validity & given)) return ThreeState(-1);
  return ThreeState((word & bit) ? 1 : 0);
}

WORD AlignmentBits(WORD code) {
  switch (code) {
    case 0:
      return kStyleWordLeft;
    case 1:
      return kStyleWordCentre;
    case 2:
      return kStyleWordRight;
    case 3:
      return kStyleWordFourthAlignment;
    default:
      return 0;
  }
}

WORD ReliefBits(WORD code) {
  return code == 1 ? kStyleWordRaised : code == 2 ? kStyleWordLowered : WORD{0};
}

WORD SetBit(WORD word, WORD bit, const ThreeState& state) {
  return static_cast<WORD>(state.Get() == ThreeState::kOn ? (word | bit) : (word & ~bit));
}

}  // namespace

RFont* ConstructFontFromRecord(const FontChange& record, RFont* font) {
  const WORD word = record.spec.flags;
  const WORD validity = record.mask.flags;
  font->size =
      LOWORD(record.mask.size) ? static_cast<LONG>(record.spec.size) / kTwipsPerPoint : RFont::kSizeNotSet;
  AssignStringText(font->face, record.mask.face ? GetFontFaceName(record.spec.face) : "");
  if (validity & kStyleValueGiven)
    font->style = RFontStyle(ThreeState((word & kStyleWordItalic) ? 1 : 0), StyleWordWeight(word));
  else
    font->style = RFontStyle(ThreeState(-1), 0);
  font->underline = StateOfBit(validity, kUnderlineGiven, word, kStyleWordUnderline);
  font->strikeOut = StateOfBit(validity, kStrikeOutGiven, word, kStyleWordStrikeOut);
  ConstructXJustifyFromStyleBits((validity & kAlignmentGiven) ? word : kNotGivenWord, &font->justify);
  ConstructFont3DFromStyleBits((validity & kReliefGiven) ? word : kNotGivenWord, &font->relief);
  return font;
}

RFont* ConstructFontFromRecord(const FontSpec& spec, WORD sizeGiven, WORD reserved, WORD faceGiven,
                               WORD validity, RFont* font) {
  FontChange record{};
  record.spec = spec;
  record.mask = FontSpec{static_cast<DWORD>(MAKELONG(sizeGiven, reserved)), faceGiven, validity};
  RFont made;
  ConstructFontFromRecord(record, &made);
  *font = made;
  return font;
}

FontChange* StoreFontInRecord(const RFont& font, FontChange* record) {
  FontSpec& spec = record->spec;
  const bool hasFace = GetStringText(font.face)[0] != '\0';
  spec.face = hasFace ? FindFontFaceIndex(GetStringText(font.face), kFaceLookupFlags) : kNoFace;
  if (font.size >= 0) spec.size = static_cast<DWORD>(font.size * kTwipsPerPoint);
  WORD word = spec.flags;
  const bool styleGiven = (font.style.flags & kStyleValueGiven) != 0;
  if (styleGiven) {
    word &= static_cast<WORD>(~(kStyleWordBold | kStyleWordItalic | kStyleWordWeightBits));
    if (font.style.flags & RFontStyle::kItalic) word |= kStyleWordItalic;
    word |= static_cast<WORD>(((font.style.weight / 100) << kStyleWordWeightShift) & kStyleWordWeightBits);
  }
  if (Given(font.strikeOut)) word = SetBit(word, kStyleWordStrikeOut, font.strikeOut);
  if (Given(font.underline)) word = SetBit(word, kStyleWordUnderline, font.underline);
  if (font.justify.flags & kStyleValueGiven)
    word = static_cast<WORD>((word & ~kStyleWordJustifyBits) | AlignmentBits(font.justify.code));
  if (font.relief.flags & kStyleValueGiven)
    word = static_cast<WORD>((word & ~kStyleWordReliefBits) | ReliefBits(font.relief.code));
  spec.flags = word;

  RXJustify leftGiven;
  ConstructXJustifyFromStyleBits(kNotGivenWord, &leftGiven);
  RFont3D flatGiven;
  ConstructFont3DFromStyleBits(kNotGivenWord, &flatGiven);
  WORD validity = record->mask.flags & kValidityKept;
  if (styleGiven) validity |= kFontStyleGiven;
  if (Given(font.strikeOut)) validity |= kStrikeOutGiven;
  if (Given(font.underline)) validity |= kUnderlineGiven;
  if (KnownValuesDiffer(font.justify, leftGiven)) validity |= kAlignmentGiven;
  if (KnownValuesDiffer(font.relief, flatGiven)) validity |= kReliefGiven;
  record->mask.flags = validity;
  record->mask.face = hasFace ? 1 : 0;
  record->mask.size =
      static_cast<DWORD>(MAKELONG(font.size != RFont::kSizeNotSet ? 1 : 0, HIWORD(record->mask.size)));
  return record;
}
