// Binding one table of a document being read to its database file.
#pragma once

#include "wintypes.h"

// Bits of a table descriptor's openFlags.
inline constexpr WORD kTableOpenedReadOnly = 0x8000;
inline constexpr WORD kTableMemoFileMissing = 0x4000;
inline constexpr WORD kTableDriverState = 0x0001;

// Opens table tableId (1-based) of the current document through its database type's driver and
// lays out its record. besideDocumentFirst: the document was moved, so the table's file beside it
// is the likelier place. options: the reader's flags (datamgr/documents/docfile.h). readOnly opens
// the table read-only. 0; 55540 (IDS_ERR_NO_DRIVER_FOR_DB) when no database type has its type id;
// 3 when it was skipped; or the driver's status.
int OpenDocumentTable(WORD tableId, void* dialogState, BOOL besideDocumentFirst, WORD options, BOOL readOnly);
