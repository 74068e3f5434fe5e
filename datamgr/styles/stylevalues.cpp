/*
 * Packs, converts and compares the small values that styles are made of, and carries a change of
 * style over to an element. A font style or code counts only when its kStyleValueGiven bit is set,
 * so the functions that compare codes look at that bit first. For a style change,
 * ApplyStyleChangeToElement picks the object style, ReplaceStyleAttributesIfOld goes through
 * colours and line, and ReplaceBorderBitsIfOld does the borders. Each step tests the element
 * against the old style, so the old values must still be at hand.
 */
#include "datamgr/styles/stylevalues.h"

#include <cstdlib>

#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/styles_ids.h"
#include "utils/settings.h"

namespace {

constexpr WORD kBorderFlags = RBorder::kSideBits;
// Within this distance two coordinates count as one place.
constexpr LONG kNearDistance = 640;
constexpr WORD kNormalWeight = 400;
constexpr WORD kBoldWeight = 700;
constexpr WORD kOnePoint = 320;

bool Set(WORD flags) {
  return (flags & kStyleValueGiven) != 0;
}

}  // namespace

WORD FillInFontWeight(WORD styleWord) {
  if (styleWord & kStyleWordWeightBits) return styleWord;
  const WORD weight = (styleWord & kStyleWordBold) ? kBoldWeight : kNormalWeight;
  // The weight is stored in hundreds from bit 7 up, and the bold bit stays: 0x0001 gives 7 << 7,
  // which is 0x0380, and so 0x0381. A plain 0x0000 becomes 0x0200, weight 400.
  return static_cast<WORD>((styleWord & ~kStyleWordWeightBits) | ((weight / 100) << kStyleWordWeightShift));
}

WORD StyleWordWeight(WORD styleWord) {
  return static_cast<WORD>(((styleWord & kStyleWordWeightBits) >> kStyleWordWeightShift) * 100);
}

BYTE PackLabelPos(const RLabelPos& label) {
  BYTE packed = 0;
  if (label.first == 0)
    packed = RLabelPos::kLeft;
  else if (label.first == 2)
    packed = RLabelPos::kRight;
  else if (label.first == 1 && label.second == 2)
    packed = RLabelPos::kBelow;
  // The shown bit is added to the placement, so a shown label on the right packs as 0xC0 | 0x20,
  // which is 0xE0.
  if (label.state.Get() == ThreeState::kOn) packed |= RLabelPos::kShown;
  return packed;
}

WORD PackPicturePos(const RPicturePos& placement) {
  static constexpr WORD kHorizontal[] = {0, RPicturePos::kCentre, RPicturePos::kRight};
  static constexpr WORD kVertical[] = {0, RPicturePos::kMiddle, RPicturePos::kBottom};
  // The range test comes before the lookup because the codes can be any word read from a stream,
  // and the tables have three entries.
  const WORD horizontal = placement.first < 3 ? kHorizontal[placement.first] : 0;
  const WORD vertical = placement.second < 3 ? kVertical[placement.second] : 0;
  return static_cast<WORD>(horizontal | vertical);
}

WORD GetDefaultPenWidth() {
  return ReadIniInt(IDS_KEY_DEFAULT_PEN_WIDTH, kOnePoint);
}

RFontStyle* SetFontStyleValue(int value, RFontStyle* style) {
  // The three small values are taken for the italic state, so a weight of 0 or 1 cannot be set
  // through here; 700 sets the weight and leaves the italic flag alone.
  if (value >= -1 && value <= 1) return SetFontStyleItalicState(ThreeState(value), style);
  style->flags |= kStyleValueGiven;
  style->weight = static_cast<WORD>(value);
  return style;
}

