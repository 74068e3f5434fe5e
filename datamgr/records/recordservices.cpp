#include "datamgr/records/recordservices.h"

#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/resource_ids.h"
#include "datamgr/enginestatus.h"
#include "datamgr/fields/fieldvaluetext.h"
#include "datamgr/fields/joins.h"
#include "datamgr/finds/conditionbuild.h"
#include "datamgr/finds/findplans.h"
#include "datamgr/finds/storedfindlist.h"
#include "datamgr/records/editbuffer.h"
#include "datamgr/records/fielddefaults.h"
#include "datamgr/records/joinedits.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/memovalues.h"
#include "datamgr/records/navigation.h"
#include "datamgr/records/tablewrites.h"
#include "datamgr/records/validation.h"
#include "kernel/memory.h"
#include "utils/installed.h"

namespace {

RecordServices g_none;
Installed<RecordServices> g_services(&g_none);

WORD ReadWord(const BYTE* p) {
  return static_cast<WORD>(p[0] | p[1] << 8);
}

DWORD ReadLong(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

WORD RecordServices::ValidateFieldValue(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record,
                                        SHORT* failure) {
  return ::ValidateFieldValue(fieldNumber, tableId, value, record, failure);
}

WORD RecordServices::ApplyFieldDefault(TableDescriptor* target, FieldDescriptor* field, BYTE* image,
                                       BYTE* record) {
  return ::ApplyFieldDefault(target, field, image, record);
}

BOOL RecordServices::IsFieldInJoin(DocumentData* document, DWORD fieldId, WORD tableA, WORD tableB) {
  return ::IsFieldInJoin(document, fieldId, tableA, tableB) ? TRUE : FALSE;
}

BOOL RecordServices::IsCascadeDeleteTable(WORD tableId) {
  return AllowsCascadeDelete(tableId) ? TRUE : FALSE;
}

int RecordServices::FormatFieldValue(LPSTR out, WORD size, const BYTE* value, const FieldDescriptor* field) {
  if (!value || !field) {
    if (out && size) out[0] = '\0';
    return 0;
  }
  return ::FormatFieldValue(out, size, value, field, 0);
}

int RecordServices::ConfirmJoinFieldChange(BYTE* record, WORD tableId, HGLOBAL saved, WORD* flags) {
  return ::ConfirmJoinFieldChange(record, tableId, saved, flags);
}

int RecordServices::ValidateTableForWrite(WORD tableId, WORD parentId, ErrorInfo* error) {
  return CheckTableBeforeWrite(tableId, parentId, error);
}

int RecordServices::WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error) {
  return ::WriteTableRecord(tableId, parentId, error);
}

int RecordServices::CheckRecordNotChangedByOthers(BYTE* record, WORD tableId, BOOL recheck,
                                                  ErrorInfo* error) {
  return ::CheckRecordNotChangedByOthers(record, tableId, recheck, error);
}

int RecordServices::AppendRecordSetRow(BYTE* record, RecordSet* recordSet) {
  return AppendRecordToMainList(record, recordSet);
}

void RecordServices::PropagateJoinEdit(WORD fieldNumber, WORD tableId) {
  ::PropagateJoinEdit(fieldNumber, tableId);
}

int RecordServices::FetchTableRecord(BYTE* record, WORD tableId, WORD flags) {
  return ::FetchTableRecord(record, tableId, flags);
}

void RecordServices::ClearFieldChangeMarks() {
  ::ClearFieldChangeMarks();
}

void RecordServices::ReleaseStoredFind(WORD number) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || number == 0 || number > d->findCount) {
    ReportCallerError("ReleaseStoredFind", number);
    return;
  }
  StoredFind& f = d->finds[number - 1];
  if (f.useCount == 0) {
    ReportCallerError("ReleaseStoredFind", number);
    return;
  }
  if (--f.useCount == 0) FreeStoredFind(&f);
}

void RecordServices::AddStoredFindRef(WORD number) {
  DocumentData* d = GetCurrentDocumentData();
  if (!d || number == 0 || number > d->findCount) {
    ReportCallerError("AddStoredFindRef", number);
    return;
  }
  StoredFind& f = d->finds[number - 1];
  if (f.useCount < 0xFFFF) ++f.useCount;
}

int RecordServices::StoreFindRequestText(BYTE* record, DWORD fieldId, LPCSTR text) {
  return ::StoreFindRequestText(record, fieldId, text);
}

void RecordServices::SetUndo(HGLOBAL undo) {
  if (undo) GlobalFree(undo);
}

void RecordServices::ClearUndo() {}

void RecordServices::RevertUndoValues(HGLOBAL undo) {
  RestoreUndoValues(undo);
}

void RecordServices::UpdateStatusPane(WORD) {}

void RecordServices::RequestMenuUpdate(WORD) {}

int RecordServices::StoreMemoFieldValue(DWORD, BYTE*, HGLOBAL, DWORD) {
  return 0;
}

void RecordServices::FreeFieldValueBlock(HGLOBAL value, DWORD fieldId, BYTE* record) {
  ::FreeFieldValueBlock(value, fieldId, record);
}

HWND RecordServices::MainFrame() {
  return nullptr;
}

RecordServices* SetRecordServices(RecordServices* services) {
  return g_services.Set(services);
}

RecordServices& GetRecordServices() {
  return *g_services;
}

void RestoreUndoValues(HGLOBAL undo) {
  DocumentData* d = GetCurrentDocumentData();
  const auto* block = undo && d ? static_cast<const BYTE*>(GlobalLock(undo)) : nullptr;
  if (!block) return;
  const DWORD used = ReadWord(block);
  const DWORD size = GlobalSize(undo);
  for (DWORD at = kUndoHeaderSize; at + 5 <= kUndoHeaderSize + used && at + 5 <= size;) {
    const DWORD fieldId = ReadLong(block + at);
    const FieldDescriptor* f = GetFieldDescriptor(d, fieldId);
    if (!f) break;
    BYTE* pending = GetEditPendingArea(FieldTable(fieldId));
    if (pending && at + 4 + f->valueSize + 1 <= size)
      std::memcpy(pending + f->valueOffset, block + at + 4, f->valueSize + 1u);
    at += 4u + f->valueSize + 1u;
  }
  GlobalUnlock(undo);
}
