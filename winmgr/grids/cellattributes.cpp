// Gathering walks the selected items of an axis (its selection's first to last item, in order);
// record axes hold no styles of their own and are skipped. Changing makes an item's style from its
// part's when it has none, so a change never reaches the styles other items share.
#include "winmgr/grids/cellattributes.h"

#include "classlib/except.h"
#include "datamgr/documents/dataset.h"
#include "winmgr/grids/grid.h"
#include "winmgr/grids/gridcells.h"

namespace {

constexpr WORD kMostFieldType = 6;
constexpr WORD kBorderSideBits = 0x000F;

struct Merge {
  RTextStyle result{false};
  bool first = true;
  bool formatMixed = false;
  WORD types = 0;
};

template <class T>
void Keep(T* kept, T value) {
  if (*kept != value) *kept = 0;
}

void MergeStyle(const RTextStyle& style, Merge* merge) {
  if (merge->first) {
    merge->result.CopyFrom(style);
    merge->first = false;
    return;
  }
  DrawAttributes& a = merge->result.attributes;
  const DrawAttributes& b = style.attributes;
  Keep(&a.lineColour, b.lineColour);
  Keep(&a.fillColour, b.fillColour);
  Keep(&a.textColour, b.textColour);
  Keep(&a.shadowColour, b.shadowColour);
  Keep(&a.lineWidth, b.lineWidth);
  Keep(&a.lineStyle, b.lineStyle);
  Keep(&a.font.size, b.font.size);
  Keep(&a.font.face, b.font.face);
  Keep(&a.font.flags, b.font.flags);
  Keep(&merge->result.first, style.first);
  if (StyleDisplayFormat(merge->result) != StyleDisplayFormat(style)) merge->formatMixed = true;
}

void CollectType(const ValueItem& item, Merge* merge) {
  const DocumentData* document = GetCurrentDocumentData();
  const DWORD fieldId = item.Field(-1);
  if (document == nullptr || fieldId == kNoFieldId || fieldId == 0) return;
  if (const FieldDescriptor* field = GetFieldDescriptor(document, fieldId)) {
    if (field->type <= kMostFieldType) merge->types = static_cast<WORD>(merge->types | (1u << field->type));
  }
}

// The cells of the data part's selected block: along each axis that holds styles, the items from the
// block's edge on that axis to its other edge, each cell taking its item's body style or else the
// axis's. A record axis's rows hold no styles: a worksheet's cells are its selected columns'.
template <class Visit>
void ForEachCellItem(DocPartBase* axis, const VPos* from, const VPos* to, Visit visit) {
  const auto* first = dynamic_cast<const PartPosition*>(from);
  if (axis == nullptr || first == nullptr || axis->Kind() == RowPart::kTag) return;
  const auto* last = dynamic_cast<const PartPosition*>(to);
  const ValueItem* lastItem = last != nullptr ? axis->ItemAt(*last) : nullptr;
  PartPosition at(*first);
  while (ValueItem* item = axis->NextItem(at)) {
    visit(item);
    if (lastItem == nullptr || item == lastItem) break;
  }
}

// Calls visit for each selected item of the axis, first to last.
template <class Visit>
void ForEachSelected(DocPartBase* axis, Visit visit) {
  if (axis == nullptr) return;
  const ItemPair& selected = GetAxisSelection(*axis);
  ForEachCellItem(axis, selected.first, selected.second, visit);
}

void GatherAxis(DocPartBase* axis, bool headings, Merge* merge) {
  ForEachSelected(axis, [&](ValueItem* item) {
    const RTextStyle* own = item->styles[headings ? kItemHeadingStyle : kItemCellStyle];
    MergeStyle(own != nullptr ? *own : axis->styles[headings ? 0 : 1], merge);
    CollectType(*item, merge);
  });
}

void GatherCells(const Grid& grid, Merge* merge) {
  const ItemRange& block = grid.dataPart->selection;
  const VPos* edges[2][2] = {{block.left, block.right}, {block.top, block.bottom}};
  for (int a = 0; a < 2; ++a) {
    DocPartBase* axis = grid.axisParts[a];
    ForEachCellItem(axis, edges[a][0], edges[a][1], [&](ValueItem* item) {
      const RTextStyle* own = item->OwnTextStyle();
      MergeStyle(own != nullptr ? *own : axis->styles[1], merge);
      CollectType(*item, merge);
    });
  }
}

DWORD StoredColour(DWORD colour) {
  return LOWORD(colour) == 0 && (HIWORD(colour) & kNoColourHighWord) == kNoColourHighWord ? kNoCellColour
                                                                                          : colour;
}

RTextStyle* StyleToChange(RTextStyle** held, const RTextStyle& from) {
  if (*held == nullptr) {
    try {
      *held = from.Clone();
    } catch (CException* e) {
      e->Delete();
      return nullptr;
    }
  }
  return *held;
}

}  // namespace

