#include "datamgr/documents/docopen.h"

namespace {

KeyedCopyMaker g_keyedCopyMaker = nullptr;

class DocumentFileOpener : public DocumentOpener {
 public:
  int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, OpenParameters* parameters,
                         OpenRequest* request, DWORD flags) override {
    return docopen::ResolveAndOpenFile(name, typeNumber, connection, parameters, request, flags);
  }
  HWND OpenDocumentFile(int createWindow, int reconcile, DWORD options, OpenRequest* request,
                        DocumentData* existing) override {
    return docopen::OpenDocumentFile(createWindow, reconcile, options, request, existing);
  }
  int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options) override {
    return docopen::SetUpDatabaseDocument(document, viewWindow, options);
  }
  void CloseTableFile(OpenRequest* request) override { docopen::CloseTableFile(request); }
  // Without a maker, or when no copy was made, the table is refused.
  int MakeKeyedCopyOfTable(OpenRequest* request) override {
    if (g_keyedCopyMaker != nullptr && g_keyedCopyMaker(request) == 0) return 0;
    docopen::CloseTableFile(request);
    return 1;
  }
};

DocumentFileOpener g_opener;

}  // namespace

DocumentOpener* GetDocumentFileOpener() {
  return &g_opener;
}

KeyedCopyMaker SetKeyedCopyMaker(KeyedCopyMaker maker) {
  const KeyedCopyMaker previous = g_keyedCopyMaker;
  g_keyedCopyMaker = maker;
  return previous;
}
