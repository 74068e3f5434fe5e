#include "datamgr/documents/documentparts.h"

#include "datamgr/documents/docinfo.h"
#include "datamgr/documents/fieldtextentry.h"
#include "datamgr/documents/macroblocks.h"
#include "datamgr/documents/macrorecords.h"
#include "datamgr/documents/viewrecord.h"
#include "utils/installed.h"

namespace {

template <class T>
int None(T** out) {
  *out = nullptr;
  return 0;
}

}  // namespace

int DocumentParts::WriteMenuBarBlocks(DocumentData*) {
  return 0;
}

int DocumentParts::ReadMenuBarBlock(DocumentData*) {
  return SkipStreamBytes(GetStreamBlockLeft());
}

int DocumentParts::WriteStyleSheetBlock(DocumentData*) {
  return 0;
}

int DocumentParts::ReadStyleSheetBlock(DocumentData*) {
  return SkipStreamBytes(GetStreamBlockLeft());
}

int BasicDocumentParts::CreateStyleSheet(DocumentData*, RStyleArray** out) {
  return None(out);
}
int BasicDocumentParts::CopyStyleSheet(const RStyleArray*, DocumentData*, RStyleArray** out) {
  return None(out);
}
int BasicDocumentParts::CreateCustomMenus(DocumentData*, CustomMenuList** out) {
  return None(out);
}
int BasicDocumentParts::NewMacroArray(WORD pool, RMacroArray** out) {
  *out = ::NewMacroArray(pool);
  return *out ? 0 : kOutOfMemory;
}
void BasicDocumentParts::DeleteMacroArray(RMacroArray* macros) {
  ::DeleteMacroArray(macros);
}
void BasicDocumentParts::FreeOldMacros(DocumentData* document) {
  FreeOldMacroList(document);
}
int BasicDocumentParts::NewRoutingSlip(WORD, RoutingSlip** out) {
  return CreateDocumentInfo(out);
}
void BasicDocumentParts::DeleteRoutingSlip(RoutingSlip* info) {
  DeleteDocumentInfo(info);
}
int BasicDocumentParts::CreateOleDocument(DocumentData*, OleDocumentObject** out) {
  return None(out);
}

void BasicDocumentParts::FreeViewRecord(HANDLE view) {
  FreeViewRecordData(view);
}

void BasicDocumentParts::RenumberViewObjects(HANDLE view, CodeBlockRenumberProc procedure) {
  ViewRecord* record = LockViewRecord(view);
  if (!record) return;
  CurrentViewScope current(record);
  for (WORD p = 0; p < record->pageCount; ++p) {
    ViewObjectTable& page = record->pages[p];
    for (WORD i = page.drawTail; i; i = page.entries[i - 1].previous)
      SendObjectMessage(&page.entries[i - 1], kObjectRemapFormats, 0, reinterpret_cast<LPARAM>(procedure));
  }
  UnlockViewRecord(view);
}

WORD BasicDocumentParts::SetFieldFromText(BYTE* slot, LPCSTR text, const FieldDescriptor* field,
                                          BOOL* changed) {
  return ::SetFieldFromText(slot, text, field, changed);
}

namespace {

const StoredFindListProcs* g_findProcs = nullptr;

}  // namespace

const StoredFindListProcs* SetStoredFindListProcs(const StoredFindListProcs* procs) {
  const StoredFindListProcs* previous = g_findProcs;
  g_findProcs = procs;
  return previous;
}

const StoredFindListProcs* GetStoredFindListProcs() {
  return g_findProcs;
}

void BasicDocumentParts::FreeStoredFinds(DocumentData* document) {
  if (g_findProcs && g_findProcs->freeFinds) g_findProcs->freeFinds(document);
}

namespace {

BasicDocumentParts g_none;
Installed<DocumentParts> g_parts(&g_none);

}  // namespace

DocumentParts* SetDocumentParts(DocumentParts* parts) {
  return g_parts.Set(parts);
}

DocumentParts& GetDocumentParts() {
  return *g_parts;
}
