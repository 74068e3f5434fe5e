// The style values' own operations.
#include "datamgr/styles/styleclasses.h"

#include "datamgr/styles/stylevalues.h"

void ConstructThreeState(int value, ThreeState* object) {
  // Going through the constructor gives a reused object the same state bits as a new one, so
  // nothing of its earlier state remains.
  object->m_wFlags = ThreeState(value).m_wFlags;
}

void AssignThreeState(const ThreeState& source, ThreeState* target) {
  *target = source;
}

BOOL RXJustifyEqual(const RXJustify& a, const RXJustify& b) {
  return StyleCodesEqual(a, b);
}

RFontStyle::RFontStyle(const ThreeState& italic, WORD fontWeight) : weight(fontWeight) {
  SetFontStyleItalicState(italic, this);
}

// Each masked bit becomes 1 or 0 before it reaches ThreeState, which takes any other number as
// mixed.
RFont::RFont(const RString& faceName, SHORT points, WORD styleWord)
    : size(points),
      strikeOut((styleWord & kStyleWordStrikeOut) ? 1 : 0),
      underline((styleWord & kStyleWordUnderline) ? 1 : 0),
      style(ThreeState((styleWord & kStyleWordItalic) ? 1 : 0), StyleWordWeight(styleWord)),
      face(faceName) {
  ConstructXJustifyFromStyleBits(styleWord, &justify);
  ConstructFont3DFromStyleBits(styleWord, &relief);
}

namespace {

// A placement code from a two-bit field: 1 and 2 as they are, both bits set no placement.
WORD PlacementCode(WORD bits) {
  // The value 3 has no meaning among the codes 0 to 2, so it falls back to 0, left or top.
  return bits == 3 ? 0 : bits;
}

}  // namespace

RPicturePos::RPicturePos(WORD pictureFlags) {
  // For example, 0x0090 gives 1 from bits 4-5 and 2 from bits 6-7: centred horizontally, at the
  // bottom.
  first = PlacementCode((pictureFlags >> 4) & 3u);
  second = PlacementCode((pictureFlags >> 6) & 3u);
}

RLabelPos::RLabelPos(BYTE labelByte) : state((labelByte & kShown) ? 1 : 0) {
  // The shown bit is masked out first: 0x60 is shown with placement 0x40, so it takes the codes 1,
  // 2. With both placement bits clear the label stands above.
  switch (labelByte & kPlacementBits) {
    case kBelow:
      first = 1;
      second = 2;
      break;
    case kLeft:
      first = 0;
      second = 1;
      break;
    case kRight:
      first = 2;
      second = 1;
      break;
    default:
      first = 1;
      second = 0;
      break;
  }
}

RBorder::RBorder(BOOL top, BOOL bottom, BOOL left, BOOL right, BOOL baseline)
    : bits(static_cast<WORD>((top ? kTop : 0) | (bottom ? kBottom : 0) | (left ? kLeft : 0) |
                             (right ? kRight : 0) | (baseline ? kBaseline : 0))) {}

RBorderWidth::RBorderWidth(WORD lineStyleCode) : lineStyle(lineStyleCode), width(GetDefaultPenWidth()) {}

// The members start at their defaults and the assignment fills them, so operator= holds the single
// list of what a copy takes. A new field has to be added there.
RStyleSheet::RStyleSheet(const RStyleSheet& source) : StreamObject(source) {
  *this = source;
}

RStyleSheet& RStyleSheet::operator=(const RStyleSheet& source) {
  if (this == &source) return *this;
  basedOn = source.basedOn;
  placementFlags = source.placementFlags;
  for (int f = 0; f < kFlags; ++f) flags[f] = source.flags[f];
  // This copies the picture's tag too, so a copied sheet is written under the same picture tag as
  // its source.
  picture = source.picture;
  label = source.label;
  dataFont = source.dataFont;
  labelFont = source.labelFont;
  for (int s = 0; s < 2; ++s) styles[s] = source.styles[s];
  name = source.name;
  return *this;
}

RStyleArray::~RStyleArray() {
  // Null elements need no test, since delete does nothing for them. Copying the array is deleted,
  // so two arrays can't free the same sheets through a copy.
  for (RStyleSheet* element : elements) delete element;
}
