// Grid items' sizes and styles. Sizes along an axis are 32-bit while they are summed and scaled;
// an item keeps its own size in its stored 16-bit word.
#include "winmgr/grids/griditems.h"

#include <algorithm>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/records/summarysortkeys.h"
#include "datamgr/records/summaryvalues.h"
#include "datamgr/records/viewstate.h"
#include "winmgr/grids/axisiterator.h"
#include "winmgr/grids/gridcells.h"
#include "winmgr/grids/panescrolling.h"
#include "winmgr/grids/windowobjects.h"
#include "winmgr/objects/fieldobject.h"
#include "winmgr/objects/objectkinds.h"
#include "winmgr/objects/objecttable.h"
#include "winmgr/objects/textobject.h"

namespace {

// Callers of FormatFieldSummaryLabel must pass a buffer of at least this many bytes, since the
// function is given no length.
constexpr WORD kSummaryTextRoom = 256;
// The part kind that lays an item out over the whole pane (a chart's): its extent is never measured.
constexpr WORD kChartPartKind = 1;

// Clamps to the stored word instead of letting it wrap: -5 becomes 0 and 70000 becomes 65535.
WORD OwnSizeOf(LONG size) {
  if (size < 0) return 0;
  return size > 0xFFFF ? WORD{0xFFFF} : static_cast<WORD>(size);
}

// Items point to their part as const; the setters need it writable to enter named formats.
DocPartBase* PartOf(const ValueItem& item) {
  return const_cast<DocPartBase*>(item.gridPart);
}

// The search uses the item's FormatName() as it is at the moment, which is why ForEachCell
// composes a cell before asking for its entry.
GridFormatEntry* NamedEntry(const ValueItem& item, const DocPartBase* part) {
  return part != nullptr ? part->formats.Find(item.FormatName()) : nullptr;
}

bool IsPlainItem(const ValueItem& item) {
  return (item.flags & (kItemTotals | kItemSummary)) == 0;
}

bool IsTotalsOnly(const ValueItem& item) {
  return (item.flags & kItemTotals) != 0 && (item.flags & kItemSummary) == 0;
}

// Capped at the number of slots, so loops over the levels can't index past layout.entries.
WORD LevelsOf(const CompositeAxisPart& axis) {
  return axis.levelCount < RPartLayout::kSlots ? axis.levelCount : WORD{RPartLayout::kSlots};
}

// Null for a level out of range or an empty slot; ForEachItem takes that as a part without items.
RTablePart* LevelPartOf(CompositeAxisPart* axis, WORD level) {
  return level < LevelsOf(*axis) ? axis->layout.entries[level].part : nullptr;
}

template <class Visit>
void ForEachItem(RTablePart* part, Visit visit) {
  if (part == nullptr) return;
  // GetNext moves the position on before the visit runs.
  for (POSITION at = part->items.GetHeadPosition(); at != nullptr;)
    visit(static_cast<ValueItem*>(part->items.GetNext(at)));
}

// A grid shown in design with field names in place of data: items name their fields, one cell each.
bool ShowsFieldNames() {
  const ViewState* state = GetCurrentViewState();
  return state != nullptr && (state->modeWord & kViewModeGrid) != 0 &&
         (state->displayFlags & kViewNoDataInDesign) != 0;
}

DWORD CellCount(const ValueItem& item) {
  if (ShowsFieldNames()) return 1;
  const DWORD cells = item.Span();
  // A span of 0 still counts as one cell, so each item is visited and adds its size at least once.
  return cells != 0 ? cells : 1;
}

// Each cell of the item in turn, composed, with its named format entry (null none) and its size.
template <class Visit>
void ForEachCell(ValueItem* item, const RTablePart* part, Visit visit) {
  // With no part set, ComposeItemText stops after the plain text and looks up neither style nor
  // extent. The item is left this way, with gridPart null and the last cell's text, so a caller
  // that needs the part must read it beforehand.
  item->gridPart = nullptr;
  const DWORD cells = CellCount(*item);
  for (DWORD k = 0; k < cells; ++k) {
    // Cells past 32767 are asked for as 32767. A plain cast could turn negative, and a negative
    // cell means the field's name.
    ComposeItemText(item, static_cast<SHORT>(k < 0x7FFF ? k : 0x7FFF));
    GridFormatEntry* entry = NamedEntry(*item, part);
    // A named entry's size goes before the item's own, unless the entry holds the mark for no
    // size.
    const LONG size =
        entry != nullptr && entry->Size() != kNoFormatEntrySize ? entry->Size() : LONG{item->Size()};
    visit(entry, size);
  }
}

LONG LevelTotal(CompositeAxisPart* axis, WORD level) {
  LONG total = 0;
  RTablePart* part = LevelPartOf(axis, level);
  ForEachItem(part, [&](ValueItem* item) {
    ForEachCell(item, part, [&](GridFormatEntry*, LONG size) { total += size; });
  });
  return total;
}

DWORD AxisItemCount(CompositeAxisPart* axis) {
  DWORD count = 0;
  for (WORD level = 0; level < LevelsOf(*axis); ++level)
    if (RTablePart* part = LevelPartOf(axis, level)) count += part->ItemCount();
  return count;
}

// Once the entries hold no size, ForEachCell falls back to the items' own sizes. The old entry
// sizes aren't kept anywhere here.
void SetAsideEntrySizes(CompositeAxisPart* axis) {
  for (WORD level = 0; level < LevelsOf(*axis); ++level) {
    RTablePart* part = LevelPartOf(axis, level);
    ForEachItem(part, [&](ValueItem* item) {
      ForEachCell(item, part, [](GridFormatEntry* entry, LONG) {
        if (entry != nullptr) entry->SetSize(kNoFormatEntrySize);
      });
    });
  }
}

// Whether the position stands on an item of the part: its own part's, or one of a nested axis's
// levels.
bool StandsIn(const VPos* at, const DocPartBase* part) {
  if (at == nullptr) return false;
  if (at->table == part) return true;
  const auto* nested = dynamic_cast<const CompositeAxisPosition*>(at);
  if (nested == nullptr) return false;
  for (const CompositeAxisPosition::Entry& entry : nested->entries)
    if (entry.position != nullptr && entry.position->table == part) return true;
  return false;
}

LPCSTR FieldNameOf(DWORD fieldId, FieldInfo* info) {
  // A missing or unknown field gives an empty string rather than null.
  if (fieldId == kNoFieldId || GetFieldInfo(fieldId, info) == 0) return "";
  return info->name;
}

// The label of the field's value for the cell: its group's value list entry, empty when no group of
// the view groups by the field.
void FormatFieldSummaryLabel(LPSTR out, DWORD fieldId, DWORD cell, WORD label) {
  // Set first, so that a view without summaries, or a field that no group uses, leaves an empty
  // string.
  out[0] = '\0';
  const ViewSummaries* summaries = GetViewSummaries();
  for (const SummaryGroup* g = summaries != nullptr ? summaries->groups : nullptr; g != nullptr;
       g = g->next) {
    const SummarySortKey* key = GetSummarySortKey(g->keyIndex);
    const GroupKeyBlock* keys = key != nullptr ? key->groupKeys : nullptr;
    for (WORD column = 0; keys != nullptr && column < keys->fieldCount; ++column) {
      // The first group and column with this field decide; the return below ends both loops.
      if (keys->fieldIds[column] != fieldId) continue;
      FormatSummaryValue(out, kSummaryTextRoom, g, column, cell, label);
      return;
    }
  }
}

}  // namespace

