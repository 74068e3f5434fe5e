#include "datamgr/grids/headerformulas.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/recordset.h"
#include "utils/submem.h"

namespace {

bool HasField(const ValueItem* item) {
  const DWORD id = item->Field(-1);
  return id != kNoFieldId && id != 0;
}

// A formula only replaces the formula of a calculated field or summary key: a table field that
// took one would stop being a table field.
bool IsCalculated(DWORD id) {
  const WORD table = FieldTable(id);
  return table == kCalcTableId || table == kVariableTableId;
}

// The new formula for the item: 1 when the item changed, 0 when nothing did (the formula freed).
bool TakeFormula(DocumentData* d, ValueItem* item, FormulaRecord* formula) {
  const DWORD id = item->Field(-1);
  if (HasField(item) && IsCalculated(id)) {
    if (SameCompiledFormula(GetFieldFormulaRecord(d, id), formula)) {
      FreeSubmem(formula);
    } else if (!ReplaceFieldFormula(d, id, reinterpret_cast<BYTE*>(formula))) {
      FreeSubmem(formula);
      return false;
    }
    item->SetText(nullptr);
    return true;
  }
  // Without a calculated field of its own the item needs to take one.
  if (!Grids().AcceptsField(item)) {
    FreeSubmem(formula);
    return false;
  }
  char name[kFieldNameRoom];
  const DWORD made =
      MakeAutoCalcName(d, kAutoCalcGeneric, 0, name) ? AddAutoCalcField(d, name, formula, TRUE) : 0;
  if (!made) {
    FreeSubmem(formula);
    return false;
  }
  item->SetField(made);
  item->SetText(nullptr);
  return true;
}

}  // namespace

ValueItem* PickHeaderItem(ValueItem* row, ValueItem* column, const GridBase* grid) {
  GridServices& grids = Grids();
  if (grids.HasCompositeAxis(grid)) {
    if (column && grids.IsSummaryColumn(column)) return column;
    if (row && grids.IsSummaryColumn(row)) return row;
    return nullptr;
  }
  if (column && HasField(column)) return column;
  if (row && HasField(row)) return row;
  return nullptr;
}

int CommitHeaderFormula(LPCSTR text, const HeaderEdit* edit) {
  if (!text || !edit) return 1;
  GridServices& grids = Grids();
  DWORD value = 0;
  ValueItem* row = nullptr;
  ValueItem* column = nullptr;
  if (!grids.GetGridCurrentCell(&value, &row, &column, edit->grid)) return 1;
  ValueItem* item = PickHeaderItem(row, column, edit->grid);
  DocumentData* d = GetCurrentDocumentData();
  if (!item || !d) return 1;
  FormulaRecord* formula = nullptr;
  bool changed = false;
  if (CompileFormula(text, d, 1, kDocumentReferences, &formula) == 0 && formula) {
    changed = TakeFormula(d, item, formula);
  } else {
    LPCSTR title = item->Text();
    if (std::strcmp(title ? title : "", text) != 0) {
      item->SetText(text);
      changed = true;
    }
  }
  if (!changed) return 1;
  if (grids.HasCompositeAxis(edit->grid)) grids.RefreshGrid(1, 1, edit->grid);
  grids.RepaintGrid(edit->grid);
  return 1;
}
