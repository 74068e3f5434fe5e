#include "datamgr/tables/copying/fileconversion.h"

#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documents.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/tablecreation.h"
#include "datamgr/tables/copying/copyplan.h"
#include "datamgr/tables/copying/copyprogress.h"
#include "datamgr/tables/copying/copyrecords.h"
#include "kernel.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/settings.h"

namespace {

ConvertTargetDialog g_dialog = nullptr;

// The opened file's document goes with its window.
void CloseSource(DocumentData* source, HWND window) {
  if (ViewWindowHost* host = GetViewWindowHost(); host && window) host->DiscardViewWindow(window);
  if (GetCurrentDocumentData() == source) SetCurrentDocument(nullptr);
  FreeDocumentData(source, TRUE);
}

void Discard(DocumentData* copy, DocumentData* source, HWND window) {
  if (copy) FreeDocumentData(copy, TRUE);
  CloseSource(source, window);
}

// The proposed name: the source table's file without its extension.
void ProposeName(const TableDescriptor& t, OpenRequest* request) {
  lstrcpyn(request->fileName, GetTableFileName(&t), sizeof request->fileName);
  char* slash = std::strrchr(request->fileName, '/');
  char* dot = std::strrchr(slash ? slash : request->fileName, '.');
  if (dot) *dot = '\0';
}

// Every record of the source's table 1 into the copy's; nonzero when all were copied.
int CopyEveryRecord(DocumentData* copy, DocumentData* source) {
  std::vector<FieldPair> entries;
  if (MapFieldsByName(source, 1, copy, 1, &entries) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return 0;
  }
  const FieldMap map{static_cast<WORD>(entries.size()), entries.data()};
  // The window's cancel stops the copy, which then fails.
  TableCopyProgress progress(1);
  progress.Stage(&source->tables[0]);
  return CopyTableRecords(copy, 1, source, 1, 1, TRUE, FALSE, map);
}

// The copy made a document of its own: its path, the program's locking settings, and a window.
HWND SetUpConverted(DocumentData* copy, LPCSTR documentPath) {
  ViewWindowHost* host = GetViewWindowHost();
  if (!host || SetDocumentPath(copy, documentPath) != 0) return nullptr;
  copy->flags = static_cast<WORD>((ReadIniInt(IDS_KEY_FULL_RECORD_LOCK, 0) ? kDocFullRecordLock : 0) +
                                  ReadIniInt(IDS_KEY_DOWNLOAD_ON_PREVIEW, 1));
  SetCurrentDocument(copy);
  if (!LayoutTableRecord(copy->calcTable) || !LayoutTableRecord(copy->pseudoTable) || !LayoutRecordSlices())
    return nullptr;
  HWND window = host->CreateViewWindow(TRUE, copy);
  if (!window) return nullptr;
  host->BindView(window, nullptr);
  // Untitled until its first save.
  copy->modified = 1;
  host->DocumentOpened(window);
  host->ActivateView(window);
  return window;
}

}  // namespace

ConvertTargetDialog SetConvertTargetDialog(ConvertTargetDialog dialog) {
  const ConvertTargetDialog previous = g_dialog;
  g_dialog = dialog;
  return previous;
}

int ConvertOpenedFile(DocumentData* source, HWND sourceWindow, DWORD) {
  if (!source || source->tableCount == 0) return 0;
  DocumentData* copy = CopyDocumentData(source, 0, TRUE);
  if (!copy) {
    ShowMemoryMessage(kMemoryMessageFailed);
    CloseSource(source, sourceWindow);
    return 0;
  }
  OpenRequest request{};
  ProposeName(source->tables[0], &request);
  char documentPath[260] = "";
  ServerConnection* connection = nullptr;
  if (!g_dialog || !g_dialog(&request, documentPath, &connection)) {
    Discard(copy, source, sourceWindow);
    return 0;
  }
  // The dialog's check may have opened an existing file of that name: the new table replaces it.
  docopen::CloseTableFile(&request);
  TableDescriptor* t = &copy->tables[0];
  if (SetTableFileName(copy, t, request.fileName) != 0) {
    ShowMemoryMessage(kMemoryMessageFailed);
    Discard(copy, source, sourceWindow);
    return 0;
  }
  t->typeIndex = static_cast<WORD>(request.typeIndex);
  GetDatabaseTypeId(&t->typeId, request.typeIndex);
  t->connection = connection;
  t->openTable = nullptr;
  MakeUniqueTableName(copy, t);
  {
    CurrentDocumentScope current(copy);
    if (CreateTableFile(copy, 1, nullptr, FALSE, source->tables[0].openTable) != 0) {
      Discard(copy, source, sourceWindow);
      return 0;
    }
  }
  if (!CopyEveryRecord(copy, source)) {
    // Through its driver, which deletes the files beside it too.
    if (t->openTable && DriverDeleteTable(t->openTable) != kEngineInUse) t->openTable = nullptr;
    Discard(copy, source, sourceWindow);
    return 0;
  }
  HWND window = SetUpConverted(copy, documentPath);
  CloseSource(source, sourceWindow);
  if (!window) {
    ShowMemoryMessage(kMemoryMessageFailed);
    FreeDocumentData(copy, TRUE);
    SetCurrentDocument(nullptr);
    return 0;
  }
  SetCurrentDocument(copy);
  return 1;
}

void InstallFileConversion() {
  SetDatabaseDocumentConverter(ConvertOpenedFile);
}
