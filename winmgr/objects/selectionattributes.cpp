/*
 * Folds the attributes of the selected objects into one record, starting at
 * GetCommonSelectionAttributes. The walk hands the objects to Visit, which has Read query an
 * object by messages; the first object's values go into the caller's record and those of later
 * objects are compared with them. A single Gathering carries the record pointer and the shrinking
 * mask through the walk. A bit that has left the mask never returns, and what remains of the mask
 * is the result.
 */
#include "winmgr/objects/selectionattributes.h"

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/selectionbits.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "resource/framework/dlgprocs.h"
#include "winmgr/objects/fieldobject.h"

namespace {

// The kinds the kind-specific attributes belong to.
constexpr WORD kCheckStateKind = kObjectKindCheckBox;
constexpr WORD kPictureFlagsKind = kObjectKindPictureField;
constexpr WORD kListSourceKind = kObjectKindField;
// The flag-word bit of objects that carry a label.
constexpr WORD kHasLabelBit = 0x0020;
// Masked out of the picture flags, so two picture fields that differ in this bit alone still agree
// there. With flag words 0x01 and 0x03 both give picture flags 0x01, while their low flags, 1 and
// 3, differ.
constexpr WORD kPictureFlagsIgnored = 0x02;

// The bits Visit decides about. 0x0008 and 0x2000 belong to no attribute, so a caller's bits there
// are neither read nor dropped.
constexpr DWORD kGathered = kCommonLineColour | kCommonFillColour | kCommonLineWidth | kCommonFont |
                            kCommonLabelFont | kCommonLowFlags | kCommonHighFlags | kCommonCheckState |
                            kCommonPictureFlags | kCommonListSource | kCommonOptionWord | kCommonNamedStyle |
                            kCommonShadowColour | kCommonLineStyle;

// One object's attributes as far as the mask asks; the bits that do not apply to it are cleared from
// *applies.
SelectionAttributes Read(ViewObjectEntry* object, DWORD mask, DWORD* applies) {
  SelectionAttributes a{};
  *applies = mask;
  // Zeroed first, so a member the object's answer does not fill reads as 0 and not as stack
  // contents.
  DrawAttributes draw{};
  SendObjectMessage(object, kObjectAttributes, 0, reinterpret_cast<LPARAM>(&draw));
  a.lineColour = draw.lineColour;
  a.fillColour = draw.fillColour;
  a.shadowColour = draw.shadowColour;
  a.lineWidth = draw.lineWidth;
  a.lineStyle = draw.lineStyle;
  // Fetched whatever the mask asks, because the label test, the low and high flags, the check
  // state and the picture flags are all cut from this one word.
  const auto flagWord = static_cast<WORD>(SendObjectMessage(object, kObjectGetFlagWord, 0, 0));
  if (mask & kCommonFont)
    SendObjectMessage(object, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&a.font));
  if (mask & kCommonLabelFont) {
    if (flagWord & kHasLabelBit)
      SendObjectMessage(object, kObjectFonts, kObjectQueryFlag | kObjectLabelFlag,
                        reinterpret_cast<LPARAM>(&a.labelFont));
    else
      *applies &= ~kCommonLabelFont;
  }
  // The two groups split the low byte without overlap: a flag word of 0x0023 gives low flags 0x03
  // and high flags 0x20.
  a.lowFlags = static_cast<WORD>(flagWord & 0x001F);
  a.highFlags = static_cast<WORD>(flagWord & 0x00E0);
  // The kind is asked for once and only when a kind-specific bit is wanted. The branches below may
  // clear bits that were not asked for, which changes nothing, as *applies started as the mask.
  if (mask & (kCommonCheckState | kCommonPictureFlags | kCommonListSource)) {
    const auto kind = static_cast<WORD>(SendObjectMessage(object, kObjectGetKind, 0, 0));
    if (kind == kCheckStateKind)
      a.checkState = static_cast<WORD>(flagWord & 0x0001);
    else
      *applies &= ~kCommonCheckState;
    if (kind == kPictureFlagsKind)
      a.pictureFlags = static_cast<WORD>(flagWord & 0x00FF & ~kPictureFlagsIgnored);
    else
      *applies &= ~kCommonPictureFlags;
    if (kind == kListSourceKind)
      a.listSource = GetFieldValueListSource(object, nullptr, nullptr);
    else
      *applies &= ~kCommonListSource;
  }
  if (mask & kCommonOptionWord)
    a.optionWord = static_cast<WORD>(SendObjectMessage(object, kObjectReadOnly, kObjectQueryFlag, 0));
  if (mask & kCommonNamedStyle)
    a.namedStyle = static_cast<LONG>(SendObjectMessage(object, kObjectNamedStyle, kObjectQueryFlag, 0));
  return a;
}

// State of one walk, living on the stack of GetCommonSelectionAttributes. The mask starts as the
// caller's and loses bits as objects disagree; first is true until one object has been visited.
struct Gathering {
  DWORD mask;
  SelectionAttributes* record;
  bool first = true;
};