BOOL IsTotalsItemShown(const CompositeAxisPart& axis) {
  return axis.showsTotals && HasTotalsItem(axis) ? TRUE : FALSE;
}

void SetItemWidth(ValueItem* item, LONG width, CompositeAxisPart* axis) {
  DocPartBase* part = PartOf(*item);
  GridFormatEntry* entry = nullptr;
  // Only parts on axis levels 0 and 1 keep the width under the item's format name. On other
  // levels, or without an entry, it goes into the item's own word and is clamped there.
  if (part != nullptr && part->axisLevel < 2) entry = part->formats.Enter(item->FormatName());
  if (entry != nullptr)
    entry->SetSize(width);
  else
    item->SetSize(OwnSizeOf(width));
  // GetItemExtent answers from this cache first and would otherwise go on giving the old width.
  item->cachedExtent = -1;
  // The axis is evened out from this item's level. The pass may clear item->gridPart, so the part
  // was read at the top.
  if (part != nullptr && axis != nullptr) DistributeItemSizes(part->axisLevel, FALSE, axis);
}

const RTextStyle* GetItemCellStyle(const ValueItem& item) {
  const GridFormatEntry* entry = NamedEntry(item, item.gridPart);
  // An entry without a style, or with one that isn't an RTextStyle, falls through to the item's
  // own style, which may be null.
  if (const auto* style = entry != nullptr ? dynamic_cast<const RTextStyle*>(entry->Style()) : nullptr)
    return style;
  return item.OwnTextStyle();
}

