/*
 * Starts an OLE copy drag: it finds the document's OLE object, asks it for a data object and
 * blocks in the drag loop until the user drops or cancels.
 */
#include "winmgr/ole/documentdrag.h"

#include <new>

#include "datamgr/documents/documentdata.h"
#include "ole.h"
#include "winmgr/ole/dropsource.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/ole/oleserver.h"

void StartDocumentDrag(DocumentData* document) {
  OleDocument* file =
      document != nullptr ? FindOleDocument(document, GetOleDocList(ApplicationObject)) : nullptr;
  if (file == nullptr) return;
  auto* source = new (std::nothrow) OleDropSource(file);
  if (source == nullptr) return;
  source->AddRef();
  // The document answers for its data as an embedded view file would while its data object is made.
  const WORD kept = document->flags & (kDocEmbedded | kDocViewFile);
  document->flags |= kDocEmbedded | kDocViewFile;
  IDataObject* data = nullptr;
  file->GetTransferData(1, &data);
  // Only the two bits raised above go back to their earlier values; other flags that changed
  // during the request keep their new state.
  document->flags = static_cast<WORD>((document->flags & ~(kDocEmbedded | kDocViewFile)) | kept);
  if (data != nullptr) {
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
    data->Release();
  }
  source->Release();
}
