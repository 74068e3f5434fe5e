// The operations through which the grid code sizes, walks, edits and checks any axis part without
// knowing its kind. The part's own position is shared state: what answers it moves it, so a caller
// that needs two places at once clones one.
#include "classlib/except.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/documents/dataset.h"
#include "datamgr/grids/gridparts.h"
#include "datamgr/grids/gridparts_ids.h"
#include "utils/message.h"

namespace {

PartMeasures g_defaultMeasures;
// Never null: SetPartMeasures puts the default back when given null, so GetPartMeasures can
// dereference it unchecked.
PartMeasures* g_measures = &g_defaultMeasures;

// Both are pixels and are multiplied by PixelTwips at use: at 15 twips to the pixel they come to
// 330 and 90 twips.
constexpr DWORD kHeaderPixels = 22;
constexpr DWORD kTitleMarginPixels = 6;

ValueItem* AsItem(CObject* object) {
  return static_cast<ValueItem*>(object);
}

bool AtEnd(const PartPosition& at) {
  return at.node == nullptr || (at.flags & PartPosition::kPastEnd) != 0;
}

// The part's own position on the node the list makes; null (nothing taken) without memory.
template <class Link>
const PartPosition* PlaceOnNewNode(PartPosition* position, Link link) {
  try {
    // When the list throws, the assignment never happens, so the part's position stays on its
    // former node and the item still belongs to the caller.
    position->node = link();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  return position;
}

template <class Part>
DocPartBase* NewEmptyPart() {
  try {
    return new Part;
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
}

// Calls `each` with a place and the item on it for every item of the part: a record axis has the
// one row item that stands for all its rows.
template <class Each>
void ForEachAxisItem(const DocPartBase& part, Each each) {
  if (const auto* rows = dynamic_cast<const RowPart*>(&part)) {
    const PartPosition place(&part);
    each(place, const_cast<RowItem*>(&rows->rowItem));
    return;
  }
  const PartPosition* first = part.WalkFromFirst();
  if (first == nullptr) return;
  // The walk runs on a copy, because the callback may call methods that move the part's own
  // position.
  PartPosition walk(*first);
  for (;;) {
    // Taken before NextItem, which answers the item and steps past it; the callback needs the
    // place the item stands on.
    const PartPosition place(walk);
    ValueItem* item = part.NextItem(walk);
    if (item == nullptr) break;
    each(place, item);
  }
}

}  // namespace

PartMeasures* SetPartMeasures(PartMeasures* measures) {
  // The default is reported as null, so a caller can pass the answer straight back later to
  // restore what was set before.
  PartMeasures* previous = g_measures == &g_defaultMeasures ? nullptr : g_measures;
  g_measures = measures != nullptr ? measures : &g_defaultMeasures;
  return previous;
}

PartMeasures& GetPartMeasures() {
  return *g_measures;
}

PartPosition* DocPartBase::SeekIndex(DWORD index) const {
  // This is the part's own position, which the loop moves. It stops at the first place whose index
  // reaches the one asked for, or at the end when there is none.
  PartPosition* at = WalkFromFirst();
  while (at != nullptr && !AtEnd(*at) && at->Index() < index) NextItem(*at);
  return at;
}

DWORD DocPartBase::HeaderSize() const {
  return kHeaderPixels * static_cast<DWORD>(GetPartMeasures().PixelTwips());
}

// A size below zero empties the item and passes the rest on to those before it. With sizes 400,
// 100 and 300 and -250 for the third, the third becomes 0, the second takes 100 of the shortfall
// and becomes 0, and the first keeps 400. With -50 the second would end at 50.
void DocPartBase::SetItemSize(PartPosition& at, LONG size) {
  ValueItem* item = ItemAt(at);
  if (item == nullptr) return;
  item->SetSize(static_cast<WORD>(size < 0 ? 0 : size));
  SetExplicitSizeMark(item);
  if (size < 0 && !at.AtFirst()) {
    // The shortfall is taken from the items before, nearest first, each one emptied as the size
    // passes it; the first item keeps its size whatever is left.
    ValueItem* last = item;
    // Steps off the item itself, whose size is already set.
    PreviousItem(at);
    while (!at.AtFirst() && size < 0) {
      ValueItem* before = PreviousItem(at);
      if (before == nullptr) break;
      size += before->Size();
      before->SetSize(static_cast<WORD>(size < 0 ? 0 : size));
      SetExplicitSizeMark(before);
      last->SetSize(0);
      last = before;
    }
    if (size < 0) last->SetSize(0);
  }
  if (size < 0) size = 0;
  // The selection holds general positions; one that is not a PartPosition reads as no selection,
  // and nothing more is sized.
  const auto* first = dynamic_cast<const PartPosition*>(selection.first);
  const auto* end = dynamic_cast<const PartPosition*>(selection.second);
  if (first == nullptr) return;
  // The end is recognised by its item, not by comparing positions. A selection without a second
  // place covers just its first item, so the loop below then stops after one round.
  const ValueItem* lastSelected = end != nullptr ? ItemAt(*end) : nullptr;
  PartPosition walk(*first);
  while (ValueItem* selected = NextItem(walk)) {
    selected->SetSize(static_cast<WORD>(size));
    SetExplicitSizeMark(selected);
    if (selected == lastSelected || lastSelected == nullptr) break;
  }
}

// Each item becomes as high as the tallest text style among the cells where it crosses the other
// axis. The lookup axis is left as it is.
void DocPartBase::FitItemsToFonts(const PartCellTable& cells) {
  if (cells.LookupAxis() == this) return;
  const DocPartBase* other = cells.OtherAxis(*this);
  // The body style stands in for every cell without a style of its own; measured once.
  LONG bodyHeight = -1;
  ForEachAxisItem(*this, [&](const PartPosition& mine, ValueItem* item) {
    // A size set through SetItemSize carries this mark and is not overridden by the fonts.
    if (HasExplicitSizeMark(*item) != 0) return;
    DWORD tallest = 0;
    bool measured = false;
    auto measure = [&](const RTextStyle* style) {
      DWORD height = 0;
      if (style != nullptr) {
        height = TextStyleHeight(*style);
      } else {
        // A negative height means not measured yet.
        if (bodyHeight < 0) bodyHeight = static_cast<LONG>(TextStyleHeight(styles[1]));
        height = static_cast<DWORD>(bodyHeight);
      }
      if (!measured || height > tallest) tallest = height;
      measured = true;
    };
    if (other != nullptr) {
      ForEachAxisItem(*other, [&](const PartPosition& across, const ValueItem* otherItem) {
        BOOL isDefault = FALSE;
        const RTextStyle* style = cells.CellStyle(mine, across, &isDefault);
        // For a cell with only the default style, the crossing item's own style goes first, then
        // this item's. If neither has one, the null makes measure fall back to the body style.
        if (isDefault)
          style = otherItem->OwnTextStyle() != nullptr ? otherItem->OwnTextStyle() : item->OwnTextStyle();
        measure(style);
      });
    }
    // Without another axis, or with an empty one, there is no cell to measure and the size stays.
    if (!measured) return;
    // Sizes are 16 bits wide: an uncapped 70000 would wrap round to 4464.
    item->SetSize(static_cast<WORD>(tallest > 0xFFFF ? 0xFFFF : tallest));
  });
}

// With a place, tells whether its index lies within the selection, both ends included. With null,
// tells whether the selection runs from the first place of the part to the last.
BOOL DocPartBase::IsInSelection(const VPos* at) const {
  const VPos* first = selection.first;
  const VPos* last = selection.second;
  if (first == nullptr) return FALSE;
  if (last == nullptr) last = first;
  if (at != nullptr) return first->Index() <= at->Index() && at->Index() <= last->Index() ? TRUE : FALSE;
  const PartPosition* head = WalkFromFirst();
  // The start has to be compared before WalkFromLast is called, since that moves the shared
  // position head points to.
  if (head == nullptr || !first->SamePlace(*head)) return FALSE;
  const PartPosition* tail = WalkFromLast();
  return tail != nullptr && last->SamePlace(*tail) ? TRUE : FALSE;
}

// --- Parts with a list of items ------------------------------------------------------------------------

const PartPosition* RTablePart::InsertItemAfter(const PartPosition& at, ValueItem* item) {
  return PlaceOnNewNode(
      &position, [&] { return at.node != nullptr ? items.InsertAfter(at.node, item) : items.AddHead(item); });
}

const PartPosition* RTablePart::InsertItemBefore(const PartPosition& at, ValueItem* item) {
  return PlaceOnNewNode(&position, [&] {
    return at.node != nullptr ? items.InsertBefore(at.node, item) : items.AddTail(item);
  });
}

void RTablePart::SetItemAt(const PartPosition& at, ValueItem* item) {
  // The item that stood here is not deleted, and neither is the one RemoveItemAt takes out; the
  // caller has to see to them.
  if (at.node != nullptr) items.SetAt(at.node, item);
}

void RTablePart::RemoveItemAt(const PartPosition& at) {
  if (at.node == nullptr) return;
  // The part's own position must not keep naming a node that is about to go.
  if (position.node == at.node) position.node = nullptr;
  items.RemoveAt(at.node);
}

const PartPosition* RTablePart::FindItem(const ValueItem* item, const PartPosition* start) const {
  const POSITION after = start != nullptr ? start->node : nullptr;
  // The search compares pointers and begins after the start node, or at the head without one. An
  // item not found still gets an answer: a position whose node is null.
  position.node = items.Find(const_cast<ValueItem*>(item), after);
  return &position;
}

RFieldIDArray* RTablePart::CollectSelectedFieldIds(RFieldIDArray* ids) const {
  const auto* first = dynamic_cast<const PartPosition*>(selection.first);
  if (first == nullptr) return ids;
  const auto* last = dynamic_cast<const PartPosition*>(selection.second);
  // Remembers whether the array was made here. On failure such an array is freed and null
  // answered, while a caller's array is handed back with the ids added so far.
  RFieldIDArray* made = nullptr;
  try {
    if (ids == nullptr) ids = made = new RFieldIDArray;
    const ValueItem* lastItem = last != nullptr ? ItemAt(*last) : nullptr;
    PartPosition walk(*first);
    while (const ValueItem* item = NextItem(walk)) {
      ids->Add(item->Field(-1));
      if (lastItem == nullptr || item == lastItem) break;
    }
  } catch (CException* e) {
    e->Delete();
    delete made;
    return made != nullptr ? nullptr : ids;
  }
  return ids;
}

DocPartBase* RTablePart::CreateEmptyPart() const {
  return NewEmptyPart<RTablePart>();
}

void RTablePart::AutoSizeItems(BOOL vertical) {
  PartMeasures& measures = GetPartMeasures();
  const auto across = static_cast<WORD>(DefaultSize());
  const auto margin = static_cast<DWORD>(kTitleMarginPixels * static_cast<DWORD>(measures.PixelTwips()));
  for (POSITION at = items.GetHeadPosition(); at != nullptr;) {
    ValueItem* item = AsItem(items.GetNext(at));
    const LPCSTR title = item->Text();
    const auto fitted =
        static_cast<WORD>(measures.TextWidth(styles[0], title != nullptr ? title : "") + margin);
    item->SetSize(vertical ? fitted : across);
    item->word = vertical ? across : fitted;
    // Clearing the marks ends any size set by hand.
    item->flags &= static_cast<WORD>(~(kItemSized | kItemExplicitSize));
  }
}

void RTablePart::DeleteAllItems() {
  // The position moves on before the item is deleted. Until RemoveAll the list holds dangling
  // pointers, so nothing may read it in between.
  for (POSITION at = items.GetHeadPosition(); at != nullptr;) delete AsItem(items.GetNext(at));
  RemoveAll();
}

// --- Record rows and nested axes -------------------------------------------------------------------------

void RowPart::SetItemSize(PartPosition&, LONG size) {
  const LONG pixel = GetPartMeasures().PixelTwips();
  // The one row item stands for all rows, so the place is ignored and every row changes. A row
  // never gets smaller than one pixel, negative sizes included.
  rowItem.SetSize(static_cast<WORD>(size < pixel ? pixel : size));
  SetExplicitSizeMark(&rowItem);
}

DocPartBase* CompositeAxisPart::LevelPart(WORD level) {
  // Levels count from 0 here, and the second test keeps a levelCount beyond the slots from reading
  // past the array.
  return level < levelCount && level < RPartLayout::kSlots ? layout.entries[level].part : nullptr;
}

DocPartBase* CompositeAxisPart::CreateEmptyPart() const {
  return NewEmptyPart<CompositeAxisPart>();
}

BOOL CompositeAxisPart::ValidatePart(BOOL report) const {
  const DocumentData* document = GetCurrentDocumentData();
  for (WORD i = 0; i < levelCount && i < RPartLayout::kSlots; ++i) {
    const RTablePart* level = layout.entries[i].part;
    if (level == nullptr) continue;
    for (POSITION at = level->items.GetHeadPosition(); at != nullptr;) {
      const DWORD id = AsItem(level->items.GetNext(at))->Field(-1);
      const FieldDescriptor* field =
          id == 0 || id == kNoFieldId || document == nullptr ? nullptr : GetFieldDescriptor(document, id);
      // An item with no field, or any item when there is no current document, fails just like a
      // picture or memo field. The first failure ends the check, so the message shows at most
      // once.
      if (field == nullptr || field->type == kValuePicture || field->type == kValueMemo) {
        if (report) ShowMessage(IDS_INVALID_CROSSTAB_GROUPING, kMessageOk | kMessageIconHand);
        return FALSE;
      }
    }
  }
  return TRUE;
}