BOOL SetItemCellStyle(ValueItem* item, RTextStyle* style) {
  DocPartBase* part = PartOf(*item);
  GridFormatEntry* entry = part != nullptr ? part->formats.Enter(item->FormatName()) : nullptr;
  // Without a part or an entry nothing is stored, and FALSE tells the caller so.
  if (entry == nullptr) return FALSE;
  entry->SetStyle(style);
  return TRUE;
}

// The sources are tried in order: the cached extent, a positive named size, then the space the
// pane really shows if the part's items stand at its visible ends, and last the item's own size.
LONG GetItemExtent(const ValueItem& item, const GridPane* pane) {
  if (item.cachedExtent != -1) return std::min(item.cachedExtent, kMaxFormatEntrySize);
  const GridFormatEntry* entry = NamedEntry(item, item.gridPart);
  if (entry != nullptr && entry->Size() > 0) return entry->Size();
  const DocPartBase* part = item.gridPart;
  const LONG own = std::min<LONG>(item.Size(), kMaxFormatEntrySize);
  if (pane == nullptr || part == nullptr || part->Kind() == kChartPartKind) return own;
  // Pixels become twips here: at 15 twips per pixel, 400 pixels make 6000.
  const LONG measured = static_cast<LONG>(PaneVisibleExtent(*pane)) * GetTwipsPerPixel();
  const bool atFirst = StandsIn(pane->firstVisible, part);
  const bool atLast = StandsIn(pane->lastVisible, part);
  LONG answer = -1;
  // A part at both visible ends fills the whole pane; at one end only, it is asked for its share
  // measured from that end. An answer below 0 means no share was found.
  if (atFirst && atLast)
    answer = measured;
  else if (atFirst || atLast)
    answer = part->ExtentShareFromEnd(measured, atLast ? TRUE : FALSE);
  if (answer < 0) answer = own;
  // The result never exceeds the pane: an item of 9000 in a pane of 6000 gives 6000.
  return std::min({answer, kMaxFormatEntrySize, measured});
}

