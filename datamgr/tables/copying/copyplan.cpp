/*
 * Turns a field map into three lists of steps that fill a target record from a source record.
 * BuildFieldCopyPlan allocates the lists, then walks the map and sorts each pair into a value or
 * memo step, marking its target field through linkedField. A second pass gives unmarked fields
 * their defaults, so it must follow the first. PlanWriter appends the entries and keeps the counts
 * in CopyPlans, which owns the blocks until FreeFieldCopyPlan. CopyPlanLock holds them locked
 * while their entries are reached by pointer.
 */
#include "datamgr/tables/copying/copyplan.h"

#include <algorithm>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/formuladependencies.h"
#include "expr/velqexpr.h"
#include "kernel/memory.h"

namespace {

bool IsMemoType(WORD type) {
  return type == kMemoFieldType || type == kPictureFieldType;
}

// Same type, and the target holds every value of the source byte for byte.
bool CopiesUnchanged(const FieldDescriptor& source, const FieldDescriptor& target) {
  // Text may grow but not shrink, so 10 characters into 20 is a plain copy and 20 into 10 a
  // conversion. Numbers need the same length and decimals.
  if (source.type != target.type) return false;
  switch (target.type) {
    case EXPR_NUMBER:
      return source.length == target.length && source.decimals == target.decimals;
    case EXPR_TEXT:
      return target.length >= source.length;
    case EXPR_DATE:
    case EXPR_TIME:
    case EXPR_BOOLEAN:
      return true;
    default:
      return false;
  }
}

bool IsImportExportFormat(const TableDescriptor* table) {
  const DatabaseType* type = GetDatabaseType(table->typeIndex);
  return type && type->entryKind == kEntryKindFileFormat;
}

// At least one entry is allocated, so a table without fields does not ask for an empty block.
// Zeroed memory gives the length that Fill leaves unset a defined value.
HGLOBAL AllocPlan(WORD entries) {
  const DWORD size = DWORD{std::max<WORD>(entries, 1)} * sizeof(FieldMapEntry);
  return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
}

// A calculated field's or a pseudo-table field's bytes are not laid out after the previous field's.
bool MayMergeAfter(const FieldMapEntry& previous) {
  const WORD table = FieldTable(previous.sourceField);
  return table != kCalcTableId && table != kPseudoTableId;
}

// Each call for a new entry raises the count in CopyPlans, so call it once per entry. The blocks
// must be allocated before a writer is made.
class PlanWriter {
 public:
  explicit PlanWriter(CopyPlans* plans) : lock_(plans) {}

  FieldMapEntry* Value() { return lock_.value + lock_.plans->valueCount++; }
  FieldMapEntry* Memo() { return lock_.memo + lock_.plans->memoCount++; }
  FieldMapEntry* Late() { return lock_.late + lock_.plans->lateCount++; }
  FieldMapEntry* LastValue() {
    return lock_.plans->valueCount ? lock_.value + lock_.plans->valueCount - 1 : nullptr;
  }

 private:
  CopyPlanLock lock_;
};

void Fill(FieldMapEntry* e, BYTE kind, BYTE flags, FieldDescriptor* target, FieldDescriptor* source,
          DWORD sourceId) {
  e->kind = kind;
  e->flags = flags;
  e->targetOffset = target->valueOffset;
  e->sourceField = sourceId;
  e->lastSourceField = sourceId;
  e->targetField = target;
  e->sourceFieldDescriptor = source;
}

// Each field takes a flag byte and its value. Values of 8 and 4 bytes at target offsets 0 and 9
// merge into one entry: 0 + 9 reaches 9, and the length becomes 9 + 5 = 14.
void AddCopyBytes(PlanWriter& w, BYTE match, FieldDescriptor* target, FieldDescriptor* source,
                  DWORD sourceId) {
  const WORD length = static_cast<WORD>(std::min(source->valueSize, target->valueSize) + 1u);
  FieldMapEntry* last = w.LastValue();
  // Merging needs the same match flag, no gap in the target and the next source field number;
  // otherwise one block copy would move wrong bytes.
  if (last && last->kind == kPlanCopyBytes && last->flags == match && MayMergeAfter(*last) &&
      last->targetOffset + last->length == target->valueOffset && last->lastSourceField + 1 == sourceId) {
    last->length = static_cast<WORD>(last->length + source->valueSize + 1u);
    last->lastSourceField = sourceId;
    return;
  }
  FieldMapEntry* e = w.Value();
  Fill(e, kPlanCopyBytes, match, target, source, sourceId);
  e->length = length;
}

// Defaults that may read other values of the record (formulas) wait for the memo values.
bool DefaultReadsRecord(const FieldDescriptor& f) {
  return f.defaultValue && f.defaultValue->kind >= kDefaultCreationFormula &&
         f.defaultValue->kind <= kDefaultModificationFormula;
}

std::vector<WORD> DefaultOrder(DocumentData* targetDocument, const TableDescriptor* target) {
  std::vector<WORD> order;
  if (targetDocument) BuildCalculationOrder(targetDocument, target->tableId, &order);
  // Without a document, or with an order that does not cover every field, field order is used so
  // that no default is lost.
  if (order.size() != target->fieldCount) {
    order.clear();
    for (WORD n = 1; n <= target->fieldCount; ++n) order.push_back(n);
  }
  return order;
}

}  // namespace

