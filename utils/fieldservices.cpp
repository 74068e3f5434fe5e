#include "utils/fieldservices.h"

#include "utils/installed.h"

namespace {

// Before the document side installs its services: no document has tables or fields, so nothing
// names a field.
class NoFieldServices : public FieldServices {
 public:
  LONG LookupFieldByName(LPCSTR) override { return 0; }
  int FormatFieldReference(DocumentData*, DWORD, LPSTR out, WORD) override {
    if (out) out[0] = '\0';
    return 0;
  }
  int GetFieldDisplayText(LPSTR out, int maxLength, DWORD, WORD, const BYTE*) override {
    if (out && maxLength >= 0) out[0] = '\0';
    return 0;
  }
  DWORD ProcessFieldPlaceholder(LPCSTR) override {
    instance_ = 1;
    return kNoFieldId;
  }
  WORD GetPlaceholderInstance() override { return instance_; }

 private:
  WORD instance_ = 1;
};

NoFieldServices g_none;
Installed<FieldServices> g_services(&g_none);

}  // namespace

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
