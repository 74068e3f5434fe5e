// The copy plan of a field map: how each record of one table is turned into a record of another.
// The value plan builds the target record image, the memo plan writes memo and picture values once
// the record exists, and the late plan applies defaults that depend on those memo values before the
// record is rewritten.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// One pair of the caller's field map.
struct FieldPair {
  BYTE flags;  // kMapEntryUsed; kMapEntryMatch is carried into the plan as kMapMatchField
  BYTE unused;
  DWORD sourceField;
  DWORD targetField;  // kNoField: no target
};
inline constexpr BYTE kMapEntryUsed = 0x01;
inline constexpr BYTE kMapEntryMatch = 0x02;

struct FieldMap {
  WORD count;
  const FieldPair* entries;
};

// Kinds of plan entries.
inline constexpr BYTE kPlanStart = 0;           // first entry of the value plan: a new record is cleared
inline constexpr BYTE kPlanCopyBytes = 1;       // flag byte and value, same type
inline constexpr BYTE kPlanConvert = 2;         // the value converted to the target's type
inline constexpr BYTE kPlanDefault = 3;         // the target field's default value
inline constexpr BYTE kPlanMemoPointer = 5;     // a memo handed to an import/export file as a pointer
inline constexpr BYTE kPlanCopyMemo = 6;        // a memo or picture value of the same type
inline constexpr BYTE kPlanValueToMemo = 7;     // a non-memo value written as a memo's text
inline constexpr BYTE kPlanReleasePointer = 8;  // the memo-plan side of kPlanMemoPointer
// A match field: finds the existing target record, and is not written into it.
inline constexpr BYTE kMapMatchField = 0x80;

// One entry of a plan: how one target field (or a run of adjacent ones, kind 1) is filled.
struct FieldMapEntry {
  BYTE kind;
  BYTE flags;         // kMapMatchField
  WORD targetOffset;  // the target field's valueOffset (its flag byte in the record image)
  WORD length;        // bytes to copy (kind 1)
  DWORD sourceField;
  DWORD lastSourceField;  // of a merged kind 1 entry: the last source field merged into it
  FieldDescriptor* targetField;
  FieldDescriptor* sourceFieldDescriptor;
};

// The three plans, each a moveable global block of entries.
struct CopyPlans {
  HGLOBAL value;
  HGLOBAL memo;
  HGLOBAL late;
  WORD valueCount;
  WORD memoCount;
  WORD lateCount;
};

// Builds the plans for the target table; the mapped target fields get linkedField 1 (the caller
// clears the marks first). Defaults follow the target document's calculation order (field order
// without it). 1, or 0 when memory runs out (nothing left allocated).
int BuildFieldCopyPlan(const FieldMap& map, TableDescriptor* target, DocumentData* source, CopyPlans* plans,
                       DocumentData* targetDocument = nullptr);
void FreeFieldCopyPlan(CopyPlans* plans);

// The three plans locked while in scope.
class CopyPlanLock {
 public:
  explicit CopyPlanLock(CopyPlans* plans);
  ~CopyPlanLock();
  CopyPlanLock(const CopyPlanLock&) = delete;
  CopyPlanLock& operator=(const CopyPlanLock&) = delete;

  CopyPlans* const plans;
  FieldMapEntry* const value;
  FieldMapEntry* const memo;
  FieldMapEntry* const late;
};
