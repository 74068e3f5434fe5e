/*
 * Compares style values without changing them, from single states up to whole style sheets.
 * StyleSheetsDiffer hands the fonts and the object styles to the functions above it, which use the
 * small helpers in turn, and the first difference found ends the work. Object styles and font
 * styles compare what is given before the values themselves, so leftover values under a clear flag
 * don't count as a change.
 */
#include "datamgr/styles/stylecompare.h"

#include <cstring>

#include "datamgr/styles/stylevalues.h"

namespace {

bool StatesDiffer(const ThreeState& a, const ThreeState& b) {
  return a.Get() != b.Get();
}

bool FontStylesDiffer(const RFontStyle& a, const RFontStyle& b) {
  const bool givenA = (a.flags & kStyleValueGiven) != 0;
  const bool givenB = (b.flags & kStyleValueGiven) != 0;
  // Past this test both are given or neither is. Two styles not given are equal even with weights
  // 400 and 700; the same weights differ once both are given.
  if (givenA != givenB) return true;
  return givenA && (((a.flags ^ b.flags) & RFontStyle::kItalic) != 0 || a.weight != b.weight);
}

}  // namespace

BOOL BorderWidthsDiffer(const RBorderWidth& a, const RBorderWidth& b) {
  return a.lineStyle != b.lineStyle || a.width != b.width ? TRUE : FALSE;
}

BOOL FontsDiffer(const RFont& a, const RFont& b) {
  if (&a == &b) return FALSE;
  const bool differ = StatesDiffer(a.strikeOut, b.strikeOut) || StatesDiffer(a.underline, b.underline) ||
                      FontStylesDiffer(a.style, b.style) || KnownValuesDiffer(a.justify, b.justify) ||
                      KnownValuesDiffer(a.relief, b.relief) ||
                      std::strcmp(GetStringText(a.face), GetStringText(b.face)) != 0 || a.size != b.size;
  return differ ? TRUE : FALSE;
}

BOOL ObjectStylesDiffer(const RObjectStyle& a, const RObjectStyle& b) {
  if (&a == &b) return FALSE;
  // Must stay in the order of the colour indexes. A shift by the index would not do: for the text
  // colour, index 3, it would give 0x08, which is the border width's flag, not 0x20.
  static constexpr WORD kColourFlags[RObjectStyle::kColours] = {
      RObjectStyle::kColour1, RObjectStyle::kColour2, RObjectStyle::kColour3, RObjectStyle::kColour4,
      RObjectStyle::kColour5};
  // Bits outside kAllGiven are ignored. Once this passes, both styles give the same members, so
  // the tests below look only at the flags of a.
  if ((a.setFlags ^ b.setFlags) & RObjectStyle::kAllGiven) return TRUE;
  if (StatesDiffer(a.state, b.state)) return TRUE;
  for (int c = 0; c < RObjectStyle::kColours; ++c)
    if ((a.setFlags & kColourFlags[c]) && a.colours[c] != b.colours[c]) return TRUE;
  if ((a.setFlags & RObjectStyle::kBorderWidthSet) && BorderWidthsDiffer(a.borderWidth, b.borderWidth))
    return TRUE;
  if ((a.setFlags & RObjectStyle::kBorderSet) && BordersDiffer(a.border, b.border)) return TRUE;
  return FALSE;
}

BOOL StyleSheetsDiffer(const RStyleSheet& held, const RStyleSheet& edited) {
  if (&held == &edited) return FALSE;
  // With this bit equal on both sides, the later label test needs only the flags of held.
  if ((held.placementFlags ^ edited.placementFlags) & RStyleSheet::kLabelGiven) return TRUE;
  for (int f = 0; f < RStyleSheet::kFlags; ++f)
    if (StatesDiffer(held.flags[f], edited.flags[f])) return TRUE;
  if ((held.placementFlags & RStyleSheet::kPictureGiven) &&
      (held.picture.first != edited.picture.first || held.picture.second != edited.picture.second))
    return TRUE;
  if ((held.placementFlags & RStyleSheet::kLabelGiven) && LabelPosDiffers(held.label, edited.label))
    return TRUE;
  if (FontsDiffer(held.dataFont, edited.dataFont) || FontsDiffer(held.labelFont, edited.labelFont))
    return TRUE;
  for (int s = 0; s < 2; ++s)
    if (ObjectStylesDiffer(held.styles[s], edited.styles[s])) return TRUE;
  // The whole id is compared, so index 2 in the document's array (0x00010002) differs from index 2
  // in the program's (0x00000002).
  return held.basedOn != edited.basedOn ? TRUE : FALSE;
}
