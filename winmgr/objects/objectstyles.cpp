/*
 * Carries the change from one named style to another into view objects and panels, replacing a
 * value only where it still equals the old style's. Objects are read and written through messages
 * to their handlers, panels directly through their attribute structure. Where no old style can be
 * found, a style is first read off the object or panel itself; what it gives then matches, and the
 * new style's values go in. The array of program styles is also owned here and reached by the
 * style code through a slot lookup.
 */
#include "winmgr/objects/objectstyles.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/styles/fontchange.h"
#include "datamgr/styles/namedstyles.h"
#include "datamgr/styles/stylesheets.h"
#include "datamgr/styles/stylevalues.h"

namespace {

// Null until an array is stored through the pointer Slot hands out; FreeProgramStyleArray deletes
// it.
RStyleArray* g_programStyles = nullptr;

// The colour selectors of kObjectColour, in the order of the object style's colours.
constexpr DWORD kColourSelectors[RObjectStyle::kColours] = {0x0001, 0x0002, 0x0008, 0x0004, 0x0404};
// Runs parallel to kColourSelectors: one index picks a colour's message selector, its "given" flag
// and its place in the style, so all three orders must change together.
constexpr WORD kColourFlags[RObjectStyle::kColours] = {RObjectStyle::kColour1, RObjectStyle::kColour2,
                                                       RObjectStyle::kColour3, RObjectStyle::kColour4,
                                                       RObjectStyle::kColour5};
constexpr LRESULT kReadOnlyOn = 0x800;
constexpr LRESULT kShrinkOn = 4;
constexpr LRESULT kStretchOn = 8;
constexpr LRESULT kAllowDrawingOn = 1;
constexpr LRESULT kLabelOutsideOn = 2;
// A font an object answers gives every member.
constexpr WORD kWholeFont =
    kFontStyleGiven | kUnderlineGiven | kStrikeOutGiven | kAlignmentGiven | kReliefGiven;

// The four states of a style and the message and answer of each.
struct StateMessage {
  // The flag indexes the style sheet's states; on is the exact answer that means the state is set,
  // which differs from message to message.
  int flag;
  WORD message;
  LRESULT on;
};
constexpr StateMessage kStateMessages[] = {
    {RStyleSheet::kShrink, kObjectShrink, kShrinkOn},
    {RStyleSheet::kStretch, kObjectStretch, kStretchOn},
    {RStyleSheet::kAllowDrawing, kObjectAllowDrawing, kAllowDrawingOn},
    {RStyleSheet::kReadOnly, kObjectReadOnly, kReadOnlyOn},
};

LRESULT Query(ViewObjectEntry* object, WORD message, DWORD flags = 0, LPARAM parameter = 0) {
  return SendObjectMessage(object, message, kObjectQueryFlag | flags, parameter);
}

// Compares with the exact answer rather than with nonzero, so any other answer counts as off and
// the result is never mixed.
ThreeState StateOf(ViewObjectEntry* object, const StateMessage& state) {
  return ThreeState(Query(object, state.message) == state.on ? 1 : 0);
}

// The which flag picks the font: 0 for the data font, kObjectLabelFlag for the label's. FALSE
// means the object answered none, and callers then leave that font alone.
BOOL QueryFont(ViewObjectEntry* object, DWORD which, FontSpec* spec) {
  *spec = FontSpec{};
  return Query(object, kObjectFonts, which, reinterpret_cast<LPARAM>(spec)) != 0 ? TRUE : FALSE;
}

void ReadObjectFont(ViewObjectEntry* object, DWORD which, RFont* font) {
  FontSpec spec{};
  if (QueryFont(object, which, &spec)) ConstructFontFromRecord(spec, 1, 0, 1, kWholeFont, font);
}

// The value comes back through the parameter, while the message's own result, passed on in answer,
// says whether the object has such a value. A handler that writes nothing yields 0.
WORD QueryWord(ViewObjectEntry* object, WORD message, LRESULT* answer = nullptr) {
  WORD value = 0;
  const LRESULT answered = Query(object, message, 0, reinterpret_cast<LPARAM>(&value));
  if (answer) *answer = answered;
  return value;
}

// Compares the object with the old style member by member and sends the new value only on a match.
// If the old fill is red and the new one blue, a red object turns blue, while one the user made
// green stays green.
void ApplyObjectStyleChange(ViewObjectEntry* object, const RObjectStyle& oldStyle,
                            const RObjectStyle& newStyle) {
  const WORD both = oldStyle.setFlags & newStyle.setFlags;
  for (int c = 0; c < RObjectStyle::kColours; ++c) {
    if (!(both & kColourFlags[c])) continue;
    const auto current = static_cast<DWORD>(Query(object, kObjectColour, kColourSelectors[c]));
    if (current == oldStyle.colours[c])
      SendObjectMessage(object, kObjectColour, kObjectSetFlag | kColourSelectors[c],
                        static_cast<LPARAM>(newStyle.colours[c]));
  }
  if (both & RObjectStyle::kBorderWidthSet) {
    DrawAttributes line{};
    Query(object, kObjectLine, 0, reinterpret_cast<LPARAM>(&line));
    // Line style and width count as one value: with an old style of 1 and width 20, an object with
    // style 1 and width 40 keeps both.
    if (line.lineStyle == oldStyle.borderWidth.lineStyle && line.lineWidth == oldStyle.borderWidth.width) {
      line.lineStyle = newStyle.borderWidth.lineStyle;
      line.lineWidth = newStyle.borderWidth.width;
      SendObjectMessage(object, kObjectLine, kObjectSetFlag, reinterpret_cast<LPARAM>(&line));
    }
  }
  // Unlike the colours, borders go by agreement of the two flags: they are compared when both
  // styles give them or neither does, and passed over when only one does.
  if (((oldStyle.setFlags ^ newStyle.setFlags) & RObjectStyle::kBorderSet) == 0) {
    const WORD borders = QueryWord(object, kObjectBorders);
    // Only the side bits take part in the comparison, so other bits in the object's word do not
    // hide a match.
    if ((borders & RBorder::kSideBits) == GetBorderBits(oldStyle.border))
      SendObjectMessage(object, kObjectBorders, kObjectSetFlag, GetBorderBits(newStyle.border));
  }
  const int oldOutside = oldStyle.state.Get();
  if (oldOutside != ThreeState::kMixed) {
    const int current =
        Query(object, kObjectLabelOutside) == kLabelOutsideOn ? ThreeState::kOn : ThreeState::kOff;
    // The bit to change travels in the high word of the flags (2 << 16 is 0x20000), and its new
    // value, 2 or 0, in the parameter.
    if (current == oldOutside)
      SendObjectMessage(object, kObjectLabelOutside, kObjectSetFlag | (kLabelOutsideOn << 16),
                        newStyle.state.Get() == ThreeState::kOn ? kLabelOutsideOn : 0);
  }
}

// Works on the whole font: the object's present one is read, merged with the change from old to
// new, and sent back, even when the merge altered nothing. An object that answers no font gets no
// message.
void ApplyFontChange(ViewObjectEntry* object, DWORD which, const RFont& oldFont, const RFont& newFont) {
  FontChange record{};
  if (!QueryFont(object, which, &record.spec)) return;
  RFont current;
  ConstructFontFromRecord(record.spec, 1, 0, 1, kWholeFont, &current);
  RFont merged;
  MergeFont(oldFont, newFont, current, &merged);
  StoreFontInRecord(merged, &record);
  SendObjectMessage(object, kObjectFonts, kObjectSetFlag | which, reinterpret_cast<LPARAM>(&record.spec));
}

// A panel member replaced by the new style's value where it still has the old one.
void ReplaceIfOld(DWORD* member, DWORD oldValue, DWORD newValue) {
  if (*member == oldValue) *member = newValue;
}

// Returns the address of the array pointer, not the array, so the caller can also fill an empty
// slot. A null document means the current one; null comes back only when the document's styles are
// asked for and no document is open.
RStyleArray** Slot(BOOL documentStyles, DocumentData* document) {
  if (!documentStyles) return &g_programStyles;
  DocumentData* d = document ? document : GetCurrentDocumentData();
  return d ? &d->styleSheet : nullptr;
}

}  // namespace

