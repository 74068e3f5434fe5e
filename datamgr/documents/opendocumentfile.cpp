// A request turned into a document in a view window: a document file read, or a database file made
// into a new untitled document with that one table. A failure leaves no window and no document.
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/docfile.h"
#include "datamgr/documents/docopen.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentnames.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/opendialog.h"
#include "datamgr/documents/tablesetup.h"
#include "datamgr/documents/viewrecord.h"
#include "datamgr/documents/viewwindowhost.h"
#include "datamgr/engine/dbtypes.h"
#include "kernel.h"
#include "user.h"
#include "utils/handlelist.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "utils/submem.h"

namespace {

// Options of OpenDocumentFile and the reader's flags they give.
constexpr DWORD kOpenBlocksOnly = 0x01000000;
constexpr DWORD kOpenNoRecordCounts = 0x02000000;
constexpr DWORD kOpenIgnoreTableFailures = 0x08000000;
constexpr WORD kFormatTypeKind = 2;
constexpr char kOpenMacroName[] = "Open";

ViewWindowHost* g_host = nullptr;
DatabaseDocumentConverter g_converter = nullptr;
DocumentFieldWork g_fieldWork{};

WORD ReaderFlags(DWORD options) {
  WORD flags = 0;
  if (options & kOpenBlocksOnly) flags |= kReadBlocksOnly | kReadConvertWithoutAsking;
  if (options & kOpenNoRecordCounts) flags |= kReadNoRecordCounts | kReadConvertWithoutAsking;
  if (options & kOpenIgnoreTableFailures)
    flags |= kReadIgnoreTableFailures | kReadNoRecordCounts | kReadConvertWithoutAsking;
  return flags;
}

bool RequestHoldsFile(const OpenRequest* request) {
  return request->fileHandle != 0 || request->storage != nullptr || request->openTable != nullptr ||
         request->connection != nullptr;
}

// A new document over the request's database file as its table 1. The document is current; null
// after the low-memory message (nothing of it is left then, and the request's table is closed).
DocumentData* MakeDatabaseDocument(OpenRequest* request, DocumentData* given) {
  const DatabaseType* type = GetDatabaseType(request->typeIndex);
  char path[260];
  MakeDocumentName(path, request->fileName, type && type->browseFlags != 0 && request->connection != nullptr);
  DocumentData* d = given ? given : NewDocumentData(path, 0);
  if (!d) {
    docopen::CloseTableFile(request);
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return nullptr;
  }
  SetCurrentDocument(d);
  bool ok = !given || SetDocumentPath(d, path) == 0;
  if (ok && d->tableCount == 0) {
    FreeSubmem(d->tables);
    d->tables = static_cast<TableDescriptor*>(AllocSubmem(GMEM_ZEROINIT, sizeof(TableDescriptor), d->pool));
    ok = d->tables != nullptr;
    if (ok) {
      d->tableCount = 1;
      d->tables[0].tableId = 1;
      d->tables[0].fields = InitFieldArray(d, 1);
      ok = d->tables[0].fields != nullptr;
    }
  }
  ok = ok && SetUpOpenedTable(d, &d->tables[0], request) == 0;
  // A new document's list of old-style macro records starts with one empty record.
  ok = ok && (d->oldMacros || NewOldMacroList(d, 1) == 0);
  ok = ok && LayoutTableRecord(d->calcTable) && LayoutTableRecord(d->pseudoTable) && LayoutRecordSlices();
  if (!ok) {
    docopen::CloseTableFile(request);
    FreeDocumentData(d, given ? FALSE : TRUE);
    SetCurrentDocument(nullptr);
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return nullptr;
  }
  return d;
}

// A new document of a database file gets a default form and a default worksheet, made as a reader
// makes views (the document's being-read flag set); the form is shown, and a document that got it
// is changed: its views are not saved yet.
HANDLE MakeDefaultViews(ViewWindowHost* host, HWND window, DocumentData* d) {
  const BYTE modified = d->modified;
  d->flags |= kDocBeingRead;
  HANDLE form = host->MakeDefaultView(window, kViewForm);
  host->MakeDefaultView(window, kViewWorksheet);
  d->flags &= static_cast<WORD>(~kDocBeingRead);
  d->modified = form ? BYTE{1} : modified;
  return form;
}

bool ModifierHeld() {
  return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) ||
         (GetKeyState(VK_MENU) & 0x8000);
}

}  // namespace

void SetDocumentFieldWork(const DocumentFieldWork* work) {
  g_fieldWork = work ? *work : DocumentFieldWork{};
}

