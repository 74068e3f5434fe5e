/*
 * Decides whether a field takes over a new validation option. The range, the value list and the
 * formula are checked in turn, and nothing is freed or assigned until all have passed, so a
 * refused option stays with the caller.
 */
#include "datamgr/fields/validationcheck.h"

#include "datamgr/documents/documents_ids.h"
#include "datamgr/fields/validationoptions.h"
#include "expr/velqexpr.h"
#include "utils/submem.h"

namespace {

inline constexpr WORD kTypeBoolean = 5;

}  // namespace

WORD CheckValidationOption(FieldDescriptor* field, void* option) {
  auto* v = static_cast<ValidationOptions*>(option);
  if (v) {
    if (ValidateTextList(ValidationRange(v), field) != 0) return IDS_ERR_RANGE_NOT_VALID;
    if (ValidateTextList(ValidationValueList(v), field) != 0) return IDS_ERR_LIST_NOT_VALID;
    if (const FormulaRecordHead* formula = ValidationFormula(v)) {
      WORD type = 0;
      WORD size = 0;
      if (EXPRTYPE(reinterpret_cast<const BYTE*>(formula) + kFormulaHeadSize, &type, &size) != 0 ||
          type != kTypeBoolean)
        return IDS_ERR_VALIDATION_NOT_BOOLEAN;
    }
  }
  const bool asksNothing = !v || (!v->required && !v->unique && !v->rangeOffset && !v->listOffset &&
                                  !v->formulaOffset && !v->existingField);
  // The field may be given the very block it already holds; freeing that first would leave
  // field->validation pointing at released memory.
  if (field->validation && field->validation != option)
    FreeFieldOptions(static_cast<ValidationOptions*>(field->validation));
  if (asksNothing && option) FreeFieldOptions(v);
  field->validation = asksNothing ? nullptr : option;
  return 0;
}
