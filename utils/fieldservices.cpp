#include "utils/fieldservices.h"

#include "utils/installed.h"

namespace {

NoFieldServices g_none;
Installed<FieldServices> g_services(&g_none);

}  // namespace

LONG NoFieldServices::LookupFieldByName(LPCSTR) {
  return 0;
}

int NoFieldServices::FormatFieldReference(DocumentData*, DWORD, LPSTR out, WORD) {
  if (out) out[0] = '\0';
  return 0;
}

int NoFieldServices::GetFieldDisplayText(LPSTR out, int maxLength, DWORD, WORD, const BYTE*) {
  if (out && maxLength >= 0) out[0] = '\0';
  return 0;
}

DWORD NoFieldServices::ProcessFieldPlaceholder(LPCSTR) {
  instance_ = 1;
  return kNoFieldId;
}

WORD NoFieldServices::GetPlaceholderInstance() {
  return instance_;
}

FieldServices* SetFieldServices(FieldServices* services) {
  return g_services.Set(services);
}

LONG LookupFieldByName(LPCSTR text) {
  return g_services->LookupFieldByName(text);
}

int FormatFieldReference(DocumentData* document, DWORD fieldId, LPSTR out, WORD flags) {
  return g_services->FormatFieldReference(document, fieldId, out, flags);
}

int GetFieldDisplayText(LPSTR out, int maxLength, DWORD fieldId, WORD formatFlags, const BYTE* record) {
  return g_services->GetFieldDisplayText(out, maxLength, fieldId, formatFlags, record);
}

DWORD ProcessFieldPlaceholder(LPCSTR tagText) {
  return g_services->ProcessFieldPlaceholder(tagText);
}

WORD GetPlaceholderInstance() {
  return g_services->GetPlaceholderInstance();
}