int PrepareDocumentFieldKeys(DocumentData* document) {
  return g_fieldWork.prepareKeys ? g_fieldWork.prepareKeys(document) : 1;
}

int OrderDocumentTableFields(DocumentData* document, WORD tableId) {
  return g_fieldWork.orderFields ? g_fieldWork.orderFields(document, tableId) : 1;
}

DatabaseDocumentConverter SetDatabaseDocumentConverter(DatabaseDocumentConverter converter) {
  const DatabaseDocumentConverter previous = g_converter;
  g_converter = converter;
  return previous;
}

ViewWindowHost* SetViewWindowHost(ViewWindowHost* host) {
  ViewWindowHost* previous = g_host;
  g_host = host;
  return previous;
}

ViewWindowHost* GetViewWindowHost() {
  return g_host;
}

namespace docopen {

HWND OpenDocumentFile(int createWindow, int reconcile, DWORD options, OpenRequest* request,
                      DocumentData* existing) {
  if (!request) return nullptr;
  if (!RequestHoldsFile(request)) {
    ServerConnection* connection = nullptr;
    TextFormatOptions text{};
    if (!AskOpenDialog(GetDatabaseTypeCount(), GetDatabaseTypeTable(), options & ~0x0F000000u, request,
                       &connection, &text))
      return nullptr;
  }
  ViewWindowHost* host = g_host;
  if (!host) {
    docopen::CloseTableFile(request);
    return nullptr;
  }
  const DatabaseType* type = request->typeIndex >= 0 ? GetDatabaseType(request->typeIndex) : nullptr;
  if (type && type->entryKind == kFormatTypeKind) createWindow = 0;

  HWND window = host->CreateViewWindow(createWindow ? TRUE : FALSE, nullptr);
  if (!window) {
    docopen::CloseTableFile(request);
    ShowMessage(IDS_MEMORY_FAILED, kMessageOk | kMessageIconHand);
    return nullptr;
  }
  DocumentData* d = nullptr;
  HANDLE firstView = nullptr;
  if (request->typeIndex < 0) {
    if (ReadDocumentStorage(request, ReaderFlags(options), &firstView, existing)) {
      d = GetCurrentDocumentData();
      if (d) GetDocumentParts().NotifyOleDocSaved(d);
    }
  } else {
    d = MakeDatabaseDocument(request, existing);
  }
  if (d && request->typeIndex >= 0) {
    PrepareDocumentFieldKeys(d);
    OrderDocumentTableFields(d, 1);
  }
  // A document whose files changed behind its back follows them; one that cannot is not opened.
  if (d && reconcile && g_fieldWork.reconcile && !g_fieldWork.reconcile(d)) {
    FreeDocumentData(d, existing ? FALSE : TRUE);
    SetCurrentDocument(nullptr);
    d = nullptr;
  }
  if (!d) {
    host->DiscardViewWindow(window);
    return nullptr;
  }
  // The reconciliation may have removed the view read first (its table went): the document's first
  // view is shown instead.
  if (firstView && (!d->views || !FindHandleListValue(ToListHandle(firstView), nullptr, d->views)))
    firstView = d->views && d->views->head ? reinterpret_cast<HANDLE>(d->views->head->value) : nullptr;
  // A view file given to take the table shows its own first view; any other new document of a
  // database file gets its default views.
  if (request->typeIndex >= 0 && existing && (existing->flags & kDocViewFile)) {
    if (d->views && d->views->head) firstView = reinterpret_cast<HANDLE>(d->views->head->value);
  } else if (request->typeIndex >= 0 && createWindow) {
    firstView = MakeDefaultViews(host, window, d);
  }
  host->BindView(window, firstView);
  // No field list of an earlier session has its fields marked collected.
  ClearFieldFlag4();
  host->DocumentOpened(window);
  if (createWindow) {
    host->ActivateView(window);
    // Shift, Ctrl or Alt held opens a document for design without its start-up macro.
    if (!(ModifierHeld() && host->DesignMayChange(window))) host->RunDocumentMacro(window, kOpenMacroName);
  }
  return window;
}

// A document of a database file stands as it was opened; one of an import format is converted.
int SetUpDatabaseDocument(DocumentData* document, HWND window, DWORD options) {
  DocumentData* d = document ? document : GetCurrentDocumentData();
  if (!d || d->tableCount == 0 || !g_converter) return 1;
  const DatabaseType* type = GetDatabaseType(d->tables[0].typeIndex);
  if (!type || type->entryKind != kFormatTypeKind) return 1;
  return g_converter(d, window, options);
}

}  // namespace docopen
