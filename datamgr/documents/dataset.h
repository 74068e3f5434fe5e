// The data-set accessors over a document record: table and field descriptors by id, field facts and
// widths, fields by name, the walk over a document's fields, the join list and path matrix; and the
// composite records that identify one record of every table of a document. None of the accessors
// allocates or talks to the user; a caller's bad id gives the none result (ReportCallerError).
#pragma once

#include <cstddef>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct BandLayout;

struct RecordBufferList;

inline constexpr int kFieldInfoNameRoom = 33;
struct FieldInfo {
  DWORD fieldId;  // the table's field count (high word 0) when the number is past it
  WORD type;
  WORD width;
  DWORD reserved;
  char name[kFieldInfoNameRoom];
};
// The longer form kept by view objects and grids: FieldInfo, members of their own, four last words.
struct FieldInfoLong {
  FieldInfo info;
  BYTE own[32];
  SHORT trailing[4];
};

TableDescriptor* GetTableDescriptor(const DocumentData* document, WORD tableId);
WORD GetTableCount(const DocumentData* document);
LPCSTR GetTableName(const DocumentData* document, WORD tableId);
FieldDescriptor* GetFieldDescriptor(const DocumentData* document, DWORD fieldId);
SHORT GetFieldType(const DocumentData* document, DWORD fieldId);
SHORT GetFieldDecimals(const DocumentData* document, DWORD fieldId);
void* GetPictureFieldOptions(const DocumentData* document, WORD number, WORD tableId);
void* GetFieldValidationOptions(const DocumentData* document, WORD number, WORD tableId);
int IsFieldCollectMarked(const DocumentData* document, WORD number, WORD tableId);
WORD GetDriverFieldNumber(const DocumentData* document, WORD number, WORD tableId);
WORD GetFieldTableIndex(const DocumentData* document, DWORD fieldId);
DWORD FindFieldByName(const DocumentData* document, LPCSTR name, WORD tableId);
// Against the other data set of the running field-reference pass (SetSourceDataSet).
DWORD ResolveSourceField(DWORD fieldId);
void SetSourceDataSet(const DocumentData* document);
// The field references a layout tree holds (each band that breaks on a field), parents before their
// children, resolved to their source fields likewise.
void ResolveLayoutFields(BandLayout* layout);
// Of the current document.
int GetFieldInfo(DWORD fieldId, FieldInfo* info);
int GetDocumentFieldByIndex(WORD n, FieldInfo* info);
FieldInfoLong* InitFieldInfo(FieldInfoLong* info);
SHORT GetPseudoFieldValue(const DocumentData* document, DWORD fieldId, BYTE* out, WORD wantedType);
int UsesFullRecordLock(const DocumentData* document, WORD tableId);
JoinRecord* GetJoinEntry(const DocumentData* document, WORD n);
WORD GetJoinParent(WORD rootTable, WORD tableId);
DWORD GetJoinField(const DocumentData* document, WORD tableId, WORD otherTable);
using JoinTreeVisitor = int (*)(WORD table, WORD parent, void* data);
int WalkJoinTree(WORD tableId, WORD parentId, JoinTreeVisitor visitor, void* data);
BOOL CanSortOnField(DWORD fieldId);
int AllFieldsUnnamed(const DocumentData* document, WORD tableId);
BYTE* LocateBufferedFieldValue(RecordBufferList* list, WORD tableId, WORD fieldIndex);
void ClearFieldFlag4();
void ResetFieldMarks(DocumentData* document);

// --- Composite records -----------------------------------------------------------------------------
// Byte 0 the kind (0 all tables; 1 and 2 repeating-panel records with 6 more bytes at the end), table
// t's 32-bit position at 1 + 4(t - 1), then the slices in table order, pseudo-table 32766's last.

inline constexpr BYTE kSliceEmpty = 0;
inline constexpr BYTE kSlicePresent = 1;
inline constexpr BYTE kSliceNoRecord = 2;
inline constexpr BYTE kSlicePendingNew = 3;
inline constexpr BYTE kSlicePendingCopy = 4;
inline constexpr BYTE kSliceNotRead = 255;
inline constexpr WORD kPanelAreaSize = 6;

WORD GetDocumentRecordSize(const DocumentData* document, WORD kind);
WORD GetCompositeRecordSize(WORD kind);
BYTE* AllocRecord(WORD kind);
BYTE* AllocEmptyRecord(const DocumentData* document, WORD kind);
void InitCompositeRecord(BYTE* record, WORD kind);
void InitEmptyRecord(BYTE* record, const DocumentData* document, WORD kind);
void FreeRecord(BYTE* record);
BYTE* LayoutRecordSlices();
BYTE* GetCurrentRecordSlice(BYTE* record, WORD tableId);
BYTE* GetRecordSlice(BYTE* record, const DocumentData* document, WORD tableId);
// The slice of a table of the document (1 to its table count: the caller checks) without a call, for
// the loops that ask at every value.
inline BYTE* DocumentTableSlice(BYTE* record, const DocumentData* document, WORD tableId) {
  return record + 1 + 4 * std::size_t{document->tableCount} + document->tables[tableId - 1].sliceOffset;
}
// A composite record's size for the document without a call: what GetDocumentRecordSize answers.
inline WORD DocumentRecordSize(const DocumentData* document, WORD kind) {
  return static_cast<WORD>(1u + 4u * document->tableCount + document->recordLength +
                           ((kind == 1 || kind == 2) ? kPanelAreaSize : 0u));
}
void CopyRecordSlice(BYTE* destination, const BYTE* source, WORD tableId);
int SlicesEqual(const BYTE* a, const BYTE* b, WORD tableId);
int SlicesEqualInDocument(const BYTE* a, const BYTE* b, const DocumentData* document, WORD tableId);
void CopyRecordBody(BYTE* destination, const BYTE* source, const DocumentData* document);
DWORD RowPositionOffset(WORD rowTable, WORD tableId);
DWORD GetRowPosition(const BYTE* row, WORD tableId);
void SetRowPosition(BYTE* row, WORD tableId, DWORD position);
// Whether two composite records of the current document stand for the same record of the table
// (32766: the current view's main table).
int IsSameRecord(const BYTE* a, const BYTE* b, WORD tableId);