void ConstructObjectStyleFromObject(ViewObjectEntry* object, RObjectStyle* style) {
  InitUnsetObjectStyle(style);
  // The border is held back from the given members until the object has answered that it has
  // borders. For one without, the flag stays clear, and a new style that gives borders then fails
  // the agreement test in ApplyObjectStyleChange.
  style->setFlags = RObjectStyle::kAllGiven & static_cast<WORD>(~RObjectStyle::kBorderSet);
  LRESULT hasBorders = 0;
  const WORD borders = QueryWord(object, kObjectBorders, &hasBorders);
  if (hasBorders) {
    style->setFlags |= RObjectStyle::kBorderSet;
    style->border = RBorder(borders);
  }
  DrawAttributes line{};
  Query(object, kObjectLine, 0, reinterpret_cast<LPARAM>(&line));
  style->borderWidth = RBorderWidth(line.lineWidth, line.lineStyle);
  for (int c = 0; c < RObjectStyle::kColours; ++c)
    style->colours[c] = static_cast<DWORD>(Query(object, kObjectColour, kColourSelectors[c]));
  style->state = ThreeState(Query(object, kObjectLabelOutside) == kLabelOutsideOn ? 1 : 0);
}

void ConstructStyleSheetFromObject(ViewObjectEntry* object, RStyleSheet* sheet) {
  *sheet = RStyleSheet();
  for (const StateMessage& state : kStateMessages) sheet->flags[state.flag] = StateOf(object, state);
  sheet->picture = RPicturePos(static_cast<WORD>(Query(object, kObjectPicturePlacement)));
  sheet->label = RLabelPos(static_cast<BYTE>(QueryWord(object, kObjectLabelPosition)));
  ReadObjectFont(object, 0, &sheet->dataFont);
  ReadObjectFont(object, kObjectLabelFlag, &sheet->labelFont);
  ConstructObjectStyleFromObject(object, &sheet->styles[RStyleSheet::kObjectAttributes]);
  // Left unset because the object is described by the object part; no panel colour or line width
  // is then replaced on the strength of this sheet.
  InitUnsetObjectStyle(&sheet->styles[RStyleSheet::kPanelAttributes]);
  // Label positions are replaced only when this bit agrees in both styles, so setting it lets
  // through a new style that gives a position.
  sheet->placementFlags = RStyleSheet::kLabelGiven;
  sheet->basedOn = kNoStyleId;
}

