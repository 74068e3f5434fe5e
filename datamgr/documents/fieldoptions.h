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
// Reads one entry of any version into the zeroed descriptor; its records go to the document's pool.
int ReadFieldEntry(DocumentData* document, FieldDescriptor* field);
// The fewest bytes an entry of the stream's version takes.
DWORD MinimumFieldEntrySize();

// A counted text of the first length bytes.
int WriteCountedBytes(LPCSTR text, WORD length);
// The 1-based position of the view in the document's view list, 0 when it is not there.
WORD ViewPosition(const DocumentData* document, HANDLE view);