// Sets the text for one cell and answers 1 for a plain item, 0 for a totals or summary item. A
// negative cell asks for the field's name. The cached style and extent are cleared first, so
// nothing from the previous cell survives an early return.
int ComposeItemText(ValueItem* item, SHORT cell) {
  item->cachedStyle = nullptr;
  item->cachedExtent = -1;
  FieldInfo info{};
  if (!IsPlainItem(*item)) {
    if ((item->flags & kItemSummary) != 0 && cell < 0)
      item->composedText = FieldNameOf(item->Field(-1), &info);
    else
      item->composedText.clear();
    return 0;
  }
  if (cell < 0 || ShowsFieldNames()) {
    item->composedText = FieldNameOf(item->Field(-1), &info);
    return 1;
  }
  char text[kSummaryTextRoom];
  FormatFieldSummaryLabel(text, item->Field(-1), static_cast<DWORD>(cell), 0);
  item->composedText = text;
  const DocPartBase* part = item->gridPart;
  if (part == nullptr || (part->partFlags & kPartSummary) == 0) return 1;
  const RTextStyle* own = item->OwnTextStyle();
  // The part's second style stands in for an item without its own, so cachedStyle isn't null when
  // the display format is read from it below.
  item->cachedStyle = own != nullptr ? own : &part->styles[1];
  if (const GridFormatEntry* entry = NamedEntry(*item, part);
      entry != nullptr && entry->Size() != kNoFormatEntrySize)
    item->cachedExtent = std::min(entry->Size(), kMaxFormatEntrySize);
  // The named entry was looked up with the plain value as text; only then does a nonzero display
  // format replace it with the formatted label.
  if (const WORD label = StyleDisplayFormat(*item->cachedStyle); label != 0) {
    FormatFieldSummaryLabel(text, item->Field(-1), static_cast<DWORD>(cell), label);
    item->composedText = text;
  }
  return 1;
}

int RescaleLevel(WORD level, LONG size, CompositeAxisPart* axis) {
  // The total is taken once, before any size changes, so that each item is scaled by the same
  // ratio. It is also the divisor below, so 0 has to leave here.
  const LONG total = LevelTotal(axis, level);
  // A level of nothing but empty items has no proportions to keep: its sizes stay.
  if (total == size || total == 0) return 0;
  RTablePart* part = LevelPartOf(axis, level);
  const auto scaled = [&](LONG value) {
    // The product needs 64 bits: 100000 times 50000 is 5000000000. Division drops fractions, so
    // items of 100 and 200 scaled to 400 become 133 and 266, which add up to 399.
    return static_cast<LONG>(static_cast<long long>(size) * value / total);
  };
  ForEachItem(part, [&](ValueItem* item) {
    item->SetSize(OwnSizeOf(scaled(item->Size())));
    ForEachCell(item, part, [&](GridFormatEntry* entry, LONG) {
      if (entry != nullptr && entry->size != kNoFormatEntrySize) entry->SetSize(scaled(entry->Size()));
    });
  });
  return 1;
}

// Makes neighbouring levels agree: a level's total goes up into the plain items of the next one,
// then each plain item's size goes back down onto the level below. For the whole axis, items only
// grow on the way up and the passes repeat; otherwise one pass starts just below startLevel.
void DistributeItemSizes(WORD startLevel, BOOL wholeAxis, CompositeAxisPart* axis) {
  if (axis == nullptr || LevelsOf(*axis) == 0) return;
  const WORD levels = LevelsOf(*axis);
  const WORD f = startLevel > 0 ? static_cast<WORD>(startLevel - 1) : WORD{0};
  const BOOL hasTotals = HasTotalsItem(*axis);
  const BOOL showsTotals = IsTotalsItemShown(*axis);
  // Sizes that keep changing (rounding against the totals) stop after as many rounds as there are
  // items: each round settles at least one of them.
  const DWORD rounds = AxisItemCount(axis) + 1;
  for (DWORD round = 0; round < rounds; ++round) {
    bool changed = false;
    // Repeated each round, so that the totals are taken from the items' own sizes alone.
    if (wholeAxis) SetAsideEntrySizes(axis);
    LONG totals = 0;
    for (WORD i = wholeAxis ? WORD{0} : f; i + 1 < levels; ++i) {
      const LONG sum = LevelTotal(axis, i);
      if (i == 0 && hasTotals) totals = sum;
      ForEachItem(LevelPartOf(axis, static_cast<WORD>(i + 1)), [&](ValueItem* item) {
        if (IsPlainItem(*item)) {
          // In a partial pass the item simply takes the total, even a smaller one. With the whole
          // axis, a total of 300 lifts an item of 250 to 300 but leaves one of 400, to which the
          // way down then stretches the lower level.
          if (!wholeAxis) {
            item->SetSize(OwnSizeOf(sum));
          } else if (sum > item->Size()) {
            item->SetSize(OwnSizeOf(sum));
            changed = true;
          }
        } else if (wholeAxis && showsTotals && IsTotalsOnly(*item) && item->Size() != OwnSizeOf(totals)) {
          item->SetSize(OwnSizeOf(totals));
          changed = true;
        }
      });
    }
    // Runs from the outer level inward, so each level has its new sizes before it is imposed on
    // the one below. Stopping at 1 also keeps the unsigned counter from wrapping.
    for (WORD n = wholeAxis ? static_cast<WORD>(levels - 1) : f; n >= 1; --n) {
      ForEachItem(LevelPartOf(axis, n), [&](ValueItem* item) {
        if (IsPlainItem(*item)) changed = RescaleLevel(static_cast<WORD>(n - 1), item->Size(), axis) != 0;
      });
    }
    if (!wholeAxis || !changed) return;
  }
}

