// Document information: author, description, keywords, the times of creation and last revision, the
// count of saves and the routing list of the document's routing slip. It lives in the document's
// `info` record and, in the file, in the stream "INFO" as CR LF separated lines of text, with block 18
// of "DOCUMENT" holding the text's byte count + 1:
//   author, description, keywords, date and time created, date and time revised, revisions,
//   [send options, return-when-done, return address, current step, one line per named recipient,]
//   the count of recipient lines (0 without a route; no line end after it).
// Times are held as 64-bit seconds since 1970 (UTC) and written and read as local date and time
// texts, so the stored lines look as they always did.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "storage.h"
#include "utils/rstring.h"
#include "utils/status.h"
#include "wintypes.h"

inline constexpr char kInfoStreamName[] = "INFO";
// The most ReadDocumentInfoText hands back.
inline constexpr ULONG kDocumentInfoTextLimit = 4096;
// A malformed INFO text: no line break, or a line the file's version requires is missing.
inline constexpr int kDocumentInfoMalformed = kStreamReadFailed;
// The INFO stream could not be created or written.
inline constexpr int kDocumentInfoWriteFailed = kStreamWriteFailed;

class RoutingSlip {
 public:
  RString author;
  RString description;
  RString keywords;
  std::int64_t created = 0;  // seconds since 1 January 1970 UTC; 0 unknown
  std::int64_t revised = 0;
  DWORD revisions = 0;
  // The routing list: the next step's recipients and words, written only when routeSteps is not 0.
  std::vector<RString> recipients;
  WORD routeSteps = 0;
  WORD returnWhenDone = 0;
  WORD currentStep = 0;
  RString returnAddress;  // a number kept as decimal text
  WORD sendOptions = 0;
  WORD routeFlags = 0;
};

// A new information record: empty texts, the user's name as author, both times now. 0, or -1000.
int CreateDocumentInfo(RoutingSlip** out);
void DeleteDocumentInfo(RoutingSlip* info);

// The INFO text of a record, revised and revisions as they stand. Line breaks inside the author,
// description or keywords become blanks so that every line stays in its place.
std::string FormatDocumentInfoText(const RoutingSlip& info);
// Takes an INFO text apart from its end into info under the version's rules (routing lines from
// version 56, the return address and return-when-done from 64, the send options from 65):
// 0 or kDocumentInfoMalformed.
int ParseDocumentInfoText(std::string_view text, DWORD version, RoutingSlip* info);
// The same, taking the text apart where it lies (its bytes are changed): text[size] must be writable,
// and what it holds is not read.
int ParseDocumentInfoTextInPlace(char* text, size_t size, DWORD version, RoutingSlip* info);

// Called by the document writer once the other blocks are written: nothing without the document's
// information record; else block 18 and the stream "INFO" with revised set to now and revisions
// raised by 1. 0, kDocumentInfoWriteFailed, or the block writer's status.
int WriteDocumentInfo(IStorage* storage, DocumentData* document);
// Called by the document reader at block 18: reads the block's long and up to that many bytes of
// "INFO" (none from a flat file without a storage), making the record when the document has none.
// 0, kDocumentInfoMalformed, or a read status.
int ReadDocumentInfo(IStorage* storage, DocumentData* document);
// The raw INFO text of a document file without opening the document: at most 4,096 bytes and a NUL,
// or null. The file is closed in every case; the caller frees the text with FreeDocumentInfoText.
LPSTR ReadDocumentInfoText(LPCSTR path);
void FreeDocumentInfoText(LPSTR text);

// The local date ("DATETOA") and time (form 3) texts of a time value, as INFO and the File Info
// dialog show them; empty for 0.
std::string DocumentInfoDate(std::int64_t when);
std::string DocumentInfoTime(std::int64_t when);