// Drops the bit and gives the field its value for objects that differ, when the two values differ.
template <typename T>
void Compare(Gathering* g, DWORD bit, DWORD applies, T* kept, T seen, T differing) {
  // A bit dropped earlier ends the comparison here, so the differing value stays and is never
  // compared as if it were real. Line widths 20, 40, 40 give 0 at the second object, and the third
  // is skipped.
  if (!(g->mask & bit)) return;
  if (!(applies & bit) || *kept != seen) {
    *kept = differing;
    g->mask &= ~bit;
  }
}

// Compare for fonts: equality is left to IsSameFontSpec, and a difference is marked in the face
// alone, the other members keeping their earlier values.
void CompareFont(Gathering* g, DWORD bit, DWORD applies, FontSpec* kept, const FontSpec& seen) {
  if (!(g->mask & bit)) return;
  if (!(applies & bit) || !IsSameFontSpec(*kept, seen)) {
    kept->face = 0xFFFF;
    g->mask &= ~bit;
  }
}

// Callback of the walk; context must point to a Gathering. Passing the reduced mask to Read spares
// later objects the optional queries for attributes already dropped.
bool Visit(ViewObjectEntry* object, void* context) {
  auto* g = static_cast<Gathering*>(context);
  DWORD applies = 0;
  const SelectionAttributes seen = Read(object, g->mask & kGathered, &applies);
  SelectionAttributes* r = g->record;
  if (g->first) {
    g->first = false;
    const DWORD mask = g->mask;
    if (mask & kCommonLineColour) r->lineColour = seen.lineColour;
    if (mask & kCommonFillColour) r->fillColour = seen.fillColour;
    if (mask & kCommonShadowColour) r->shadowColour = seen.shadowColour;
    if (mask & kCommonLineWidth) r->lineWidth = seen.lineWidth;
    if (mask & kCommonLineStyle) r->lineStyle = seen.lineStyle;
    if (mask & kCommonFont) r->font = seen.font;
    if (mask & applies & kCommonLabelFont) r->labelFont = seen.labelFont;
    if (mask & kCommonLowFlags) r->lowFlags = seen.lowFlags;
    if (mask & kCommonHighFlags) r->highFlags = seen.highFlags;
    // For a first object of another kind the field keeps what the caller put there. The bit goes
    // at the end of this block, so later objects do not write the differing value either.
    if (mask & applies & kCommonCheckState) r->checkState = seen.checkState;
    if (mask & applies & kCommonPictureFlags) r->pictureFlags = seen.pictureFlags;
    if (mask & applies & kCommonListSource) r->listSource = seen.listSource;
    if (mask & kCommonOptionWord) r->optionWord = seen.optionWord;
    if (mask & kCommonNamedStyle) r->namedStyle = seen.namedStyle;
    // A first object without a label leaves the label font to the next one that has it.
    g->mask &= applies | kCommonLabelFont | ~kGathered;
    return true;
  }
  // The template argument is spelled out so that the literal converts to the field's type; deduced
  // from the arguments, T would be ambiguous.
  Compare<DWORD>(g, kCommonLineColour, applies, &r->lineColour, seen.lineColour, 0xFFFFFFFF);
  Compare<DWORD>(g, kCommonFillColour, applies, &r->fillColour, seen.fillColour, 0xFFFFFFFF);
  Compare<DWORD>(g, kCommonShadowColour, applies, &r->shadowColour, seen.shadowColour, 0xFFFFFFFF);
  Compare<WORD>(g, kCommonLineWidth, applies, &r->lineWidth, seen.lineWidth, 0);
  Compare<WORD>(g, kCommonLineStyle, applies, &r->lineStyle, seen.lineStyle, 0);
  CompareFont(g, kCommonFont, applies, &r->font, seen.font);
  CompareFont(g, kCommonLabelFont, applies, &r->labelFont, seen.labelFont);
  Compare<WORD>(g, kCommonLowFlags, applies, &r->lowFlags, seen.lowFlags, 0);
  Compare<WORD>(g, kCommonHighFlags, applies, &r->highFlags, seen.highFlags, 0);
  Compare<WORD>(g, kCommonCheckState, applies, &r->checkState, seen.checkState, 0);
  Compare<WORD>(g, kCommonPictureFlags, applies, &r->pictureFlags, seen.pictureFlags, 0);
  Compare<WORD>(g, kCommonListSource, applies, &r->listSource, seen.listSource, 0);
  Compare<WORD>(g, kCommonOptionWord, applies, &r->optionWord, seen.optionWord, 0);
  Compare<LONG>(g, kCommonNamedStyle, applies, &r->namedStyle, seen.namedStyle, -1);
  // Masked with kGathered so that passed-through bits, such as 0x2000, cannot make the walk look
  // unfinished once no attribute is left to compare.
  return (g->mask & kGathered) != 0;
}

}  // namespace

DWORD GetCommonSelectionAttributes(DWORD mask, SelectionAttributes* record) {
  if (!record || CountSelectedObjects() == 0) return 0;
  Gathering g{mask, record};
  ForEachSelectedObject(SelectionChainHead(), &Visit, &g);
  // Still holds any passed-through bits, so a caller must test the bit it wants and not merely for
  // nonzero.
  return g.mask;
}