void ApplyStyleChange(const CellAttributeChange& change, RTextStyle* style) {
  DrawAttributes& a = style->attributes;
  if ((change.flags & kCellChangeFont) != 0) {
    a.font.face = change.font.face;
    a.font.size = change.font.size;
    const WORD keep =
        static_cast<WORD>(change.withAlignment ? ~(kCellChangeEffectBits | kCellChangeAlignmentBits | 1)
                                               : ~(kCellChangeEffectBits | 1));
    const WORD take = static_cast<WORD>(~keep);
    a.font.flags = static_cast<WORD>((a.font.flags & keep) | (change.font.flags & take));
    if (change.withAlignment) style->first = static_cast<WORD>(style->first | kStyleOwnAlignment);
  }
  if ((change.flags & kCellChangeTextColour) != 0) a.textColour = change.textColour;
  if ((change.flags & kCellChangeFillAndLine) != 0) {
    a.fillColour = StoredColour(change.fillColour);
    a.lineColour = StoredColour(change.lineColour);
  }
  if ((change.flags & kCellChangeFurtherColour) != 0) a.shadowColour = StoredColour(change.furtherColour);
  if ((change.flags & kCellChangeFormat) != 0) style->last = change.displayFormat;
}

SelectionAttributes GetSelectionAttributes(const Grid* grid) {
  SelectionAttributes answer{};
  if (grid->axisParts[0] == nullptr || grid->axisParts[1] == nullptr || grid->dataPart == nullptr)
    return answer;
  const bool first = GetAxisSelection(*grid->axisParts[0]).first != nullptr;
  const bool second = GetAxisSelection(*grid->axisParts[1]).first != nullptr;
  const bool cells = grid->dataPart->selection.left != nullptr;
  if (!first && !second && !cells) return answer;
  Merge headings;
  Merge bodies;
  for (DocPartBase* axis : grid->axisParts) {
    GatherAxis(axis, true, &headings);
    GatherAxis(axis, false, &bodies);
  }
  // With one axis selected the selection is that axis's; otherwise the selected cells count too.
  if (cells && first == second) GatherCells(*grid, &bodies);
  if (headings.first) headings.result.CopyFrom(grid->headingStyle);
  if (bodies.first) bodies.result.CopyFrom(grid->cellStyle);
  answer.fonts[0] = headings.result.attributes.font;
  answer.fonts[1] = bodies.result.attributes.font;
  answer.attributes = (cells || bodies.types != 0) ? bodies.result.attributes : headings.result.attributes;
  answer.borderSides = static_cast<WORD>(headings.result.first & kBorderSideBits);
  answer.displayFormat = bodies.formatMixed ? 0 : StyleDisplayFormat(bodies.result);
  answer.fieldTypes = static_cast<WORD>(bodies.types | headings.types);
  answer.gathered = TRUE;
  return answer;
}

void ApplySelectionAttributes(const CellAttributeChange& change, Grid* grid) {
  for (DocPartBase* axis : grid->axisParts) {
    if (axis == nullptr) continue;
    ForEachSelected(axis, [&](ValueItem* item) {
      if ((change.flags & kCellChangeHeadings) != 0) {
        if (RTextStyle* style = StyleToChange(&item->styles[kItemHeadingStyle], axis->styles[0]))
          ApplyStyleChange(change, style);
      }
      if ((change.flags & kCellChangeCells) != 0) {
        if (RTextStyle* style = StyleToChange(&item->styles[kItemCellStyle], axis->styles[1]))
          ApplyStyleChange(change, style);
      }
    });
  }
}
