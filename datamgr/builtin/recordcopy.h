// Copying stored records between two built-in tables of one layout ("CopyRecords"): the source's live
// records appended to the target as the source file holds them, inside the target's bulk insert, in
// large reads and writes, for as long as each record holds exactly what decoding it and encoding the
// values for the target would write. The rest is the caller's to copy field by field, so that the
// target file comes out byte for byte as that copy makes it.
#pragma once

#include "datamgr/enginestatus.h"
#include "wintypes.h"

struct OpenTableHead;

// The entry (datamgr/driverapi.h, DriverCopyRecordsProc). Served when the target is in a bulk insert
// with its record buffer, has no indexes of its own or outside ones, and both tables have the same
// fields (type, widths, places in the record, no memo, picture or unreadable fields).
SHORT BuiltinCopyRecords(OpenTableHead* target, OpenTableHead* source, DWORD* next, DWORD* count);

// The pages a text goes through from the source's file to the target's (the engine holds texts in
// the ANSI page; a table's file holds the ANSI or the OEM page).
enum class TextPages : BYTE { kAnsiBoth, kOemBoth, kOemToAnsi, kAnsiToOem };
TextPages TextPagesBetween(BOOL sourceIsAnsi, BOOL targetIsAnsi);

// Whether the stored bytes of a live record's field are those the engine's own encoding gives the
// value decoded from them (type and widths of the field's entry; isDouble -1 for a binary number).
// A FALSE answer only means that the record must take the field-by-field way.
BOOL HoldsStoredForm(WORD type, WORD width, WORD decimals, SHORT isDouble, TextPages pages,
                     const BYTE* bytes);