namespace {

// A picture field object's flag word.
constexpr WORD kPictureFieldItemFlags = 0x54;
constexpr WORD kFieldTypePicture = 6;

// There is just this one object, so a pointer from MakeItemViewObject holds only until the next
// call.
ViewObjectEntry g_itemObject{};
bool g_itemObjectMade = false;

}  // namespace

ViewObjectEntry* MakeItemViewObject(const ValueItem& item, BOOL heading, LONG height,
                                    const RTextStyle& axisHeadingStyle, const RTextStyle& axisCellStyle) {
  // The previous object is destroyed before any check, so a call that returns null ends the
  // earlier pointer as well.
  if (g_itemObjectMade) {
    SendObjectMessage(&g_itemObject, kObjectDestroy, 0, 0);
    g_itemObjectMade = false;
  }
  ViewRecord* view = CurrentViewRecord();
  const DWORD field = item.Field(-1);
  // A heading can be made without a field, a cell can't.
  if (view == nullptr || (!heading && field == kNoFieldId)) return nullptr;
  const RTextStyle* own = heading ? item.HeadingTextStyle() : GetItemCellStyle(item);
  const RTextStyle& style = own != nullptr ? *own : (heading ? axisHeadingStyle : axisCellStyle);
  // The item's twips become sixteenths of a twip: 1440 gives 23040. The height is used as passed,
  // so it must already be in those units.
  LongRect rect{0, 0, static_cast<LONG>(item.Size()) * 16, height};
  WORD kind = kObjectKindText;
  WORD flagWord = 0;
  if (!heading) {
    FieldInfo info{};
    const bool picture = GetFieldInfo(field, &info) != 0 && info.type == kFieldTypePicture;
    kind = picture ? kObjectKindPictureField : kObjectKindField;
    flagWord = picture ? kPictureFieldItemFlags : WORD{0};
  }
  InitViewObject(&g_itemObject);
  SetObjectHandler(kind, &g_itemObject);
  // The style stands in for the view's defaults while the object takes them.
  const DrawAttributes defaults = view->defaults;
  view->defaults = style.attributes;
  LRESULT made = 0;
  if (heading) {
    TextObjectCreation creation{rect, item.Text() != nullptr ? item.Text() : ""};
    made = SendObjectMessage(&g_itemObject, kObjectCreate, kTextCreateWithText,
                             reinterpret_cast<LPARAM>(&creation));
  } else {
    // Labels start from the view's saved defaults, not from the item's style now standing in
    // view->defaults.
    DrawAttributes labels = defaults;
    labels.font = view->labelFont;
    FieldObjectCreation creation{field, 0, &rect, flagWord, labels, kNoNamedStyle, nullptr};
    made = SendObjectMessage(&g_itemObject, kObjectCreate, 0, reinterpret_cast<LPARAM>(&creation));
  }
  view->defaults = defaults;
  if (made == 0) return nullptr;
  g_itemObject.kind = kind;
  // Set only after a successful creation, so a failed object is never sent kObjectDestroy.
  g_itemObjectMade = true;
  return &g_itemObject;
}
