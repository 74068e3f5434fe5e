#include <cstring>
#include <filesystem>
#include <string>

#include "datamgr/documents/documents.h"
#include "kernel.h"

// A file that exists is taken as opened; no document or window is made from it yet.
int ResolveAndOpenFile(LPCSTR name, int typeNumber, void*, PasswordRecord*, OpenRequest* request, DWORD) {
  std::string path;
  if (!name || ResolveDosPath(name, &path) != 0 || path.empty()) return kFileNotFound;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return kFileNotFound;
  request->typeIndex = static_cast<SHORT>(typeNumber);
  std::strncpy(request->fileName, name, sizeof request->fileName - 1);
  return kOpenedFile;
}

HWND OpenDocumentFile(int, int, DWORD, OpenRequest*, DocumentData*) {
  return nullptr;
}

int SetUpDatabaseDocument(DocumentData*, HWND, DWORD) {
  return 0;
}

void CloseTableFile(OpenRequest*) {}

int MakeKeyedCopyOfTable(OpenRequest*) {
  return 1;
}
