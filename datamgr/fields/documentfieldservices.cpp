#include "datamgr/fields/documentfieldservices.h"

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
    return LookupTypedFieldReference(text, d);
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
