/*
 * Tests and copies the values that pair up in a join, working on raw record images where a field's
 * slot is a flag byte followed by its value. FindJoin supplies the sides, and index i on both
 * sides is one pair. Stored fields are read straight from the image, while calculated fields and
 * summary keys go through the installed JoinFormulaValues. CopyJoinValues takes each usable source
 * through ReadSource into a buffer, then through ConvertFieldValue into the target slot.
 */
#include "datamgr/fields/joinvalues.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldvalueconvert.h"
#include "datamgr/fields/joins.h"
#include "utils/installed.h"

namespace {

constexpr BYTE kBlank = 0x80;

bool IsFormulaField(DWORD fieldId) {
  const WORD table = FieldTable(fieldId);
  return table == kCalcTableId || table == kVariableTableId;
}

void MakeBlank(BYTE* slot, const FieldDescriptor& f) {
  std::memset(slot, 0, f.valueSize + 1u);
  slot[0] = kBlank;
}

JoinFormulaValues g_none;
Installed<JoinFormulaValues> g_formulaValues(&g_none);

// A calculated field's or summary key's value (flag byte, then value) for the image.
bool EvaluateFormulaField(const DocumentData* d, const FieldDescriptor& f, const BYTE* image,
                          std::vector<BYTE>& value) {
  value.assign(f.valueSize + 1u, 0);
  if (g_formulaValues->Evaluate(d, f, image, value.data())) return true;
  // A failed evaluation may have written part of the buffer, so it is reset to a blank that
  // callers can use without checking the result.
  std::fill(value.begin(), value.end(), 0);
  value[0] = kBlank;
  return false;
}

// The source value (flag byte, then value) of one pair into value. A calculated source's value is
// also left in its slot of the calculated fields' record, where the formulas find it.
void ReadSource(DocumentData* d, const FieldDescriptor& f, const BYTE* image, std::vector<BYTE>& value) {
  if (IsFormulaField(f.fieldId)) {
    EvaluateFormulaField(d, f, image, value);
    TableDescriptor* calc = d ? d->calcTable : nullptr;
    // The whole slot must fit: at offset 10 a value size of 4 takes 5 bytes and needs a workLength
    // of at least 15.
    if (calc && calc->workRecord && f.valueOffset + value.size() <= calc->workLength)
      std::memcpy(calc->workRecord + f.valueOffset, value.data(), value.size());
    return;
  }
  value.assign(f.valueSize + 1u, 0);
  std::memcpy(value.data(), image + f.valueOffset, value.size());
}

}  // namespace

int JoinFormulaValues::Evaluate(const DocumentData*, const FieldDescriptor& field, const BYTE*, BYTE* slot) {
  MakeBlank(slot, field);
  return 0;
}

JoinFormulaValues* SetJoinFormulaValues(JoinFormulaValues* values) {
  return g_formulaValues.Set(values);
}

int IsJoinKeyBlank(const DocumentData* d, const BYTE* image, WORD a, WORD b) {
  JoinRecord* join = nullptr;
  JoinSide* side = nullptr;
  if (!image || !FindJoin(d, a, b, &join, &side, nullptr)) return 1;
  std::vector<BYTE> value;
  for (WORD i = 0; i < join->pairCount; ++i) {
    const DWORD id = side->fieldIds[i];
    const FieldDescriptor* f = id == kNoField ? nullptr : GetFieldDescriptor(d, id);
    // Skipped pairs count as blank, so a join with no usable pair answers 1.
    if (!f) continue;
    if (IsFormulaField(id) ? EvaluateFormulaField(d, *f, image, value) : !(image[f->valueOffset] & kBlank))
      return 0;
  }
  return 1;
}

int CopyJoinValues(DocumentData* d, WORD a, BYTE* imageA, BYTE* flagsA, WORD b, const BYTE* imageB,
                   BOOL overwrite) {
  JoinRecord* join = nullptr;
  JoinSide* sideA = nullptr;
  JoinSide* sideB = nullptr;
  if (!imageA || !imageB || !FindJoin(d, a, b, &join, &sideA, &sideB)) return 0;
  std::vector<BYTE> value;
  for (WORD i = 0; i < join->pairCount; ++i) {
    const DWORD targetId = sideA->fieldIds[i];
    const DWORD sourceId = sideB->fieldIds[i];
    if (targetId == kNoField || sourceId == kNoField || IsFormulaField(targetId)) continue;
    FieldDescriptor* target = GetFieldDescriptor(d, targetId);
    const FieldDescriptor* source = GetFieldDescriptor(d, sourceId);
    if (!target || !source) continue;
    BYTE* slot = imageA + target->valueOffset;
    // Taken before the conversion overwrites the slot.
    const bool wasBlank = (slot[0] & kBlank) != 0;
    if (!overwrite && !wasBlank && !(source->marks & kMarkValueChanged)) continue;
    ReadSource(d, *source, imageB, value);
    const bool filled = ConvertFieldValue(*source, value.data(), *target, slot);
    // A target that was blank and stays blank has not changed, so it gets no mark. The mark is the
    // one tested on sources above, so a later call with this table as b carries the value onward.
    if (!overwrite && (filled || !wasBlank)) {
      target->marks |= kMarkValueChanged;
      if (flagsA) *flagsA |= kJoinTargetChanged;
    }
  }
  return 1;
}
