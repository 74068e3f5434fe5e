#include "datamgr/fields/documentfieldservices.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/fields/fieldplaceholders.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/fields/tablenames.h"
#include "utils/fieldservices.h"

namespace {

// At most 255 characters and a zero, as the services promise.
constexpr int kFieldReferenceTextRoom = 256;

// Names are looked up and written here, and placeholders read; display texts are the record side's.
class DocumentFieldServices : public NoFieldServices {
 public:
  LONG LookupFieldByName(LPCSTR text) override {
    const DocumentData* d = GetCurrentDocumentData();
    if (!d) return 0;
    WORD table = 0;
    char tableName[kTableNameSize];
    char fieldName[kTableNameSize];
    const LONG id = ParseFieldReference(text, d, &table, tableName, fieldName);
    // A one-table document shows its table's fields by their bare names (the table is named only
    // where a calculated field or variable shares the name), so a bare name typed back from what
    // the program showed must find that table's field.
    if (id != kFieldReferenceNoField || d->tableCount != 1 || tableName[0] != '\0' || fieldName[0] == '\0')
      return id;
    const DWORD field = FindFieldByName(d, fieldName, 1);
    return field ? static_cast<LONG>(field) : id;
  }
  int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) override {
    const DocumentData* d = document ? document : GetCurrentDocumentData();
    return FormatDocumentFieldReference(d, fieldId, out, kFieldReferenceTextRoom, flags);
  }
  DWORD ProcessFieldPlaceholder(LPCSTR text, DWORD fieldId, LPSTR out, WORD size, WORD mode,
                                LPARAM argument) override {
    return ProcessDocumentPlaceholder(text, fieldId, out, size, mode, argument);
  }
};

DocumentFieldServices g_services;

}  // namespace

void InstallDocumentFieldServices() {
  SetFieldServices(&g_services);
  SetTableNamer(&AssignTableName);
  InstallValueFormatter();
}
