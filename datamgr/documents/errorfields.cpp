#include "datamgr/documents/errorfields.h"

#include "datamgr/documents/dataset.h"
#include "utils/errreport.h"

namespace {

BOOL LookUpField(DocumentData* document, DWORD fieldId, ErrorFieldFacts* facts) {
  const FieldDescriptor* field = GetFieldDescriptor(document ? document : GetCurrentDocumentData(), fieldId);
  if (!field) return FALSE;
  facts->name = field->name;
  facts->type = field->type;
  facts->length = field->length;
  // The range bounds belong to the field's validation options, which messages read themselves.
  facts->rangeLow = nullptr;
  facts->rangeHigh = nullptr;
  return TRUE;
}

}  // namespace

void InstallErrorFieldLookup() {
  SetErrorFieldLookup(LookUpField);
}
