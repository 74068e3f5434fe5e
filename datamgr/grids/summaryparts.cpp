// Summary parts and the total of crosstabs and charts.
#include "datamgr/grids/summaryparts.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/grids/summaryparts_ids.h"
#include "heap.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

// Summary kinds a part takes when none is given.
constexpr SHORT kKindCount = 1;
constexpr SHORT kKindSum = 2;

}  // namespace

RSummaryPart* ConstructSummaryPart(const TableColumn* templatePart, WORD styleFlags, SHORT kind) {
  auto* part = new RSummaryPart;
  if (!part) return nullptr;
  if (templatePart) {
    part->flags = templatePart->flags;
    part->value = templatePart->value;
    part->size = templatePart->size;
    part->fieldId = templatePart->fieldId;
    part->SetText(templatePart->title);
    if (templatePart->secondText) {
      const size_t n = std::strlen(templatePart->secondText) + 1;
      // If this allocation fails, the part is still made, only without its second text.
      if (auto* copy = static_cast<LPSTR>(MemAllocPtr(MemDefaultPool(), n, MEM_FIXED))) {
        std::memcpy(copy, templatePart->secondText, n);
        part->SetSecondText(copy);
      }
    }
  }
  // The bits are added to the template's flags, so kSummaryPartOfField may come from either of
  // them.
  part->flags |= styleFlags & kItemSummaryMask;
  if (!(part->flags & kSummaryPartOfField)) return part;

  DocumentData* d = GetCurrentDocumentData();
  part->summarisedField =
      templatePart ? const_cast<TableColumn*>(templatePart)->GetSummaryCalcField(-1) : kNoFieldId;
  // A negative kind means none was given.
  if (kind >= 0) {
    part->summaryKind = kind;
  } else {
    const bool number =
        part->summarisedField != kNoFieldId && GetFieldType(d, part->summarisedField) == EXPR_NUMBER;
    part->summaryKind = number ? kKindSum : kKindCount;
  }
  // The kind indexes kindFields below, so one without a slot there must stop here.
  if (part->summarisedField == kNoFieldId || part->summaryKind >= kSummarySlots) return part;
  FormulaRecord* formula = CompileSummaryOfField(d, part->summaryKind, part->summarisedField);
  if (!formula) return part;
  char name[kFieldNameRoom];
  DWORD id = 0;
  if (MakeAutoCalcName(d, kAutoCalcGeneric, kNoFieldId, name)) id = AddAutoCalcField(d, name, formula, TRUE);
  if (!id) {
    // The formula passes to the new field only when one is made; otherwise it is still owned here
    // and has to be freed.
    FreeSubmem(formula);
    return part;
  }
  part->SetShownField(id);
  part->kindFields[part->summaryKind] = id;
  return part;
}

RSummaryPart* MakeTotalSummaryPart(SHORT kind, const RTextStyle* style) {
  TableColumn column;
  column.fieldId = kNoFieldId;
  column.size = kTotalPartWidth;
  RSummaryPart* part = ConstructSummaryPart(&column, kSummaryPartTotal, kind);
  if (!part) return nullptr;
  // ConstructSummaryPart returns before its kind step for a part without kSummaryPartOfField, so
  // the kind is set here in any case.
  part->summaryKind = kind;
  char title[32] = "";
  LoadStringChecked(IDS_SUMMARY_TOTAL, title, sizeof title);
  part->SetText(title);
  if (style) {
    // The total's bit is set on a clone, which leaves the caller's style unchanged. The part's
    // former style is deleted only once the clone exists, and the part then holds the clone in its
    // place.
    RTextStyle* copy = style->Clone();
    if (!copy) {
      delete part;
      return nullptr;
    }
    copy->attributes.font.flags |= kTotalStyleBit;
    delete part->styles[0];
    part->styles[0] = copy;
  }
  return part;
}
