// Binding one table of a document being read to its database file.
#pragma once

#include "wintypes.h"

// Bits of a table descriptor's openFlags.
inline constexpr WORD kTableOpenedReadOnly = 0x8000;
inline constexpr WORD kTableMemoFileMissing = 0x4000;
inline constexpr WORD kTableDriverState = 0x0001;

// The answer of a table the user chose not to replace, or whose connection could not be made.
inline constexpr int kTableSkipped = 3;

// Opens table tableId (1-based) of the current document through its database type's driver and
// lays out its record. besideDocumentFirst: the document was moved, so the table's file beside it
// is the likelier place (a table found at the other place takes that path and marks the document
// modified). A table found at neither asks whether another database replaces it (unless options
// ignore failures); the one chosen rebinds the table and every table of its alias group. options:
// the reader's flags (datamgr/documents/docfile.h). readOnly opens the table read-only. 0; 55540
// (IDS_ERR_NO_DRIVER_FOR_DB) when no database type has its type id; kTableSkipped when the user
// declined or no connection was made; or the driver's status.
int OpenDocumentTable(WORD tableId, void* dialogState, BOOL besideDocumentFirst, WORD options, BOOL readOnly);
