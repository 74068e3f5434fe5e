#include "winmgr/commands/documentcommands.h"

#include "datamgr/documents/docsave.h"
#include "datamgr/documents/docsave_ids.h"
#include "datamgr/documents/docsaveas.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/recentdocuments.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/fields/databasetemplates.h"
#include "datamgr/fields/newdatabase.h"
#include "kernel.h"
#include "resource/filedialogs/filedialogs.h"
#include "resource/filedialogs/newdatabasedialogs.h"
#include "user.h"
#include "utils/dosfile.h"
#include "utils/message.h"
#include "winmgr/ole/oledocument.h"
#include "winmgr/views/viewwindow.h"
#include "winmgr/views/viewwindowhost.h"

namespace {

// The Open dialog in its delete form; no transfer copies; table failures ignored; no record counts.
constexpr DWORD kDeleteOpenOptions = 0x28000001;

}  // namespace

void SaveActiveDocument() {
  DocumentData* d = ActiveViewWindow ? GetViewWindowDocument(ActiveViewWindow) : nullptr;
  if (!d) return;
  // An embedded document is saved through its container: the container is asked to save it.
  if (d->flags & kDocEmbedded) {
    NotifyOleDocSaveNeeded(d, TRUE);
    return;
  }
  if (SaveDocument(ActiveViewWindow)) NotifyOleDocSaved(d);
}

void SaveActiveDocumentAs() {
  DocumentData* d = ActiveViewWindow ? GetViewWindowDocument(ActiveViewWindow) : nullptr;
  if (!d) return;
  if (ViewWindowHost* host = GetViewWindowHost(); host && !host->DesignMayChange(ActiveViewWindow)) return;
  if (!SaveDocumentAs(d, nullptr, nullptr, 0)) return;
  ShowDocumentName(ActiveViewWindow, d);
  if (d->flags & kDocEmbedded) return;
  AddRecentDocument(d->path);
  NotifyOleDocSaved(d);
}

void DeleteChosenDocument() {
  OpenRequest request{};
  HWND hidden = OpenDocumentFile(0, 0, kDeleteOpenOptions, &request, nullptr);
  if (!hidden) return;
  DocumentData* d = GetViewWindowDocument(hidden);
  if (d) {
    // The program forgets the document before its files go.
    if (GetCurrentDocumentData() == d) SetCurrentDocument(nullptr);
    DeleteDocumentFiles(d, &request, FALSE);
  }
  DestroyWindow(hidden);
}

int NewDocument(LPARAM templatePosition) {
  HGLOBAL resource = nullptr;
  DatabaseTemplate* list = nullptr;
  const DatabaseTemplate* entry = nullptr;
  if (templatePosition > 0 && LoadDatabaseTemplates(&resource, &list)) {
    entry = list;
    for (LPARAM n = 1; entry && n < templatePosition; ++n) entry = entry->next;
  }
  OpenRequest request{};
  if (entry) lstrcpyn(request.fileName, entry->file[0] ? entry->file : entry->name, sizeof request.fileName);
  char documentPath[260] = "";
  ServerConnection* connection = nullptr;
  HWND window = nullptr;
  if (RunNewDatabaseDialog(kPurposeDatabases, kOptionNewFile, &request, documentPath, &connection))
    window = CreateDocumentForNewDatabase(documentPath, &request, connection, TRUE, entry);
  FreeDatabaseTemplates(&resource, &list);
  // The new document has no file until it is saved; the save puts it on the recent files.
  if (!window) return 0;
  if (ViewWindowHost* host = GetViewWindowHost()) host->ActivateView(window);
  return 1;
}
