/*
 * Boils the tracked selection down to one shared block of values, each paired with a record of
 * where the objects agree. TakeSelectionSnapshot resets the block, lists the objects and sends
 * each one query messages, whose answers the gatherers fold in. The first object sets the values;
 * later ones only narrow the agreement, widen the bounds or mark a difference. The gatherers
 * therefore depend on the first flag being true for exactly the first object of a run.
 */
#include "resource/styles/selectionsnapshot.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/selectionbits.h"
#include "resource/styles/propselection.h"

namespace {

// A group answers for the bits its members share: the label bits and the borders.
constexpr WORD kGroupLabelMask = 224;
constexpr WORD kGroupBorderMask = 31;
// The value types of the formula library that name a field type bit; above it, none.
constexpr SHORT kHighestTypedValue = 6;
// An object's field, none.
constexpr DWORD kNoField = 0xAAAAAAAA;

bool IsGroup(ViewObjectEntry* object) {
  return SendObjectMessage(object, kObjectGetKind, 0, 0) == kObjectKindGroup;
}

// Page number and index both count from 1, so 0 fails the range tests before it can address an
// array. An entry without a handler counts as no object and gives null too.
ViewObjectEntry* EntryAt(WORD index) {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  ViewObjectTable& page = view->pages[view->currentPage - 1];
  if (index < 1 || index > page.count || !page.entries) return nullptr;
  ViewObjectEntry* entry = &page.entries[index - 1];
  return entry->handler ? entry : nullptr;
}

bool Collect(ViewObjectEntry* object, void* context) {
  static_cast<std::vector<ViewObjectEntry*>*>(context)->push_back(object);
  return true;
}

// The value stays the first object's, and nothing turns the agreement back on within a run: 5, 7,
// 5 leaves value 5 with agreement 0.
template <typename T>
void Agree(T* value, T* agreement, T given, bool first) {
  if (first) {
    *value = given;
    *agreement = static_cast<T>(1);
  } else if (*value != given) {
    *agreement = 0;
  }
}

// Bits of a word: the first sets the value and the mask of what applies, each further one clears
// the mask where it differs or does not apply.
template <typename T>
void AgreeBits(T* value, T* mask, T given, T applies, bool first) {
  // Further words are compared with the first, which stays as the value. With value 6 and mask
  // 0xFFFF, a given 3 that applies to 0xFF differs in bits 0 and 2, so the mask becomes 0x00FA.
  if (first) {
    *value = given;
    *mask = applies;
  } else {
    *mask = static_cast<T>(*mask & ~(*value ^ given) & applies);
  }
}

// The first rectangle is copied, not joined, because the zeroed bounds could otherwise pull left
// and top to 0. Then (10, 10, 50, 40) and (30, 5, 80, 20) give (10, 5, 80, 40).
void GatherBounds(SelectionSnapshot* s, ViewObjectEntry* object, bool first) {
  LongRect r{};
  SendObjectMessage(object, kObjectBounds, 0, reinterpret_cast<LPARAM>(&r));
  if (first) {
    s->bounds = r;
    return;
  }
  if (r.left < s->bounds.left) s->bounds.left = r.left;
  if (r.top < s->bounds.top) s->bounds.top = r.top;
  if (r.right > s->bounds.right) s->bounds.right = r.right;
  if (r.bottom > s->bounds.bottom) s->bounds.bottom = r.bottom;
}

// One group limits the masks for the whole selection, whatever its place in the order: the label
// mask is cut to at most 224 and the border mask to at most 31.
void GatherBorderAndLabel(SelectionSnapshot* s, ViewObjectEntry* object, bool first) {
  const bool group = IsGroup(object);
  const auto label = static_cast<WORD>(SendObjectMessage(object, kObjectLabelPosition, kObjectQueryFlag, 0));
  const auto borders = static_cast<WORD>(SendObjectMessage(object, kObjectBorders, kObjectQueryFlag, 0));
  AgreeBits<WORD>(&s->labelFlags, &s->labelMask, label, group ? kGroupLabelMask : WORD{0xFFFF}, first);
  AgreeBits<WORD>(&s->borders, &s->borderMask, borders, group ? kGroupBorderMask : WORD{0xFFFF}, first);
}

// Only the first object counts. The format number is stored before the field tests, so it is kept
// even when the object has no field and fieldTypes stays 0.
void GatherFormat(SelectionSnapshot* s, ViewObjectEntry* object, bool first) {
  if (!first) return;
  s->formatNumber = static_cast<WORD>(SendObjectMessage(object, kObjectDisplayFormat, 0, 0));
  const auto field = static_cast<DWORD>(SendObjectMessage(object, kObjectAttachedField, kObjectQueryFlag, 0));
  const ViewRecord* view = CurrentViewRecord();
  if (field == kNoField || field == 0 || !view) return;
  const SHORT type = GetFieldType(view->document, field);
  // Type 3 gives the bit 8; a negative type or one above 6 gives 0, which also keeps the shift in
  // range.
  s->fieldTypes = type >= 0 && type <= kHighestTypedValue ? static_cast<WORD>(1u << type) : WORD{0};
}

}  // namespace

SelectionSnapshot& CurrentSelectionSnapshot() {
  static SelectionSnapshot snapshot;
  return snapshot;
}

