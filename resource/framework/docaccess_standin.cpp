// The document side's answers until it is built: a document without tables or fields.
#include "resource/framework/docaccess.h"

namespace {

class NoDocumentAccess : public DocumentAccess {
 public:
  int TableCount(DocumentData*) override { return 0; }
  LPCSTR TableName(DocumentData*, WORD) override { return nullptr; }
  WORD RepeatNumber(DocumentData*, WORD) override { return 0; }
  int BuildFieldNameList(HWND, DocumentData*, WORD, WORD) override { return 0; }
  int FieldCount(DocumentData*, WORD) override { return 0; }
  const FieldNameEntry* Field(DocumentData*, WORD, int) override { return nullptr; }
  BOOL CanSortOnField(DWORD) override { return FALSE; }
  BOOL FindNextPanelWithField(DWORD) override { return FALSE; }
  const MacroListSource* DialogMacros(HWND) override { return nullptr; }
};

NoDocumentAccess g_none;
DocumentAccess* g_access = &g_none;

}  // namespace

DocumentAccess* SetDocumentAccess(DocumentAccess* pAccess) {
  DocumentAccess* old = g_access == &g_none ? nullptr : g_access;
  g_access = pAccess ? pAccess : &g_none;
  return old;
}

DocumentAccess& GetDocumentAccess() {
  return *g_access;
}

DocumentData* GetCurrentDocument() {
  return g_access->CurrentDocument();
}