int BuildFieldCopyPlan(const FieldMap& map, TableDescriptor* target, DocumentData* source, CopyPlans* plans,
                       DocumentData* targetDocument) {
  *plans = CopyPlans{};
  if (!target) return 0;
  // One entry more than the fields, for the start entry.
  plans->value = AllocPlan(static_cast<WORD>(target->fieldCount + 1u));
  plans->memo = AllocPlan(target->fieldCount);
  plans->late = AllocPlan(target->fieldCount);
  if (!plans->value || !plans->memo || !plans->late) {
    // Also frees the blocks that were obtained, as null handles are skipped.
    FreeFieldCopyPlan(plans);
    return 0;
  }
  const bool toFile = IsImportExportFormat(target);
  {
    // The inner scope ends the writer, and with it the locks, before the function returns.
    PlanWriter w(plans);
    w.Value()->kind = kPlanStart;
    for (WORD i = 0; i < map.count; ++i) {
      const FieldPair& m = map.entries[i];
      if (!(m.flags & kMapEntryUsed) || m.targetField == kNoField || m.sourceField == kNoField) continue;
      const WORD number = FieldNumber(m.targetField);
      FieldDescriptor* from = GetFieldDescriptor(source, m.sourceField);
      // Field numbers count from 1; pairs naming no existing field are passed over without an
      // error.
      if (number < 1 || number > target->fieldCount || !from) continue;
      FieldDescriptor* to = &target->fields[number - 1];
      // Set before a step is chosen, so a mapped field gets no default even when no step fits, as
      // with text into a picture.
      to->linkedField = 1;
      const BYTE match = (m.flags & kMapEntryMatch) ? kMapMatchField : 0;
      if (IsMemoType(to->type)) {
        if (from->type == to->type) {
          if (to->type == kMemoFieldType && toFile) {
            // A memo going to a file format needs two steps: the pointer in the record image, and
            // its release once the memo plan runs.
            Fill(w.Value(), kPlanMemoPointer, match, to, from, m.sourceField);
            Fill(w.Memo(), kPlanReleasePointer, match, to, from, m.sourceField);
          } else {
            Fill(w.Memo(), kPlanCopyMemo, match, to, from, m.sourceField);
          }
        } else if (to->type == kMemoFieldType) {
          Fill(w.Memo(), kPlanValueToMemo, match, to, from, m.sourceField);
        }
      } else if (CopiesUnchanged(*from, *to)) {
        AddCopyBytes(w, match, to, from, m.sourceField);
      } else {
        Fill(w.Value(), kPlanConvert, match, to, from, m.sourceField);
      }
    }
    for (WORD number : DefaultOrder(targetDocument, target)) {
      FieldDescriptor* f = &target->fields[number - 1];
      if (f->linkedField == 1 || !f->defaultValue) continue;
      // The memo count is final here because the map loop is done. Without memo steps there is
      // nothing to wait for, and even formula defaults go into the value plan.
      const bool late = plans->memoCount > 0 && DefaultReadsRecord(*f);
      Fill(late ? w.Late() : w.Value(), kPlanDefault, 0, f, nullptr, kNoField);
    }
  }
  return 1;
}

// All three handles must be valid blocks; the pointers hold only during this object's life.
CopyPlanLock::CopyPlanLock(CopyPlans* p)
    : plans(p),
      value(static_cast<FieldMapEntry*>(GlobalLock(p->value))),
      memo(static_cast<FieldMapEntry*>(GlobalLock(p->memo))),
      late(static_cast<FieldMapEntry*>(GlobalLock(p->late))) {}

CopyPlanLock::~CopyPlanLock() {
  GlobalUnlock(plans->value);
  GlobalUnlock(plans->memo);
  GlobalUnlock(plans->late);
}

void FreeFieldCopyPlan(CopyPlans* plans) {
  // Handles and counts are cleared as well, so a second call does nothing.
  for (HGLOBAL* block : {&plans->value, &plans->memo, &plans->late}) {
    if (*block) GlobalFree(*block);
    *block = nullptr;
  }
  plans->valueCount = plans->memoCount = plans->lateCount = 0;
}
