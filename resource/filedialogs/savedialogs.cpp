/*
 * Runs the common file dialogs for saving, for copying to a file and for adding index files. Each
 * runner describes its dialog in a DialogSettings and hands it to savedialogs::RunWith, which
 * builds the filter and shows GetSaveFileName or GetOpenFileName. The chosen name comes back in
 * the buffer the runner passed, while the Save As choice and the connection travel in the
 * FileDialogState that the hook reaches through lCustData. InstallSaveDialogs registers the three
 * save runners with the documents side.
 */
#include "resource/filedialogs/savedialogs.h"

#include <string>

#include "commdlg.h"
#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documents.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogs_ids.h"
#include "resource/filedialogs/savedialogrun.h"
#include "resource/filedialogs/savedialogs_ids.h"
#include "resource/framework/dlgprocs.h"
#include "user.h"
#include "utils/message.h"

namespace {

constexpr UINT kFilterBlockSize = 256;
constexpr DWORD kFileBufferSize = 256;
constexpr DWORD kAddIndexBufferSize = 144;
constexpr WORD kDocumentOptions = kOptionDocumentTypes | kOptionNewFile | kOptionPreselect;
using savedialogs::kSaveFlags;
constexpr DWORD kAddIndexFlags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                                 OFN_ENABLETEMPLATE | OFN_ENABLEHOOK | OFN_HIDEREADONLY;

using savedialogs::DialogSettings;

// Accepts a handle that was never allocated, so the failure path can pass both blocks without
// asking which one failed.
void FreeBlock(HLOCAL* block) {
  if (*block != nullptr) LocalFree(*block);
  *block = nullptr;
}

}  // namespace