// Each step queries the object afresh, so the order counts: the panel part goes first, and the
// object part then compares with whatever the panel part has just written.
void ApplyStyleChangeToObject(ViewObjectEntry* object, const RStyleSheet& oldStyle,
                              const RStyleSheet& newStyle) {
  if (oldStyle.placementFlags & newStyle.placementFlags & RStyleSheet::kPictureGiven) {
    const RPicturePos current(static_cast<WORD>(Query(object, kObjectPicturePlacement)));
    if (current.first == oldStyle.picture.first && current.second == oldStyle.picture.second)
      SendObjectMessage(object, kObjectPicturePlacement, kObjectSetFlag, PackPicturePos(newStyle.picture));
  }
  for (const StateMessage& state : kStateMessages) {
    const int oldState = oldStyle.flags[state.flag].Get();
    const int newState = newStyle.flags[state.flag].Get();
    // A mixed state says nothing about the object, so it is neither a value to match nor one to
    // set.
    if (oldState == ThreeState::kMixed || newState == ThreeState::kMixed) continue;
    // Query and set use different values: stretch that is on is answered as 8 but switched on with
    // 1.
    if (StateOf(object, state).Get() == oldState)
      SendObjectMessage(object, state.message, kObjectSetFlag, newState == ThreeState::kOn ? 1 : 0);
  }
  if (((oldStyle.placementFlags ^ newStyle.placementFlags) & RStyleSheet::kLabelGiven) == 0) {
    const RLabelPos current(static_cast<BYTE>(QueryWord(object, kObjectLabelPosition)));
    if (LabelPosEqual(current, oldStyle.label))
      SendObjectMessage(object, kObjectLabelPosition, kObjectSetFlag, PackLabelPos(newStyle.label));
  }
  ApplyObjectStyleChange(object, oldStyle.styles[RStyleSheet::kPanelAttributes],
                         newStyle.styles[RStyleSheet::kPanelAttributes]);
  ApplyObjectStyleChange(object, oldStyle.styles[RStyleSheet::kObjectAttributes],
                         newStyle.styles[RStyleSheet::kObjectAttributes]);
  ApplyFontChange(object, 0, oldStyle.dataFont, newStyle.dataFont);
  ApplyFontChange(object, kObjectLabelFlag, oldStyle.labelFont, newStyle.labelFont);
}

