#include "datamgr/documents/driverqueryfields.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"

SHORT DriverQueryFieldCallback(WORD table, WORD field, OpenTableHead** openTable, WORD* fieldIndex,
                               OpenTableHead* given) {
  *openTable = nullptr;
  *fieldIndex = 0;
  if (given != nullptr) {
    *openTable = given;
    *fieldIndex = field;
    return 0;
  }
  const TableDescriptor* t = GetTableDescriptor(GetCurrentDocumentData(), table);
  // A pseudo-table's fields are the program's: no driver can read them.
  if (t == nullptr || t->openTable == nullptr || t->openTable == PseudoOpenTable() || field < 1 ||
      field > t->fieldCount)
    return -1;
  *openTable = t->openTable;
  *fieldIndex = static_cast<WORD>(field - 1);
  return 0;
}