// Answers 1 for a chosen name and 0 for a cancel or a failure; a caller that must tell these apart
// passes failure. The choice, failure and connection pointers may be null. The first two returns
// leave *failure unwritten, so the caller sets it beforehand.
int savedialogs::RunWith(const DialogSettings& s, OpenRequest* request, LPSTR file, DWORD fileSize,
                         WORD* choice, DWORD* failure, ServerConnection** connection) {
  FileDialogState state{};
  state.ofn.lStructSize = sizeof(OPENFILENAME);
  state.ofn.hwndOwner = GetActiveWindow();
  state.ofn.hInstance = GetModuleHandle(nullptr);
  state.request = request;
  // One DWORD carries both sets: purposes in the low word, options in the high word, which is why
  // the runners shift their options by 16.
  state.purposes = LOWORD(s.purposesOptions);
  state.options = HIWORD(s.purposesOptions);
  state.types = GetDatabaseTypeTable();
  state.documentTypes = s.documentTypes;
  if (connection != nullptr) state.connection = *connection;
  // LHND blocks are movable, so they are used through LocalLock. Both handles go to the filter
  // builder by address, which lets it replace them with larger blocks.
  HLOCAL filter = LocalAlloc(LHND, kFilterBlockSize);
  state.fileTypes = LocalAlloc(LHND, sizeof(FileTypeEntry));
  char title[64] = "";
  if (filter == nullptr || state.fileTypes == nullptr ||
      (s.titleId != 0 && LoadStringChecked(s.titleId, title, sizeof title) == 0)) {
    FreeBlock(&filter);
    FreeBlock(&state.fileTypes);
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  int first = BuildFileTypeFilter(s.purposesOptions, s.documentTypes, &filter, &state.fileTypes, -1);
  if (first < 0) return 0;
  if (state.options & kOptionPreselect) {
    // The sign of typeIndex picks the kind and its size is one-based: 3 is database entry 2, -2 is
    // document entry 1, and 0 falls back to document entry 0.
    const FileTypeEntry wanted =
        request->typeIndex > 0
            ? FileTypeEntry{kFileTypeDatabase, static_cast<WORD>(request->typeIndex - 1)}
            : FileTypeEntry{kFileTypeDocument,
                            static_cast<WORD>(request->typeIndex < 0 ? -request->typeIndex - 1 : 0)};
    const int at = FindFileTypeEntry(wanted.kind, wanted.index, state.fileTypes);
    // nFilterIndex counts from 1, so an entry found at position 0 becomes 1. An entry not found
    // keeps the builder's choice.
    if (at >= 0) first = at + 1;
  }
  // Stays locked until the dialog has returned, because lpstrFilter points into the block.
  state.ofn.lpstrFilter = static_cast<LPCSTR>(LocalLock(filter));
  state.ofn.nFilterIndex = static_cast<DWORD>(first);
  state.ofn.lpstrFile = file;
  state.ofn.nMaxFile = fileSize;
  state.ofn.lpstrDefExt = "";
  state.ofn.lCustData = reinterpret_cast<LPARAM>(&state);
  state.ofn.lpfnHook = s.hook;
  state.ofn.Flags = s.flags;
  state.ofn.lpTemplateName = MAKEINTRESOURCE(s.templateId);
  state.ofn.lpstrTitle = s.titleId != 0 ? title : nullptr;
  const BOOL chosen = s.save ? GetSaveFileName(&state.ofn) : GetOpenFileName(&state.ofn);
  // Read straight after the dialog, before another common dialog call can replace it. It is 0 for
  // a plain cancel.
  const DWORD error = chosen ? 0 : CommDlgExtendedError();
  LocalUnlock(filter);
  FreeBlock(&filter);
  FreeBlock(&state.fileTypes);
  if (chosen && choice != nullptr) *choice = state.saveAsChoice;
  if (chosen && connection != nullptr) *connection = state.connection;
  if (failure != nullptr) *failure = error;
  return chosen ? 1 : 0;
}

namespace {

// Two formats and a null entry that ends the list.
DocumentTypeEntry g_pictureTypes[3];

}  // namespace

UINT_PTR CALLBACK savedialogs::SaveDatabaseAsHook(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  return static_cast<UINT_PTR>(SaveDatabaseAsHookProc(dialog, msg, wParam, lParam));
}

using savedialogs::RunWith;
using savedialogs::SaveDatabaseAsHook;

int RunSaveDocumentDialog(OpenRequest* request) {
  const DialogSettings s{DWORD{kDocumentOptions} << 16,
                         GetVelquistDocumentTypes(),
                         IDD_FILE_SAVE,
                         SaveDialogHook,
                         kSaveFlags,
                         0,
                         true};
  // The request's fileName must hold kFileBufferSize bytes, since the dialog is told it may write
  // that many.
  return RunWith(s, request, request->fileName, kFileBufferSize, nullptr);
}

int RunSaveDocumentAsDialog(OpenRequest* request, WORD* choice) {
  WORD taken = 0;
  const DialogSettings s{DWORD{kDocumentOptions} << 16,
                         GetVelquistDocumentTypes(),
                         IDD_FILE_SAVE_AS,
                         SaveAsSubclassProc,
                         kSaveFlags,
                         0,
                         true};
  const int chosen = RunWith(s, request, request->fileName, kFileBufferSize, &taken);
  if (choice != nullptr) *choice = chosen ? taken : 0;
  return chosen;
}

int RunSaveDatabaseAsDialog(OpenRequest* request) {
  constexpr WORD kOptions = kOptionNewFile | kOptionPreselect;
  const DialogSettings s{kPurposeDatabases | (DWORD{kOptions} << 16),
                         nullptr,
                         IDD_FILE_SAVE_DATABASE_AS,
                         SaveDatabaseAsHook,
                         kSaveFlags,
                         0,
                         true};
  DWORD error = 0;
  const int chosen = RunWith(s, request, request->fileName, kFileBufferSize, nullptr, &error);
  // A cancel has error 0 and so answers 0; an extended error of 12291 answers -12291.
  return chosen ? 1 : -static_cast<int>(error);
}

const DocumentTypeEntry* GetPictureFileTypes() {
  g_pictureTypes[0] = {"BMP", "Windows Bitmap", 1, "Windows Bitmaps (*.BMP)|*.BMP|"};
  g_pictureTypes[1] = {"WMF", "Windows Metafile", 1, "Windows Metafiles (*.WMF)|*.WMF|"};
  g_pictureTypes[2] = {nullptr, nullptr, 0, nullptr};
  return g_pictureTypes;
}

// Without kOptionPreselect the request's typeIndex is not looked at, and the filter opens on the
// builder's choice.
int RunCopyToFileDialog(OpenRequest* request, const DocumentTypeEntry* pictureFormats) {
  const DialogSettings s{DWORD{kOptionNewFile} << 16,
                         pictureFormats,
                         IDD_FILE_IMPORT_DOCUMENT,
                         SaveDialogHook,
                         kSaveFlags,
                         IDS_COPY_TO_FILE_TITLE,
                         true};
  return RunWith(s, request, request->fileName, kFileBufferSize, nullptr);
}

int RunAddIndexDialog(LPSTR names, DWORD size, const DocumentTypeEntry* indexTypes) {
  OpenRequest request{};
  const DialogSettings s{0, indexTypes, IDD_FILE_ADD_INDEX, AddIndexSubclassProc, kAddIndexFlags, 0, false};
  // Caps the size at 144: a buffer of 100 is passed as 100, one of 512 as 144.
  return RunWith(s, &request, names, size < kAddIndexBufferSize ? size : kAddIndexBufferSize, nullptr);
}

void InstallSaveDialogs() {
  SetSaveDocumentDialogRunner(RunSaveDocumentDialog);
  const SaveAsDialogs dialogs{RunSaveDocumentAsDialog, RunSaveDatabaseAsDialog};
  SetSaveAsDialogs(&dialogs);
}
