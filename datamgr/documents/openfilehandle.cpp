#include "datamgr/documents/openfilehandle.h"

#include "datamgr/documents/documents.h"
#include "storage.h"

namespace {

DWORD StorageMode(UINT style, WORD flags) {
  DWORD mode = style & (OF_WRITE | OF_READWRITE);
  switch (style & 0x70) {
    case OF_SHARE_DENY_WRITE:
      mode |= STGM_SHARE_DENY_WRITE;
      break;
    case OF_SHARE_EXCLUSIVE:
      mode |= STGM_SHARE_EXCLUSIVE;
      break;
    case OF_SHARE_DENY_NONE:
      mode |= STGM_SHARE_DENY_NONE;
      break;
    default:
      break;
  }
  if (flags & kOpenDocumentPriority) mode |= STGM_PRIORITY;
  return mode;
}

}  // namespace

bool IsDamagedStorageResult(HRESULT result) {
  return result == STG_E_DOCFILECORRUPT || result == STG_E_INVALIDHEADER || result == STG_E_READFAULT ||
         result == STG_E_OLDFORMAT || result == STG_E_UNKNOWN;
}

BOOL OpenDocumentFileHandle(OpenRequest* request, OFSTRUCT* record, UINT style, WORD flags,
                            HRESULT* failure) {
  request->fileHandle = 0;
  request->storage = nullptr;
  if (failure) *failure = S_OK;
  if (StgIsStorageFile(request->fileName) != S_OK) {
    request->fileHandle = OpenFile(request->fileName, record, style);
    return FALSE;
  }
  IStorage* storage = nullptr;
  const HRESULT hr =
      StgOpenStorage(request->fileName, nullptr, StorageMode(style, flags), nullptr, 0, &storage);
  if (hr != S_OK || storage == nullptr) {
    if (storage) storage->Release();
    request->fileHandle = HFILE_ERROR;
    record->nErrCode = 0;
    if (failure) *failure = FAILED(hr) ? hr : STG_E_UNKNOWN;
    return FALSE;
  }
  request->storage = storage;
  record->cBytes = sizeof(OFSTRUCT);
  lstrcpyn(record->szPathName, request->fileName, OFS_MAXPATHNAME);
  return TRUE;
}
