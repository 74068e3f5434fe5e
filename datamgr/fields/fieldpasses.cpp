/*
 * Carries the ids stored in defaults, validations, variables and joins through a renumbering. The
 * remap pass rewrites ids by the shared reference pass, whose other document supplies the new
 * table ids, so that state must be set up first. The prune pass then drops defaults and
 * validations that no longer hold and marks the fields that validations and joins use. Formulas
 * embedded in these records are remapped in place.
 */
#include "datamgr/fields/fieldpasses.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/exprlistprune.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/joins.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/validationcheck.h"
#include "utils/submem.h"

namespace {

void DropValidation(FieldDescriptor* f) {
  FreeSubmem(f->validation);
  // Cleared along with the block, because later code tests this pointer to see whether a
  // validation exists.
  f->validation = nullptr;
}

void RemapValidation(DocumentData* d, FieldDescriptor* f, WORD pass) {
  auto* v = static_cast<ValidationHead*>(f->validation);
  if (!v) return;
  if (pass == kPassRemap && v->existingField) {
    const DWORD now = ResolveSourceField(v->existingField);
    // Zero is how a validation says it has no lookup field, so a lost field is stored as 0 and not
    // as kNoField.
    v->existingField = now == kNoField ? 0 : now;
  }
  FormulaRecordHead* formula = ValidationFormula(f);
  // A missing formula counts as usable; the formula test below therefore matters only when there
  // is one.
  const WORD usable = RemapHeldFormula(formula);
  if (pass != kPassPrune) return;
  // The pass drops an option that no longer holds, without a message.
  FieldDescriptor* lookup = v->existingField ? GetFieldDescriptor(d, v->existingField) : nullptr;
  // Read before the check, because the field's validation is tested again after it and v is not
  // used from there on.
  const bool unique = v->unique != 0;
  if ((formula && !usable) || (v->existingField && !lookup) || CheckValidationOption(f, v) != 0) {
    DropValidation(f);
    return;
  }
  if (!f->validation) return;
  if (unique) f->marks |= kMarkUnique;
  if (lookup) lookup->marks |= kMarkLookupField;
}

// Each alias group takes the new id of its first table; a table left alone leaves its group and
// loses the ":alias" part of its name.
void RenumberAliasGroups(DocumentData* d) {
  const DocumentData* other = GetReferencePass().other;
  BYTE renamed[256] = {};
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    const BYTE group = AliasGroup(t);
    if (!group) continue;
    // The first table met in a group fixes the new id for all of it. If tables 2 and 5 share a
    // group and the other document gives table 2 the id 3, both end in group 3.
    if (!renamed[group]) {
      const TableDescriptor* o = other && i < other->tableCount ? &other->tables[i] : nullptr;
      const WORD id = o && o->tableId && o->tableId != kNoTableAlt ? o->tableId : static_cast<WORD>(i + 1);
      // The group has only the high byte of the flags, so an id above 255 cannot be stored and the
      // old group stays.
      renamed[group] = static_cast<BYTE>(id <= 0xFF ? id : group);
    }
    t.tableFlags = static_cast<WORD>((t.tableFlags & 0x00FF) | (renamed[group] << 8));
  }
  WORD members[256] = {};
  // Counted after the renumbering, so that it goes by the new groups. Slot 0 gathers the tables
  // without a group and is not used.
  for (WORD i = 0; i < d->tableCount; ++i) ++members[AliasGroup(d->tables[i])];
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    if (!AliasGroup(t) || members[AliasGroup(t)] != 1) continue;
    t.tableFlags &= 0x00FF;
    // "Orders:2" becomes "Orders".
    if (char* colon = std::strchr(t.name, ':')) *colon = 0;
  }
}

}  // namespace

WORD RemapHeldFormula(FormulaRecordHead* f) {
  if (!f || f->codeLength == 0) return 1;
  const WORD usable = RemapFormulaReferences(FormulaCodeOf(f), 1);
  // Follows the remap, since the record's type depends on the fields it now refers to.
  RetypeFormulaRecord(f);
  return usable;
}

DWORD FollowFieldThroughPass(DWORD id) {
  // The table is tested first: when it has no place in the pass, its fields have none either.
  if (id == kNoField || MapTableThroughPass(FieldTable(id)) == kNoTableAlt) return kNoField;
  return ResolveSourceField(id);
}

WORD MapTableThroughPass(WORD id) {
  const DocumentData* other = GetReferencePass().other;
  // Without another document there is no mapping, and the id passes unchanged.
  if (!other || id == kNoTableAlt) return id;
  const bool known = id == kCalcTableId || id == kVariableTableId || id == kPseudoTableId ||
                     (id >= 1 && id <= other->tableCount);
  const TableDescriptor* t = known ? GetTableDescriptor(other, id) : nullptr;
  // A table id of 0 in the other document means the table has no counterpart. The summary keys'
  // table keeps its own word, whatever id its descriptor holds.
  return t && t->tableId ? (id == kVariableTableId ? id : t->tableId) : kNoTableAlt;
}

FormulaRecordHead* DefaultFormula(const FieldDescriptor* f) {
  const DefaultValueHead* v = f->defaultValue;
  if (!v || (v->kind != kDefaultCreationFormula && v->kind != kDefaultModificationFormula) ||
      v->length < kFormulaHeadSize)
    return nullptr;
  // The formula lies directly behind the head in the same block, so it must not be freed by
  // itself; the length test ensures a formula head fits there.
  return reinterpret_cast<FormulaRecordHead*>(const_cast<DefaultValueHead*>(v) + 1);
}

