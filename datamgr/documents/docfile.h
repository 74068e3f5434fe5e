// The document file: a compound file whose stream "DOCUMENT" is the run of blocks that rebuilds a
// DocumentData (utils/docstream.h frames them, datamgr/documents/docblocks.h holds their payloads),
// beside the stream "VERSION" and the class and format stamps. ReadDocumentStorage reads one into a
// new current document and opens its tables; WriteDocumentStorage writes the current document,
// either into a storage it is given or into its own file, which it replaces only once the new file
// is whole, so that a failure at any point leaves the old file as it was.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "storage/com.h"
#include "wintypes.h"

struct IStorage;
struct OpenRequest;

// The class id every document storage carries, its user type (string IDS_OBJECT_USER_TYPE) and the
// name of its clipboard format.
inline constexpr CLSID kDocumentClassId = {0x00028701, 0x0000, 0x0000, {0xD0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr char kDocumentClipboardFormat[] = "FS";
inline constexpr char kVersionStreamName[] = "VERSION";
inline constexpr char kDocumentStreamName[] = "DOCUMENT";

// Flags of ReadDocumentStorage.
inline constexpr WORD kReadBlocksOnly = 0x01;           // no "DATA" storage, no table opened
inline constexpr WORD kReadIgnoreTableFailures = 0x02;  // nor expand "DATA"
inline constexpr WORD kReadNoRecordCounts = 0x04;
inline constexpr WORD kReadConvertWithoutAsking = 0x10;

// Reads the document the request names (its compound storage, or the DOS handle of an old flat
// file) into a new DocumentData made current (or into existing), opens its tables and lays out its
// records. TRUE with *firstView the view to show first (null when the document has none). FALSE
// after one message saying why (none when the user declined to convert an older file): the
// document is then freed (also an existing one, but not its pool) and no document is current. The
// request's storage and handle are released and cleared either way.
BOOL ReadDocumentStorage(OpenRequest* request, WORD flags, HANDLE* firstView, DocumentData* existing);

// Writes the current document: into target when given (the stamps and streams go there and no file
// is touched), else into its own file through a new file beside it that takes the old one's place
// only when it is complete. 0, or the string id of the message shown (kStreamBlockOverrun after the
// stream's damaged-block message). After a failure no new file is left behind and the old one is
// as it was.
int WriteDocumentStorage(IStorage* target);