std::vector<ViewObjectEntry*> TrackedSelectedObjects() {
  std::vector<ViewObjectEntry*> objects;
  const PropPanelSelection& tracked = TrackedPropSelection();
  switch (tracked.kind) {
    case kPropSelSeveral:
      ForEachSelectedObject(SelectionChainHead(), Collect, &objects);
      break;
    case kPropSelObject:
    case kPropSelGroup:
    case kPropSelText:
      // An index that no longer fits the page gives null and leaves the list empty. The pointer
      // leads into the page's entry table, so it holds only as long as that table stays in place.
      if (ViewObjectEntry* entry = EntryAt(tracked.index)) objects.push_back(entry);
      break;
    default:
      break;
  }
  return objects;
}

void GatherObjectFlags(SelectionSnapshot* snapshot, ViewObjectEntry* object, bool first) {
  const auto word = static_cast<WORD>(SendObjectMessage(object, kObjectFlagWord, kObjectQueryFlag, 0));
  const auto extended = static_cast<DWORD>(SendObjectMessage(object, kObjectFlagLong, kObjectQueryFlag, 0));
  AgreeBits<WORD>(&snapshot->objectFlags, &snapshot->objectFlagMask, word, 0xFFFF, first);
  AgreeBits<DWORD>(&snapshot->extendedFlags, &snapshot->extendedMask, extended, 0xFFFFFFFF, first);
}

// Each agreement member is a yes-or-no flag in the type of its value, except font.flags, which is
// a mask. Where objects differ the first one's value stays, unlike in GatherFont.
void GatherDrawAttributes(DrawAttributes* values, DrawAttributes* agreement, const DrawAttributes& given,
                          bool first) {
  Agree(&values->lineColour, &agreement->lineColour, given.lineColour, first);
  Agree(&values->fillColour, &agreement->fillColour, given.fillColour, first);
  Agree(&values->textColour, &agreement->textColour, given.textColour, first);
  Agree(&values->shadowColour, &agreement->shadowColour, given.shadowColour, first);
  Agree(&values->lineWidth, &agreement->lineWidth, given.lineWidth, first);
  Agree(&values->lineStyle, &agreement->lineStyle, given.lineStyle, first);
  Agree(&values->font.size, &agreement->font.size, given.font.size, first);
  Agree(&values->font.face, &agreement->font.face, given.font.face, first);
  AgreeBits<WORD>(&values->font.flags, &agreement->font.flags, given.font.flags, 0xFFFF, first);
}

void GatherLabelBoxFlags(SelectionSnapshot* snapshot, ViewObjectEntry* object, bool first) {
  const auto bits = static_cast<DWORD>(SendObjectMessage(object, kObjectLabelOutside, kObjectQueryFlag, 0));
  AgreeBits<DWORD>(&snapshot->labelBoxFlags, &snapshot->labelBoxMask, bits, 0xFFFFFFFF, first);
}

void GatherFont(FontSpec* values, FontSpec* agreement, const FontSpec& given, bool first) {
  if (first) {
    *values = given;
    *agreement = FontSpec{1, 1, 0xFFFF};
    return;
  }
  // The mark for a difference replaces the value itself, so sizes 10, 12, 10 end as 0xFFFFFFFF:
  // the third is compared with the mark, and the agreement stays 0.
  if (values->size != given.size) {
    values->size = 0xFFFFFFFF;
    agreement->size = 0;
  }
  if (values->face != given.face) {
    values->face = 0xFFFF;
    agreement->face = 0;
  }
  agreement->flags = static_cast<WORD>(agreement->flags & ~(values->flags ^ given.flags));
}

void TakeSelectionSnapshot() {
  SelectionSnapshot& s = CurrentSelectionSnapshot();
  // Without this reset an empty selection would keep the previous values, since the loop then adds
  // nothing.
  s = SelectionSnapshot{};
  const std::vector<ViewObjectEntry*> objects = TrackedSelectedObjects();
  bool first = true;
  for (ViewObjectEntry* object : objects) {
    GatherBounds(&s, object, first);
    GatherBorderAndLabel(&s, object, first);
    GatherObjectFlags(&s, object, first);
    GatherLabelBoxFlags(&s, object, first);
    DrawAttributes given{};
    SendObjectMessage(object, kObjectAttributes, kObjectQueryFlag, reinterpret_cast<LPARAM>(&given));
    GatherDrawAttributes(&s.attributes, &s.agreement, given, first);
    DrawAttributes label{};
    SendObjectMessage(object, kObjectLabelAttributes, kObjectQueryFlag, reinterpret_cast<LPARAM>(&label));
    GatherDrawAttributes(&s.labelAttributes, &s.labelAgreement, label, first);
    // Starts from the drawing attributes' font, which stays in force if the object leaves the
    // message unanswered.
    FontSpec font = given.font;
    SendObjectMessage(object, kObjectFonts, kObjectQueryFlag, reinterpret_cast<LPARAM>(&font));
    GatherFont(&s.font, &s.fontAgreement, font, first);
    const auto style = static_cast<LONG>(SendObjectMessage(object, kObjectNamedStyle, kObjectQueryFlag, 0));
    if (first)
      s.namedStyle = style;
    else if (s.namedStyle != style)
      s.namedStyle = -1;
    GatherFormat(&s, object, first);
    first = false;
    ++s.count;
  }
}
