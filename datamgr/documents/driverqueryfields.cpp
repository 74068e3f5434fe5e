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
  // Only the document's open tables: a pseudo-table's fields are the program's, no driver reads them.
  const DocumentData* document = GetCurrentDocumentData();
  if (document == nullptr || table == 0 || table > GetTableCount(document)) return -1;
  const TableDescriptor* t = GetTableDescriptor(document, table);
  if (t == nullptr || t->openTable == nullptr || t->openTable == PseudoOpenTable() || field < 1 ||
      field > t->fieldCount)
    return -1;
  *openTable = t->openTable;
  *fieldIndex = static_cast<WORD>(field - 1);
  return 0;
}
