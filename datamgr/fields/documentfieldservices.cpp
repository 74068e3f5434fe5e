#include "datamgr/fields/documentfieldservices.h"

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/fields/tablenames.h"
#include "utils/fieldservices.h"

namespace {

// Names are looked up here; display texts and tags are not the document side's yet.
class DocumentFieldServices : public NoFieldServices {
 public:
  LONG LookupFieldByName(LPCSTR text) override {
    const DocumentData* d = GetCurrentDocumentData();
    if (!d) return 0;
    WORD table = 0;
    return ParseFieldReference(text, d, &table, nullptr, nullptr);
  }
};

DocumentFieldServices g_services;

}  // namespace

void InstallDocumentFieldServices() {
  SetFieldServices(&g_services);
  SetTableNamer(&AssignTableName);
}
