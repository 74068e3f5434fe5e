#include "resource/fielddefinition/fieldtypename.h"

#include <iterator>

#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/fields/fieldlists.h"

namespace {

// The value type of each name id from kTypeNameNumeric on; -1 keeps the template's type.
constexpr int kTypeOfName[] = {0, 1, 2, 3, 5, 4, -1, 6, -1};

}  // namespace

int SetFieldTypeFromNameId(int nameId, FieldDescriptor* field) {
  const int at = nameId - kTypeNameNumeric;
  if (at < 0 || at >= static_cast<int>(std::size(kTypeOfName))) return kNoTypeName;
  field->marks = 0;
  if (kTypeOfName[at] >= 0) field->type = static_cast<WORD>(kTypeOfName[at]);
  return 0;
}

BOOL TypeOffersFieldType(const DatabaseType& type, WORD fieldType) {
  return fieldType < kFieldTypeLimitCount && type.fieldLimits[fieldType].flag1 != 0;
}
