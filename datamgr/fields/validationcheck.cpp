#include "datamgr/fields/validationcheck.h"

#include <cstring>
#include <string>

#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/documents_ids.h"
#include "expr/velqexpr.h"
#include "utils/submem.h"

namespace {

inline constexpr WORD kTypeBoolean = 5;
inline constexpr WORD kValueRoom = 300;

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

// Every text of the list converts into the field's type.
bool ListConverts(const BYTE* block, WORD offset, const FieldDescriptor* field) {
  if (!offset) return true;
  const BYTE* list = block + offset;
  const WORD count = ReadWord(list);
  const WORD size = ReadWord(list + 2);
  const BYTE* entry = list + kTextListHeadSize;
  for (WORD i = 0; i < count; ++i, entry += size) {
    const std::string text(reinterpret_cast<const char*>(entry),
                           strnlen(reinterpret_cast<const char*>(entry), size));
    BYTE slot[kValueRoom] = {};
    if (GetDocumentParts().SetFieldFromText(slot, text.c_str(), field, nullptr) != 0) return false;
  }
  return true;
}

}  // namespace

WORD CheckValidationOption(FieldDescriptor* field, void* option) {
  auto* v = static_cast<ValidationHead*>(option);
  if (v) {
    const auto* block = static_cast<const BYTE*>(option);
    if (!ListConverts(block, v->rangeOffset, field)) return IDS_ERR_RANGE_NOT_VALID;
    if (!ListConverts(block, v->listOffset, field)) return IDS_ERR_LIST_NOT_VALID;
    if (v->formulaOffset) {
      const auto* formula = reinterpret_cast<const FormulaRecordHead*>(block + v->formulaOffset);
      WORD type = 0;
      WORD size = 0;
      if (EXPRTYPE(reinterpret_cast<const BYTE*>(formula) + kFormulaHeadSize, &type, &size) != 0 ||
          type != kTypeBoolean)
        return IDS_ERR_VALIDATION_NOT_BOOLEAN;
    }
  }
  const bool asksNothing = !v || (!v->required && !v->unique && !v->rangeOffset && !v->listOffset &&
                                  !v->formulaOffset && !v->existingField);
  if (field->validation && field->validation != option) FreeSubmem(field->validation);
  if (asksNothing && option) FreeSubmem(option);
  field->validation = asksNothing ? nullptr : option;
  return 0;
}
