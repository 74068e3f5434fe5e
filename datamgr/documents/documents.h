// What the frame needs of the documents side to open files by name. The documents side installs its
// opener at start-up with SetDocumentOpener; until it does, a file that exists is found and its
// request filled, but no document window opens.
#pragma once

#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct DocumentData;
struct IStorage;
struct OpenTableHead;
struct ServerConnection;

// The 12 open parameters handed to a driver: the first byte's input flags and, on return, what the
// driver reports in the same byte; then the type id the driver found the table to be of (0: as
// asked) and four more bytes.
inline constexpr int kOpenParameterSize = 12;
struct OpenParameters {
  BYTE bytes[kOpenParameterSize];
};
inline constexpr BYTE kOpenParamReadOnly = 0x01;
inline constexpr BYTE kOpenParamPlain = 0x08;
inline constexpr BYTE kOpenParamQuiet = 0x10;
inline constexpr BYTE kOpenParamNewFile = 0x30;
inline constexpr BYTE kOpenParamOem = 0x40;
inline constexpr BYTE kOpenReportReadOnly = 0x01;
inline constexpr BYTE kOpenReportMemoMissing = 0x02;
inline constexpr BYTE kOpenReportFurtherState = 0x04;
// The type id a driver reports in the open parameters (0: the table is of the type asked for).
DWORD ReportedTypeId(const BYTE* parameters);

// The record that describes a file to open; cleared by the caller before use.
struct OpenRequest {
  SHORT typeIndex;                // -1 a document, else the index of the file's database type
  char fileName[kTablePathSize];  // the full path once resolved (a server table: category "\\" table)
  DWORD flags;
  BOOL readOnly;
  HFILE fileHandle;              // an opened document file of the old flat form, 0 none
  IStorage* storage;             // the opened compound file of a document, null none
  ServerConnection* connection;  // the server connection used, null none
  OpenTableHead* openTable;      // the database file opened, null none
  BYTE openParams[kOpenParameterSize];
};

inline constexpr int kOpenedFile = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kOpenReported = -1;

// What each call below answers; the calls hand on to the installed opener.
class DocumentOpener {
 public:
  virtual ~DocumentOpener() = default;
  virtual int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, OpenParameters* parameters,
                                 OpenRequest* request, DWORD flags) = 0;
  virtual HWND OpenDocumentFile(int createWindow, int reuse, DWORD options, OpenRequest* request,
                                DocumentData* existing) = 0;
  virtual int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options) = 0;
  virtual void CloseTableFile(OpenRequest* request) = 0;
  virtual int MakeKeyedCopyOfTable(OpenRequest* request) = 0;
};

// Installs the documents side's opener (null: none); answers the previous one (null for none).
DocumentOpener* SetDocumentOpener(DocumentOpener* opener);

// Flags of ResolveAndOpenFile.
inline constexpr DWORD kResolveReadOnly = 0x00000001;
inline constexpr DWORD kResolveDocumentShare = 0x00040000;

// Resolves the full path and opens the file (typeNumber: the database type's index + 1, 0 or less a
// document), filling the request: 0 opened, 2 not found or not of this type, 3 path not usable, -1
// failed and reported or cancelled, or kTableWithoutKey, kOldCompanionNeedsConvert, kEngineInUse,
// kEndOfIndex for the caller to handle. The parameters (may be null) carry the input flags.
int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, OpenParameters* parameters,
                       OpenRequest* request, DWORD flags);
// Opens the request as a document; its new view window, or 0 on failure or cancel.
HWND OpenDocumentFile(int createWindow, int reuse, DWORD options, OpenRequest* request,
                      DocumentData* existing);
// Finishes a document made from a database file; 0 on failure.
int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options);
// Closes what a request opened.
void CloseTableFile(OpenRequest* request);
// Offers to copy a table that has no key field; 0 when the request now names the copy.
int MakeKeyedCopyOfTable(OpenRequest* request);
// What the document file opener makes a keyed copy with (the fields side installs it at start-up;
// null: none, the table is refused). Answers the previous one.
using KeyedCopyMaker = int (*)(OpenRequest* request);
KeyedCopyMaker SetKeyedCopyMaker(KeyedCopyMaker maker);