FormulaRecordHead* ValidationFormula(const FieldDescriptor* f) {
  auto* v = static_cast<ValidationHead*>(f->validation);
  if (!v || !v->formulaOffset) return nullptr;
  // The offset counts bytes from the start of the validation block, which owns the formula; 0
  // means none.
  return reinterpret_cast<FormulaRecordHead*>(reinterpret_cast<BYTE*>(v) + v->formulaOffset);
}

void RemapTableFieldPass(DocumentData* d, WORD pass) {
  if (pass == kPassRemap) RenumberAliasGroups(d);
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    for (WORD n = 0; n < t.fieldCount && t.fields; ++n) {
      FieldDescriptor* f = &t.fields[n];
      if (FormulaRecordHead* formula = DefaultFormula(f)) {
        // An unusable formula is dropped only in the prune pass; the remap pass leaves it in
        // place.
        if (!RemapHeldFormula(formula) && pass == kPassPrune) {
          FreeSubmem(f->defaultValue);
          f->defaultValue = nullptr;
        }
      }
      RemapValidation(d, f, pass);
    }
    if (pass == kPassPrune && !t.workRecord && t.fieldCount) ReportCallerError("RemapTableFieldPass", i + 1u);
  }
}

void RemapVariablePass(DocumentData* d, WORD pass) {
  if (pass != kPassRemap || !d->variables) return;
  for (WORD i = 0; i < d->variables->count; ++i) {
    VariableEntry& e = d->variables->entries[i];
    if (e.fieldId == kNoField) continue;
    // An entry names a calculated field by its number under table 32765.
    DWORD id = e.fieldId;
    // The word is swapped for the lookup and swapped back for storing: number 4 is looked up as
    // calculated field 4, and if that is now 2 the entry holds number 2 under kVariableTableId.
    if (FieldTable(id) == kVariableTableId) id = MakeFieldId(kCalcTableId, FieldNumber(id));
    const DWORD now = ResolveSourceField(id);
    const WORD table = FieldTable(now);
    // An entry whose field is gone, or now lies in another table, stays with kNoField, so the
    // count and the other positions do not change.
    e.fieldId = now != kNoField && (table == kCalcTableId || table == kVariableTableId)
                    ? MakeFieldId(kVariableTableId, FieldNumber(now))
                    : kNoField;
  }
}

SHORT MarkJoinFormulaFields(BYTE* reference, ExprContext context) {
  auto* c = reinterpret_cast<JoinFormulaMarks*>(context);
  const DWORD id = ReadReferenceId(reference);
  FieldDescriptor* f = GetFieldDescriptor(c->document, id);
  if (!f) return 0;
  f->marks |= kMarkJoinField;
  const WORD table = FieldTable(id);
  if (table != kCalcTableId && table != kVariableTableId) return 0;
  // A circular chain of formulas ends at the number of calculated fields and keys.
  const TableDescriptor* calc = c->document->calcTable;
  // With three calculated fields a chain without a circle cannot go deeper than three, so stopping
  // past that count loses no field.
  if (!f->formula || !f->formula->codeLength || !calc || c->depth > calc->fieldCount) return 0;
  // Each level gets its own context, so references side by side in one formula start from the same
  // depth.
  JoinFormulaMarks inner{c->document, static_cast<WORD>(c->depth + 1)};
  EXPRFINDFLD(FormulaCodeOf(f->formula), &MarkJoinFormulaFields, reinterpret_cast<ExprContext>(&inner));
  return 0;
}

void RemapJoinPass(DocumentData* d, WORD pass) {
  for (JoinRecord* j = d->joins; j; j = j->next) {
    for (JoinSide& side : j->sides) {
      if (pass == kPassRemap) side.tableId = MapTableThroughPass(side.tableId);
      for (WORD k = 0; k < j->pairCount && side.fieldIds; ++k) {
        DWORD& id = side.fieldIds[k];
        if (pass == kPassRemap) {
          if (id != kNoField) id = ResolveSourceField(id);
          // The remap pass only rewrites ids; marking waits for the other pass, when they name
          // fields of this document.
          continue;
        }
        FieldDescriptor* f = GetFieldDescriptor(d, id);
        if (!f) continue;
        f->marks |= kMarkJoinField;
        // Set only when the join has a single pair, so the field alone makes up its side.
        if (j->pairCount == 1) f->options |= kOptionSingleFieldJoin;
        const WORD table = FieldTable(id);
        if ((table == kCalcTableId || table == kVariableTableId) && f->formula) {
          // Remapped before the walk, so that the marks land on the fields the formula now names.
          RemapHeldFormula(f->formula);
          JoinFormulaMarks marks{d, 0};
          EXPRFINDFLD(FormulaCodeOf(f->formula), &MarkJoinFormulaFields,
                      reinterpret_cast<ExprContext>(&marks));
        }
      }
      auto* keys = static_cast<ExprList*>(side.keyList);
      if (keys) {
        // The list pointer is passed by address and may come back changed, so it is stored again.
        // This runs in both passes.
        PruneExpressionList(&keys, 0);
        side.keyList = keys;
      }
    }
  }
}
