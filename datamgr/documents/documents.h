// What the frame needs of the documents side to open files by name. The documents side installs its
// opener at start-up with SetDocumentOpener; until it does, a file that exists is found and its
// request filled, but no document window opens.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct DocumentData;
struct IStorage;

// The record that describes a file to open; cleared by the caller before use.
struct OpenRequest {
  SHORT typeIndex;     // 0 or less a document, n the database type n - 1
  char fileName[260];  // the full path once resolved
  DWORD flags;
  BOOL readOnly;
  HFILE fileHandle;   // an opened document file of the old flat form, 0 none
  IStorage* storage;  // the opened compound file of a document, null none
};
// The passwords given for the file while it opens.
struct PasswordRecord {
  char password[40];
};

inline constexpr int kOpenedFile = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kOpenReported = -1;

// What each call below answers; the calls hand on to the installed opener.
class DocumentOpener {
 public:
  virtual ~DocumentOpener() = default;
  virtual int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, PasswordRecord* passwords,
                                 OpenRequest* request, DWORD flags) = 0;
  virtual HWND OpenDocumentFile(int createWindow, int reuse, DWORD options, OpenRequest* request,
                                DocumentData* existing) = 0;
  virtual int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options) = 0;
  virtual void CloseTableFile(OpenRequest* request) = 0;
  virtual int MakeKeyedCopyOfTable(OpenRequest* request) = 0;
};

// Installs the documents side's opener (null: none); answers the previous one (null for none).
DocumentOpener* SetDocumentOpener(DocumentOpener* opener);

// Resolves the full path and opens the file, filling the request: 0 opened, 2 not found or not of this
// type, kTableWithoutKey a table without key field, -1 failed and reported or cancelled, or an engine code.
int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, PasswordRecord* passwords,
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
