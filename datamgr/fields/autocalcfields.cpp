/*
 * Finds or creates the calculated fields that summarise another field. A summary command is turned
 * into a kind, the kind and field into a compiled formula, and that formula is compared with the
 * existing automatic fields before a new one is named and added. Ownership of the formula decides
 * the cleanup: it passes to the field only when adding succeeds. After an addition the calculated
 * fields are recompiled, the record is laid out again and the installed cache reset is called.
 */
#include "datamgr/fields/autocalcfields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/autocalcfields_ids.h"
#include "datamgr/fields/fielddefinitions.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/renumber.h"
#include "kernel/codepage.h"
#include "kernel/resource.h"
#include "utils/message.h"
#include "utils/submem.h"

namespace {

constexpr size_t kNameLimit = kFieldNameRoom - 1;

CalcValueCacheReset g_cacheReset = nullptr;

bool NameTaken(const DocumentData* d, LPCSTR name) {
  const TableDescriptor* calc = d ? d->calcTable : nullptr;
  for (WORD i = 0; calc && calc->fields && i < calc->fieldCount; ++i)
    if (lstrcmpi(calc->fields[i].name, name) == 0) return true;
  return false;
}

// The function name of a summary kind in the library's table; empty before the library started.
std::string SummaryFunctionName(SHORT kind) {
  ExprSettings* settings = nullptr;
  if (EXPRINIT(GetModuleHandle(nullptr), &settings, nullptr, 1) != 0 || !settings || !settings->funcNames)
    return std::string();
  // The kinds must keep the order of the library's function table: kind 2 reads index 63.
  LPCSTR name = settings->funcNames[kFirstSummaryFunction + kind];
  return name ? std::string(name) : std::string();
}

}  // namespace

CalcValueCacheReset SetCalcValueCacheReset(CalcValueCacheReset reset) {
  const CalcValueCacheReset previous = g_cacheReset;
  g_cacheReset = reset;
  return previous;
}

bool MakeAutoCalcName(const DocumentData* d, SHORT kind, DWORD fieldId, LPSTR name) {
  if (kind < kAutoCalcGeneric || kind >= kAutoCalcKinds) return false;
  // The document keeps no count of generic names: each is told apart by its suffix alone.
  char format[64] = "";
  if (kind == kAutoCalcGeneric) {
    if (LoadStringChecked(IDS_AUTOCALC_NAME, name, kFieldNameRoom) <= 0) std::strcpy(name, "_AutoCalc");
  } else {
    // The string ids follow the order of the kinds, so kind 2 loads 9964, the sum name. Unlike the
    // generic name there is no built-in fallback, and a missing string fails the call.
    if (LoadStringChecked(IDS_AUTOCALC_AVERAGE + kind, format, sizeof format) <= 0) return false;
    const FieldDescriptor* field = d ? GetFieldDescriptor(d, fieldId) : nullptr;
    // The format may hold any text of the string table: its one %s is taken apart by hand.
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, field ? field->name : "");
    lstrcpyn(name, text.c_str(), kFieldNameRoom);
  }
  name[kNameLimit] = '\0';
  size_t place = std::strlen(name);
  // Place is where the suffix is written, at the end of the name or near the limit for a long one.
  // A name that is not taken is left whole, since only the loop below cuts it.
  if (place + 2 >= kNameLimit) place = kNameLimit - 2;
  for (unsigned n = 2; NameTaken(d, name); ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%u", n);
    const size_t length = std::strlen(suffix);
    // A suffix that would not leave the name below 32 characters moves back.
    while (place > 0 && place + length >= kNameLimit) --place;
    if (place + length > kNameLimit) return false;
    std::memcpy(name + place, suffix, length + 1);
  }
  return true;
}

DWORD AddAutoCalcField(DocumentData* d, LPCSTR name, FormulaRecord* formula, BOOL isPrivate) {
  if (!d || !name || !formula) return 0;
  FieldDescriptor field{};
  field.type = formula->resultType;
  lstrcpyn(field.name, name, kFieldNameRoom);
  field.options2 = static_cast<WORD>(kCalcFieldAutomatic | (isPrivate ? kCalcFieldPrivate : 0));
  field.valueSize = formula->resultLength;
  field.formula = formula;
  const DWORD id = AddFieldToTable(&field, d, kCalcTableId);
  if (!id) return 0;
  // The id is known only once the table has taken the field, so it is set in the table's
  // descriptor and not in the local one.
  GetFieldDescriptor(d, id)->fieldId = id;
  RecompileCalculatedFields(d);
  LayoutTableRecord(d->calcTable);
  if (g_cacheReset) g_cacheReset();
  return id;
}

FormulaRecord* CompileSummaryOfField(DocumentData* d, SHORT kind, DWORD fieldId) {
  // The generic kind, -1, is refused here because it has no summary function.
  if (!d || kind < 0 || kind >= kAutoCalcKinds) return nullptr;
  char reference[kReferenceTextRoom];
  if (FormatDocumentFieldReference(d, fieldId, reference, sizeof reference, kReferenceQuoteSyntax) <= 0)
    return nullptr;
  const std::string text = SummaryFunctionName(kind) + "(" + reference + ")";
  FormulaRecord* formula = nullptr;
  if (CompileFormula(text.c_str(), d, 1, kDocumentReferences, &formula) != 0) return nullptr;
  return formula;
}

DWORD GetAutoCalcField(DocumentData* d, WORD command, DWORD fieldId) {
  if (!d || command < kSummaryCommandFirst || command > kSummaryCommandLast) return 0;
  const SHORT kind = static_cast<SHORT>(command - kSummaryCommandFirst);
  // The formula is compiled before the search because fields are matched by formula, not by name;
  // a renamed automatic field is still found.
  FormulaRecord* formula = CompileSummaryOfField(d, kind, fieldId);
  if (!formula) return 0;
  const TableDescriptor* calc = d->calcTable;
  for (WORD i = 0; calc && calc->fields && i < calc->fieldCount; ++i) {
    const FieldDescriptor& f = calc->fields[i];
    if ((f.options2 & kCalcFieldAutomatic) && !(f.options2 & kCalcFieldPrivate) &&
        SameCompiledFormula(f.formula, formula)) {
      // The existing field has its own formula, so the one compiled for the comparison is
      // released.
      FreeSubmem(formula);
      // Field numbers in an id start at 1, so the field at index 0 gets number 1.
      return MakeFieldId(kCalcTableId, static_cast<WORD>(i + 1));
    }
  }
  char name[kFieldNameRoom];
  DWORD id = 0;
  if (MakeAutoCalcName(d, kind, fieldId, name)) id = AddAutoCalcField(d, name, formula, FALSE);
  // Without an id, naming or adding failed and the formula still belongs to this function.
  if (!id) FreeSubmem(formula);
  return id;
}