RFontStyle* SetFontStyleItalicState(const ThreeState& state, RFontStyle* style) {
  if (state.Get() == ThreeState::kMixed) {
    // Italic flag and weight stay behind the cleared bit, so setting the state to on or off later
    // brings the old weight back into force.
    style->flags &= static_cast<WORD>(~kStyleValueGiven);
    return style;
  }
  style->flags |= kStyleValueGiven;
  if (state.Get() == ThreeState::kOn)
    style->flags |= RFontStyle::kItalic;
  else
    style->flags &= static_cast<WORD>(~RFontStyle::kItalic);
  return style;
}

ThreeState* GetFontStyleItalicState(ThreeState* state, const RFontStyle& style) {
  const int value = !Set(style.flags) ? ThreeState::kMixed : (style.flags & RFontStyle::kItalic) ? 1 : 0;
  *state = ThreeState(value);
  return state;
}

int GetFontStyleWeight(const RFontStyle& style) {
  return Set(style.flags) ? style.weight : -1;
}

RXJustify* ConstructXJustifyFromStyleBits(WORD styleWord, RXJustify* object) {
  WORD code = 0;
  // The bits are compared as a whole: 0x0060, with two alignments at once, matches no case and
  // gives code 0, as does the plain left bit 0x0010.
  switch (styleWord & kStyleWordJustifyBits) {
    case 0x0020:
      code = 1;
      break;
    case 0x0040:
      code = 2;
      break;
    case 0x2000:
      code = 3;
      break;
    default:
      break;
  }
  object->flags = kStyleValueGiven;
  object->code = code;
  return object;
}

RFont3D* ConstructFont3DFromStyleBits(WORD styleWord, RFont3D* object) {
  const WORD bits = static_cast<WORD>((styleWord >> kStyleWordReliefShift) & 3u);
  const WORD code = bits == 3 ? 0 : bits;
  return ConstructFont3D(&code, object);
}

RFont3D* ConstructFont3D(const WORD* code, RFont3D* object) {
  object->flags = kStyleValueGiven;
  object->code = *code;
  return object;
}

RFont3D* AssignFont3D(const RFont3D& source, RFont3D* target) {
  if (&source == target) return target;
  // Only the given bit crosses over; other flag bits remain the target's own.
  target->flags = static_cast<WORD>((target->flags & ~kStyleValueGiven) | (source.flags & kStyleValueGiven));
  target->code = source.code;
  return target;
}

BOOL StyleCodesEqual(const RStyleCode& a, const RStyleCode& b) {
  if (Set(a.flags) && Set(b.flags)) return a.code == b.code ? TRUE : FALSE;
  return !Set(a.flags) && !Set(b.flags) ? TRUE : FALSE;
}

BOOL Font3DEqual(const RFont3D& a, const RFont3D& b) {
  return StyleCodesEqual(a, b);
}

BOOL KnownValuesDiffer(const RStyleCode& a, const RStyleCode& b) {
  // One value given and the other not counts as a difference here, even when their codes agree.
  return StyleCodesEqual(a, b) ? FALSE : TRUE;
}

RPos* SetPosVertical(WORD value, RPos* position) {
  position->first = 1;
  position->second = value;
  return position;
}

RPos* SetPosHorizontal(WORD value, RPos* position) {
  position->first = value;
  position->second = 1;
  return position;
}

BOOL LabelPosEqual(const RLabelPos& a, const RLabelPos& b) {
  if (a.state.Get() != b.state.Get()) return FALSE;
  if (a.state.Get() == ThreeState::kMixed) return TRUE;
  return a.first == b.first && a.second == b.second ? TRUE : FALSE;
}

BOOL LabelPosDiffers(const RLabelPos& a, const RLabelPos& b) {
  return LabelPosEqual(a, b) ? FALSE : TRUE;
}

WORD GetBorderBits(const RBorder& border) {
  return static_cast<WORD>(border.bits & kBorderFlags);
}

BOOL BordersEqual(const RBorder& a, const RBorder& b) {
  return &a == &b || GetBorderBits(a) == GetBorderBits(b) ? TRUE : FALSE;
}