// The same rule as for objects, applied in place without messages. It covers the panel's four
// colours, its line and its border sides; the style's fifth colour, states and fonts are not used.
void ApplyPanelStyleChange(PanelAttributes* panel, WORD* borderSides, const RStyleSheet& oldStyle,
                           const RStyleSheet& newStyle) {
  const RObjectStyle& from = oldStyle.styles[RStyleSheet::kPanelAttributes];
  const RObjectStyle& to = newStyle.styles[RStyleSheet::kPanelAttributes];
  const WORD both = from.setFlags & to.setFlags;
  if (both & RObjectStyle::kColour1)
    ReplaceIfOld(&panel->fillColour, from.colours[RObjectStyle::kFill], to.colours[RObjectStyle::kFill]);
  if (both & RObjectStyle::kColour2)
    ReplaceIfOld(&panel->lineColour, from.colours[RObjectStyle::kPen], to.colours[RObjectStyle::kPen]);
  if (both & RObjectStyle::kColour3)
    ReplaceIfOld(&panel->shadowColour, from.colours[RObjectStyle::kShadow],
                 to.colours[RObjectStyle::kShadow]);
  if (both & RObjectStyle::kColour4)
    ReplaceIfOld(&panel->textColour, from.colours[RObjectStyle::kText], to.colours[RObjectStyle::kText]);
  if ((both & RObjectStyle::kBorderWidthSet) && panel->lineStyle == from.borderWidth.lineStyle &&
      panel->lineWidth == from.borderWidth.width) {
    panel->lineStyle = to.borderWidth.lineStyle;
    panel->lineWidth = to.borderWidth.width;
  }
  // The sides are swapped inside the word and its remaining bits are kept as they were.
  if (((from.setFlags ^ to.setFlags) & RObjectStyle::kBorderSet) == 0 &&
      (*borderSides & RBorder::kSideBits) == GetBorderBits(from.border))
    *borderSides = static_cast<WORD>((*borderSides & ~RBorder::kSideBits) | GetBorderBits(to.border));
}

