// Opening a document's file: a compound file as its storage, an older flat document with OpenFile.
#pragma once

#include "kernel.h"
#include "storage/com.h"

struct OpenRequest;

// Flag of OpenDocumentFileHandle: open the storage in priority mode.
inline constexpr WORD kOpenDocumentPriority = 0x0004;

// Opens the request's file with the OpenFile style: a compound file as a storage (the style's access,
// and its share-deny-write, exclusive or deny-none as the storage's share mode) kept in the request,
// answering nonzero; any other file with OpenFile, its handle in the request, answering 0. A storage
// that cannot be opened leaves the handle HFILE_ERROR and the record's error code 0, and the storage's
// answer in *failure (when given; S_OK otherwise). The request keeps its whole path; the record takes
// as much of it as it holds.
BOOL OpenDocumentFileHandle(OpenRequest* request, OFSTRUCT* record, UINT style, WORD flags,
                            HRESULT* failure = nullptr);
// Whether a storage's answer says the compound file is damaged or cut (rather than in use or out of
// reach).
bool IsDamagedStorageResult(HRESULT result);
