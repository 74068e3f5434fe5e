/*
 * Moves the text of a grid's cell editor to where the cell keeps its value. The field id and
 * record fetched first steer everything after. Memo and picture text goes to the record services
 * as a global block, other text through StoreText as a plain string, which either the editor
 * itself or the record takes.
 */
#include "datamgr/records/celleditor.h"

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/records/entering.h"
#include "datamgr/records/recordservices.h"
#include "kernel/memory.h"
#include "utils/errreport.h"
#include "utils/status.h"

namespace {

constexpr WORD kTypeMemo = 4;
constexpr WORD kTypePicture = 6;

// The grid keeps these texts itself.
bool IsOwnCell(DWORD fieldId) {
  const WORD table = FieldTable(fieldId);
  return fieldId == 0 || table == kCalcTableId || table == kPseudoTableId || table == kVariableTableId;
}

int StoreText(WorksheetCellEditor* editor, DWORD fieldId, BYTE* record, LPCSTR text) {
  if (IsOwnCell(fieldId)) return editor->StoreOwnText(text);
  BOOL changed = FALSE;
  return StoreFieldText(record, fieldId, text, &changed);
}

int ReportNoMemory() {
  ErrorInfo error{};
  error.code = kOutOfMemory;
  error.document = GetCurrentDocumentData();
  ReportError(&error);
  return 0;
}

}  // namespace

int TakeCellEditorText(BOOL releaseOnly, WorksheetCellEditor* editor) {
  if (!editor) return 1;
  RecordServices& services = GetRecordServices();
  DWORD fieldId = 0;
  BYTE* record = nullptr;
  editor->CurrentCell(&fieldId, &record);
  // Comes before the releaseOnly test because taking the value hands over its ownership: returning
  // without freeing it would leak the block.
  if (HGLOBAL held = editor->TakeHeldValue()) services.FreeFieldValueBlock(held, fieldId, record);
  if (releaseOnly) return 1;
  const FieldDescriptor* field = fieldId ? GetFieldDescriptor(GetCurrentDocumentData(), fieldId) : nullptr;
  const bool memo = field && !IsOwnCell(fieldId) && (field->type == kTypeMemo || field->type == kTypePicture);
  const DWORD length = editor->TextLength();
  // The terminating zero needs a byte too: 255 characters still fit the 256-byte buffer, 256 go to
  // a block.
  if (!memo && length < kCellEditorBufferSize) {
    LPSTR buffer = editor->Buffer();
    editor->GetText(buffer, kCellEditorBufferSize);
    return StoreText(editor, fieldId, record, buffer);
  }
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, length + 1);
  auto* text = block ? static_cast<LPSTR>(GlobalLock(block)) : nullptr;
  // Covers a failed lock as well as a failed allocation; only the former leaves a block to free.
  if (!text) {
    if (block) GlobalFree(block);
    return ReportNoMemory();
  }
  editor->GetText(text, length + 1);
  GlobalUnlock(block);
  if (memo) {
    // After a successful store the block is no longer this function's to free; a refused one still
    // is.
    const int stored = services.StoreMemoFieldValue(fieldId, record, block, length);
    if (!stored) GlobalFree(block);
    return stored;
  }
  text = static_cast<LPSTR>(GlobalLock(block));
  const int stored = StoreText(editor, fieldId, record, text);
  GlobalUnlock(block);
  GlobalFree(block);
  return stored;
}