void ApplyNamedStyleToObject(ViewObjectEntry* object, LONG styleId) {
  // The index is read as signed, so a low word of 0xFFFF counts as -1 and is refused before any
  // lookup.
  if (!object || styleId == kNoStyleId || static_cast<SHORT>(StyleIdIndex(styleId)) < 0) return;
  const RStyleSheet* newStyle = GetNamedStyle(styleId, nullptr);
  if (!newStyle) return;
  // The object's recorded style serves as the old one. Its id is only read here; recording styleId
  // on the object is not part of this function.
  const auto oldId = static_cast<LONG>(Query(object, kObjectNamedStyle));
  if (const RStyleSheet* oldStyle = oldId == kNoStyleId ? nullptr : GetNamedStyle(oldId, nullptr)) {
    ApplyStyleChangeToObject(object, *oldStyle, *newStyle);
    return;
  }
  // No old style to compare with, either because the object follows none or because its id no
  // longer finds one, so the object stands in for it.
  RStyleSheet fromObject;
  ConstructStyleSheetFromObject(object, &fromObject);
  ApplyStyleChangeToObject(object, fromObject, *newStyle);
}

void ApplyNamedStyleToPanel(LONG styleId, LONG currentStyleId, PanelAttributes* panel, WORD* borderSides) {
  if (!panel || !borderSides || styleId == kNoStyleId || static_cast<SHORT>(StyleIdIndex(styleId)) < 0)
    return;
  const RStyleSheet* newStyle = GetNamedStyle(styleId, nullptr);
  if (!newStyle) return;
  // An absent, negative or unknown current style gives null here and leads to the panel's own
  // values being used as the old style.
  const RStyleSheet* oldStyle =
      currentStyleId == kNoStyleId || static_cast<SHORT>(StyleIdIndex(currentStyleId)) < 0
          ? nullptr
          : GetNamedStyle(currentStyleId, nullptr);
  if (oldStyle) {
    ApplyPanelStyleChange(panel, borderSides, *oldStyle, *newStyle);
    return;
  }
  RStyleSheet fromPanel;
  ConstructPanelStyleSheet(*panel, *borderSides, &fromPanel);
  ApplyPanelStyleChange(panel, borderSides, fromPanel, *newStyle);
}

// Brings an object up to date after styles were edited, by walking the chain of its style in the
// edited array and applying each style's change since the earlier array. Only the index part of
// styleId is used, so both arrays must be from the set the id belongs to, with unchanged indexes.
void ReapplyStyleWithAncestors(ViewObjectEntry* object, LONG styleId, const RStyleArray& before,
                               const RStyleArray& edited) {
  if (!object || styleId == kNoStyleId) return;
  ForEachStyleInChain(edited, StyleIdIndex(styleId), [&](WORD index, const RStyleSheet& style) {
    const RStyleSheet* old = GetArrayStyle(before, index);
    // A style without a counterpart in the earlier array has no change to work out, and one with
    // an empty name is passed over; the walk goes on past both.
    if (old && GetStringText(style.name)[0]) ApplyStyleChangeToObject(object, *old, style);
    return true;
  });
}

// The style shared by the selected objects of the current page: 3 and 3 give 3, 3 and 5 give
// kNoStyleId. That value also stands for no selection and for objects that follow no style, so
// callers cannot tell these apart.
LONG GetSelectionStyleId() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount)
    return kNoStyleId;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  bool found = false;
  LONG common = kNoStyleId;
  for (WORD i = 0; page.entries && i < page.count; ++i) {
    ViewObjectEntry& entry = page.entries[i];
    // Entries without a handler cannot be sent a message and are skipped.
    if (!entry.handler || !entry.selected) continue;
    const auto id = static_cast<LONG>(Query(&entry, kObjectNamedStyle));
    // A separate found flag is needed because the first object's id may itself be kNoStyleId;
    // comparing with common alone could not tell that from nothing seen yet.
    if (found && id != common) return kNoStyleId;
    found = true;
    common = id;
  }
  return common;
}

void InstallNamedStyleArrays() {
  // Gives the style code its way to both arrays, the program's being private to this file.
  SetStyleArraySlotLookup(&Slot);
}

void FreeProgramStyleArray() {
  delete g_programStyles;
  // Cleared so that a second call does nothing and Slot leads to an empty slot, not a deleted
  // array. Style pointers taken from the program's array earlier are invalid from here on.
  g_programStyles = nullptr;
}
