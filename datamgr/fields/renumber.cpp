#include "datamgr/fields/renumber.h"

#include <cstring>
#include <initializer_list>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docblocks.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/fields/fieldpasses.h"
#include "datamgr/fields/findpasses.h"
#include "datamgr/fields/formuladependencies.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/macropasses.h"
#include "datamgr/fields/referencepass.h"
#include "datamgr/fields/renumbertables.h"
#include "datamgr/fields/viewlayoutpasses.h"
#include "utils/submem.h"

namespace {

ActiveViewStatePass g_activeViewPass = nullptr;

void RunActiveViewPass(WORD pass) {
  if (g_activeViewPass) g_activeViewPass(pass);
}

BYTE* CodeOf(FormulaRecordHead* f) {
  return reinterpret_cast<BYTE*>(f) + kFormulaHeadSize;
}

void FreeSummaryChain(FieldDescriptor* f) {
  for (void* block = f->blockChain; block;) {
    void* next = static_cast<SummaryDefinition*>(block)->next;
    FreeSubmem(block);
    block = next;
  }
  f->blockChain = nullptr;
}

void ClearScratchWords(TableDescriptor* t) {
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n) t->fields[n].working[0] = 0;
}

void RemapCalculatedFields(DocumentData* d) {
  TableDescriptor* t = d->calcTable;
  ClearScratchWords(t);
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n) {
    FieldDescriptor* f = &t->fields[n];
    if (f->formula && f->formula->codeLength) RemapFormulaReferences(CodeOf(f->formula), 1);
    auto* summary = static_cast<SummaryDefinition*>(f->blockChain);
    if (summary && summary->viewNumber == 0) {
      summary->second = MapTableThroughPass(summary->second);
      if (summary->second == kNoTableAlt) FreeSummaryChain(f);
    }
  }
}

// A formula stored without the case header its code now begins with (an older document's) is
// compiled again from its text; the new record keeps the old one's table and flags words. The old
// record stays when its text does not compile again.
void CompileAgain(DocumentData* d, FieldDescriptor* f) {
  LPSTR text = GetFormulaText(f->formula, d, 0, kDocumentReferences);
  if (!text || text == kFormulaTextNoMemory) return;
  FormulaRecordHead* fresh = nullptr;
  const int status = CompileFormula(text, d, 0, kDocumentReferences, &fresh);
  FreeFormulaText(text);
  if (status != 0 || !fresh) return;
  fresh->table = f->formula->table;
  fresh->flags = f->formula->flags;
  FreeSubmem(f->formula);
  f->formula = fresh;
}

// Each formula's references checked, its result worked out again and its case rule re-applied.
void RetypeCalculatedFields(DocumentData* d) {
  TableDescriptor* t = d->calcTable;
  ReferenceContext c = MakeReferenceContext(d);
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n) {
    FieldDescriptor* f = &t->fields[n];
    if (!f->formula || !f->formula->codeLength) continue;
    RemapFormulaReferences(CodeOf(f->formula), 1);
    RetypeFormulaRecord(f->formula);
    if (EXPRISCASESENS(CodeOf(f->formula)) < 0) CompileAgain(d, f);
    BYTE* code = CodeOf(f->formula);
    if (EXPRISCASESENS(code) >= 0)
      EXPRSETCASE(code, &IsFieldCaseSensitive, reinterpret_cast<ExprContext>(&c));
  }
}

// The value fields of pseudo-table 32766 take the sizes of their types again; a type that holds no
// value of its own loses its value record.
void RetypeValueFields(DocumentData* d) {
  TableDescriptor* t = d->pseudoTable;
  for (WORD n = 0; t->fields && n < t->fieldCount; ++n) {
    FieldDescriptor& f = t->fields[n];
    switch (f.type) {
      case 0:
        f.length = 0;
        f.decimals = 0xFFFF;
        f.valueSize = 8;
        break;
      case 1:
        f.length = 254;
        f.valueSize = 255;
        break;
      case 2:
      case 3:
        f.valueSize = 4;
        break;
      case 5:
        f.valueSize = 2;
        break;
      default:
        FreeSubmem(f.initialValue);
        f.initialValue = nullptr;
        break;
    }
  }
  BuildCalculationOrder(d, kPseudoTableId, nullptr);
}

