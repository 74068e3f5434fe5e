// What entering, committing and deleting record values need of the subsystems above the data side:
// the field checks and defaults, the view's undo and status pane, and the frame window. Those
// subsystems install theirs at start-up with SetRecordServices; until they do, the stand-in answers
// "none" or failure: no field has a default option, and the view keeps no undo. The record set's own
// steps (the fields' validation, the commit's check and write, the joins' facts and edits, fetching a
// related record) answer through the data side's routines unless a test installs its own.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/errreport.h"
#include "wintypes.h"

struct RecordSet;

class RecordServices {
 public:
  virtual ~RecordServices() = default;

  // --- Fields ---
  // Checks a value (flag byte, then value) against the field's validation options: 0, or the message
  // id, with *failure (may be null) the driver's code when an index search failed
  // (datamgr/records/validation.h).
  virtual WORD ValidateFieldValue(WORD fieldNumber, WORD tableId, const BYTE* value, BYTE* record,
                                  SHORT* failure);
  // Fills the field in the image from its default-value option: 0, the message id to show, or
  // kFieldDefaultSequenceFailed (datamgr/records/fielddefaults.h).
  virtual WORD ApplyFieldDefault(TableDescriptor* target, FieldDescriptor* field, BYTE* image, BYTE* record);
  // Whether the field takes part in the a-b join on a's side (datamgr/fields/joins.h).
  virtual BOOL IsFieldInJoin(DocumentData* document, DWORD fieldId, WORD tableA, WORD tableB);
  // Whether deleting a record of the table's join parent also deletes the related records of it: the
  // delete option of the table's side of that join.
  virtual BOOL IsCascadeDeleteTable(WORD tableId);
  // The text of a value (flag byte, then value), plainly by the field's type; its length (0 and an
  // empty text for a blank value or a failure).
  virtual int FormatFieldValue(LPSTR out, WORD size, const BYTE* value, const FieldDescriptor* field);
  // Follows a change of the table's values: defaults applied again (old values into the saved block,
  // may be null), a changed join field carried along and, where it moves a record, confirmed; nonzero
  // when the change stands (datamgr/records/joinedits.h).
  virtual int ConfirmJoinFieldChange(BYTE* record, WORD tableId, HGLOBAL saved, WORD* flags);

  // --- Record sets ---
  // The commit's join-tree steps (table, parent, error record): 1 to go on, 0 with the error record
  // filled (table, status, message) at the first failure.
  virtual int ValidateTableForWrite(WORD tableId, WORD parentId, ErrorInfo* error);
  virtual int WriteTableRecord(WORD tableId, WORD parentId, ErrorInfo* error);
  // Nonzero when the record was not changed by others since it was read (or the user overwrites);
  // status -1013 in the error record when it no longer exists.
  virtual int CheckRecordNotChangedByOthers(BYTE* record, WORD tableId, BOOL recheck, ErrorInfo* error);
  // Appends the record's main-table row to the record set: 0, or a status.
  virtual int AppendRecordSetRow(BYTE* record, RecordSet* recordSet);
  virtual void PropagateJoinEdit(WORD fieldNumber, WORD tableId);
  // Reads the next record of the table related to the record into it; 0 at the end.
  virtual int FetchTableRecord(BYTE* record, WORD tableId, WORD flag);
  // Clears the changed mark of every field of the current document (tables, calculated fields and
  // pseudo-table 32766).
  virtual void ClearFieldChangeMarks();
  virtual void ReleaseStoredFind(WORD number);
  virtual void AddStoredFindRef(WORD number);
  // The text as the field's entry of the current find request; 1 when stored.
  virtual int StoreFindRequestText(BYTE* record, DWORD fieldId, LPCSTR text);

  // --- The view ---
  // Takes the undo block (kind 4) as the view's undo; the stand-in frees it.
  virtual void SetUndo(HGLOBAL undo);
  virtual void ClearUndo();
  // Puts the values of an undo block back into the edit buffer.
  virtual void RevertUndoValues(HGLOBAL undo);
  virtual void UpdateStatusPane(WORD pane);
  // Stores a memo or picture value into the edit buffer's memo record of the field, keeping the block
  // on success; nonzero on success. The stand-in stores nothing.
  virtual int StoreMemoFieldValue(DWORD fieldId, BYTE* record, HGLOBAL value, DWORD length);
  // Frees a fetched memo or picture value block unless the edit buffer or the record cache owns it;
  // the stand-in follows the rules of FreeFieldValueBlock (datamgr/records/memovalues.h).
  virtual void FreeFieldValueBlock(HGLOBAL value, DWORD fieldId, BYTE* record);
  virtual void RequestMenuUpdate(WORD mode);
  // The window the Esc of an abandoned edit is posted to; null for none.
  virtual HWND MainFrame();
};

// Installs the subsystems' services (null: the stand-in); answers the previous ones (null for none).
RecordServices* SetRecordServices(RecordServices* services);
RecordServices& GetRecordServices();

// The undo block of entered values (kind 4, moveable global memory): a 16-bit used size, then entries
// of a 32-bit field id, the field's flag byte and value. A memo or picture field's entry holds instead
// the earlier value's memo handle number (16-bit) and length (32-bit), as its memo record holds them:
// that value's block belongs to the undo.
inline constexpr WORD kUndoKindValues = 4;
inline constexpr WORD kUndoHeaderSize = 2;
inline constexpr WORD kUndoMemoValueBytes = 6;
// Puts an undo block's values back into the edit buffer's pending images.
void RestoreUndoValues(HGLOBAL undo);
