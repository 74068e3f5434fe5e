// The document's OLE object as the document record asks for it: its File on the automation list.
#include "datamgr/documents/documentdata.h"
#include "utils/status.h"
#include "winmgr/commands/documentparts.h"
#include "winmgr/ole/applicationobject.h"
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