BOOL BordersDiffer(const RBorder& a, const RBorder& b) {
  return GetBorderBits(a) != GetBorderBits(b) ? TRUE : FALSE;
}

WORD GetNamedStyleBorderBits(DWORD styleId) {
  RStyleArray** slot = GetStyleArraySlot(HIWORD(styleId) != 0 ? TRUE : FALSE, nullptr);
  const RStyleArray* styles = slot ? *slot : nullptr;
  const WORD index = LOWORD(styleId);
  // The index is checked before the element, and the element for null because an array may hold
  // empty slots. The 0 answered then looks the same as a style without borders.
  if (!styles || index >= styles->elements.size() || !styles->elements[index]) return 0;
  return GetBorderBits(styles->elements[index]->styles[0].border);
}

void ReplaceBorderBitsIfOld(StyleElementAttributes* element, const RBorder& oldBorder,
                            const RBorder& newBorder) {
  // The five sides are compared as one set. With old 0x0F and new 0x10, an element word of 0x2F
  // becomes 0x30, its higher bit kept, while 0x07 is left alone.
  if ((element->borderBits & kBorderFlags) != GetBorderBits(oldBorder)) return;
  element->borderBits = static_cast<WORD>((element->borderBits & ~kBorderFlags) | GetBorderBits(newBorder));
}

void ReplaceStyleAttributesIfOld(StyleElementAttributes* element, const RObjectStyle& oldStyle,
                                 const RObjectStyle& newStyle) {
  // Style colour, the flag that says it is set, and the element's word that carries it. The last
  // three share the element's fourth word, each seeing it as the step before left it.
  static constexpr struct {
    WORD flag;
    int colour;
    int word;
  } kColourSteps[] = {
      {RObjectStyle::kColour1, 0, 1}, {RObjectStyle::kColour2, 1, 0}, {RObjectStyle::kColour3, 2, 3},
      {RObjectStyle::kColour4, 3, 3}, {RObjectStyle::kColour5, 4, 3},
  };
  const WORD both = oldStyle.setFlags & newStyle.setFlags;
  // Style and element number their colours differently: the style's colour 0 is the element's word
  // 1, and its colour 1 is word 0.
  for (const auto& step : kColourSteps) {
    if (!(both & step.flag)) continue;
    DWORD& word = element->colours[step.word];
    // The order of steps decides the result on the shared word: if it is 5, colour 2 goes from 5
    // to 7 and colour 3 from 7 to 9, it ends as 9; with those two steps swapped it would end as 7.
    if (word == oldStyle.colours[step.colour]) word = newStyle.colours[step.colour];
  }
  if (both & RObjectStyle::kBorderWidthSet) {
    WORD* width = element->borderWidth;
    // Line style and width are matched as a pair, so an element that changed just one of them
    // keeps both.
    if (width[0] == oldStyle.borderWidth.lineStyle && width[1] == oldStyle.borderWidth.width) {
      width[0] = newStyle.borderWidth.lineStyle;
      width[1] = newStyle.borderWidth.width;
    }
  }
  // Unlike the colours, borders are also carried over when neither style has them set; they are
  // skipped only when one has and the other has not.
  if (((oldStyle.setFlags ^ newStyle.setFlags) & RObjectStyle::kBorderSet) == 0)
    ReplaceBorderBitsIfOld(element, oldStyle.border, newStyle.border);
}

void ApplyStyleChangeToElement(StyleElementAttributes* element, const RStyleSheet& oldStyle,
                               const RStyleSheet& newStyle) {
  ReplaceStyleAttributesIfOld(element, oldStyle.styles[1], newStyle.styles[1]);
}

BOOL CoordinatesNear(LONG a, LONG b) {
  // The limit itself still counts as near: a distance of 640 gives TRUE, 641 gives FALSE.
  return std::labs(a - b) <= kNearDistance ? TRUE : FALSE;
}
