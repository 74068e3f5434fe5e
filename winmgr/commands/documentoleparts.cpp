// The document's OLE objects as the document record asks for them: its File on the automation list
// and the Layouts of its views.
#include "datamgr/documents/documentdata.h"
#include "utils/status.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/ole/applicationobject.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"

int WindowDocumentParts::CreateOleDocument(DocumentData* document, OleDocumentObject** out) {
  *out = nullptr;
  if (!ApplicationObject) return 0;
  OleDocument* file = ::CreateOleDocument(document);
  if (!file) return kOutOfMemory;
  *out = file;
  return 0;
}

void WindowDocumentParts::ReleaseDocumentOleObjects(DocumentData* document) {
  RemoveOleDocument(document);
}

int WindowDocumentParts::AttachOleView(DocumentData* document, HANDLE view) {
  return ::AttachOleView(document, view);
}

void WindowDocumentParts::DetachOleView(DocumentData* document, HANDLE view) {
  ::DetachOleView(document, view);
}

void WindowDocumentParts::NotifyOleDocSaved(DocumentData* document) {
  ::NotifyOleDocSaved(document);
}
