// The stored field entry of a table descriptor block, with the option records that follow it.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// Presence bits of a field's marks: which option records follow its entry.
inline constexpr WORD kStoredFormula = 0x0002;
inline constexpr WORD kStoredDefault = 0x0004;
inline constexpr WORD kStoredValidation = 0x0008;
inline constexpr WORD kStoredSummary = 0x0100;
inline constexpr WORD kStoredPicture = 0x0200;
inline constexpr WORD kPictureNotStored = 0x0400;
inline constexpr WORD kStoredInitialValue = 0x0800;
// Bit 15 of the second options word: the two link words follow.
inline constexpr WORD kStoredLinkWords = 0x8000;

// Sets the field's presence bits from the records it has and answers its entry's stored size.
DWORD FieldEntrySize(FieldDescriptor* field);
int WriteFieldEntry(const DocumentData* document, const FieldDescriptor* field);
// Clears the descriptor and reads one entry of any version into it; its records go to the
// document's pool.
int ReadFieldEntry(DocumentData* document, FieldDescriptor* field);
// Reads count entries in turn as ReadFieldEntry does, until one fails; *read gets the number of
// entries begun (the failed one counted). Each entry begun gets the field ids of its place in table
// tableId (0: none). Entries from *read on are left as they were.
int ReadFieldEntries(DocumentData* document, FieldDescriptor* fields, WORD count, WORD tableId, WORD* read);
// The fewest bytes an entry of the stream's version takes.
DWORD MinimumFieldEntrySize();

// A validation record's text list at the offset (its head's count and entry length words), or null when
// the offset is 0 or names none that lies inside the record's block.
const BYTE* ValidationListAt(const void* record, WORD offset);
// The validation record's formula, or null when its offset names none that lies inside the block.
const FormulaRecordHead* ValidationFormulaAt(const void* record);
// One validation record in the pool from its parts: the head's flags and field id, then the two lists
// (null for none) and the formula record (formulaSize bytes), each at an aligned offset the head then
// names. 0 with the record in *out; kStreamDamaged when it would not fit one block, kStreamNoMemory.
int AssembleValidationOptions(WORD pool, const ValidationHead& head, const BYTE* range, DWORD rangeSize,
                              const BYTE* list, DWORD listSize, const FormulaRecordHead* formula,
                              DWORD formulaSize, void** out);

// A counted text of the first length bytes.
int WriteCountedBytes(LPCSTR text, WORD length);
// The 1-based position of the view in the document's view list, 0 when it is not there.
WORD ViewPosition(const DocumentData* document, HANDLE view);