void RunRemapPass(DocumentData* d) {
  DocumentParts& parts = GetDocumentParts();
  RemapVariablePass(d, kPassRemap);
  parts.RemapViewFieldIds(d, kPassRemap);
  RemapViewLayouts(d);
  ClearScratchWords(d->pseudoTable);
  RemapCalculatedFields(d);
  RemapTableFieldPass(d, kPassRemap);
  RemapStoredFindFields(d);
  RemapMacroStepFields(d, kPassRemap);
  RemapJoinPass(d, kPassRemap);
  RunActiveViewPass(kPassRemap);
}

int RunPrunePass(DocumentData* d) {
  DocumentParts& parts = GetDocumentParts();
  for (WORD i = 0; i < d->tableCount; ++i) d->tables[i].partnerTable = 0;
  d->calcTable->partnerTable = 0;
  BuildCalculationOrder(d, kCalcTableId, nullptr);
  RetypeValueFields(d);
  RetypeCalculatedFields(d);
  RemapTableFieldPass(d, kPassPrune);
  const int status = parts.RemapViewFieldIds(d, kPassPrune);
  PruneStoredFindFields(d);
  RemapMacroStepFields(d, kPassPrune);
  RemapJoinPass(d, kPassPrune);
  RunActiveViewPass(kPassPrune);
  LayoutRecordSlices();
  return status;
}

// Moves each open table to the slot of its new id and frees the others; the join paths follow.
void CompactTables(DocumentData* d) {
  WORD highest = 0;
  for (WORD i = 0; i < d->tableCount; ++i) {
    TableDescriptor& t = d->tables[i];
    const WORD id = t.tableId;
    if (!t.openTable || id == 0) {
      FreeTableDescriptor(&t);
      continue;
    }
    for (WORD n = 0; t.fields && n < t.fieldCount; ++n) {
      t.fields[n].fieldId = MakeFieldId(id, static_cast<WORD>(n + 1));
      t.fields[n].linkedField = t.fields[n].fieldId;
    }
    if (id != i + 1) {
      std::memcpy(&d->tables[id - 1], &t, sizeof t);
      std::memset(&t, 0, sizeof t);
    }
    if (id > highest) highest = id;
  }
  d->tableCount = highest;
  BuildJoinPathMatrix(d);
}

}  // namespace

int RemapDocumentFieldIds(DocumentData* d, const DocumentData* other, WORD pass) {
  if (!d) return 0;
  CurrentDocumentScope current(d);
  ReferencePassScope scope(pass, other);
  if (pass == kPassRemap) {
    RunRemapPass(d);
    return 0;
  }
  return RunPrunePass(d);
}

int RemoveDocumentTables(DocumentData* d) {
  if (!d) return 0;
  // Variables stand for themselves while the document is its own other data set; their links are
  // kept aside, taken before anything changes.
  const WORD variables = d->variables ? d->variables->count : 0;
  DWORD* kept = variables ? static_cast<DWORD*>(AllocSubmem(0, variables * sizeof(DWORD), d->pool)) : nullptr;
  if (variables && !kept) return -1000;
  for (WORD i = 0; i < variables; ++i) {
    VariableEntry& e = d->variables->entries[i];
    kept[i] = e.linkedField;
    e.linkedField = MakeFieldId(kVariableTableId, static_cast<WORD>(i + 1));
  }
  // The open tables keep their order: the n-th open table becomes table n.
  WORD next = 1;
  for (WORD i = 0; i < d->tableCount; ++i)
    SetNewTableNumber(d, static_cast<WORD>(i + 1), d->tables[i].openTable ? next++ : WORD{0});
  for (TableDescriptor* t : {d->calcTable, d->pseudoTable}) SetNewTableNumber(d, t->tableId, t->tableId);
  RemapDocumentFieldIds(d, d, kPassRemap);
  for (WORD i = 0; i < variables; ++i) d->variables->entries[i].linkedField = kept[i];
  FreeSubmem(kept);
  CompactTables(d);
  return RemapDocumentFieldIds(d, nullptr, kPassPrune);
}

void RecompileCalculatedFields(DocumentData* d) {
  if (!d) return;
  CurrentDocumentScope current(d);
  ReferencePassScope scope(kPassPrune, nullptr);
  BuildCalculationOrder(d, kCalcTableId, nullptr);
  RetypeCalculatedFields(d);
}

ActiveViewStatePass SetActiveViewStatePass(ActiveViewStatePass pass) {
  const ActiveViewStatePass previous = g_activeViewPass;
  g_activeViewPass = pass;
  return previous;
}
