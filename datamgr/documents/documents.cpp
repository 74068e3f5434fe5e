/*
 * Forwards the free functions for opening files to the installed DocumentOpener, so callers need
 * not know which one answers. The fallback object serves until another is set. It checks that a
 * file exists and fills the request, but yields no window.
 */
#include "datamgr/documents/documents.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "kernel.h"
#include "utils/installed.h"

namespace {

// Before the documents side installs its opener: a file that exists is taken as opened; no document
// or window is made from it.
class NoDocumentOpener : public DocumentOpener {
 public:
  int ResolveAndOpenFile(LPCSTR name, int typeNumber, void*, OpenParameters*, OpenRequest* request,
                         DWORD) override {
    std::string path;
    if (!name || ResolveDosPath(name, &path) != 0 || path.empty()) return kFileNotFound;
    std::error_code error;
    // The error_code overload does not throw; a path that cannot be examined counts as not found,
    // like a directory.
    if (!std::filesystem::is_regular_file(path, error)) return kFileNotFound;
    // Turns 1-based into 0-based: 3 gives 2, while 0 or less gives -1, a document.
    request->typeIndex = static_cast<SHORT>(typeNumber > 0 ? typeNumber - 1 : -1);
    // A name that fills the buffer is ended only by the zero the caller's clearing left in the
    // last byte.
    std::strncpy(request->fileName, name, sizeof request->fileName - 1);
    return kOpenedFile;
  }
  HWND OpenDocumentFile(int, int, DWORD, OpenRequest*, DocumentData*) override { return nullptr; }
  int SetUpDatabaseDocument(DocumentData*, HWND, DWORD) override { return 0; }
  // Nothing to release, since opening here keeps no handle.
  void CloseTableFile(OpenRequest*) override {}
  // Nonzero, as 0 would mean the request now names a copy.
  int MakeKeyedCopyOfTable(OpenRequest*) override { return 1; }
};

NoDocumentOpener g_none;
Installed<DocumentOpener> g_opener(&g_none);

}  // namespace

DocumentOpener* SetDocumentOpener(DocumentOpener* opener) {
  return g_opener.Set(opener);
}

int ResolveAndOpenFile(LPCSTR name, int typeNumber, void* connection, OpenParameters* parameters,
                       OpenRequest* request, DWORD flags) {
  return g_opener->ResolveAndOpenFile(name, typeNumber, connection, parameters, request, flags);
}

HWND OpenDocumentFile(int createWindow, int reuse, DWORD options, OpenRequest* request,
                      DocumentData* existing) {
  return g_opener->OpenDocumentFile(createWindow, reuse, options, request, existing);
}

int SetUpDatabaseDocument(DocumentData* document, HWND viewWindow, DWORD options) {
  return g_opener->SetUpDatabaseDocument(document, viewWindow, options);
}

void CloseTableFile(OpenRequest* request) {
  g_opener->CloseTableFile(request);
}

int MakeKeyedCopyOfTable(OpenRequest* request) {
  return g_opener->MakeKeyedCopyOfTable(request);
}
