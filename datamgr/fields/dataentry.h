// A field's data-entry option: the default value that fills the field automatically when a record is
// created (kinds 1 to 6) or also whenever it is modified (kinds 7 to 9, and 6 again while the record
// is still the pending new one). One block of the document's pool owned by the field descriptor.
//
// The block is the descriptor's DefaultValueHead (kind, data length) followed by the kind's data:
// nothing, a serial number's three longs, a fixed value's NUL-terminated text, or a formula record.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/autoentry.h"
#include "wintypes.h"

using DataEntryOption = DefaultValueHead;

// The kinds of a data-entry option.
inline constexpr WORD kDataEntryNothing = 0;  // no record is kept for it
inline constexpr WORD kDataEntryPreviousRecord = 1;
inline constexpr WORD kDataEntrySerialNumber = kDefaultSerialNumber;
inline constexpr WORD kDataEntryCreationDate = 3;
inline constexpr WORD kDataEntryCreationTime = 4;
inline constexpr WORD kDataEntryData = 5;  // a fixed value typed as text
inline constexpr WORD kDataEntryCreationFormula = kDefaultCreationFormula;
inline constexpr WORD kDataEntryModificationDate = 7;
inline constexpr WORD kDataEntryModificationTime = 8;
inline constexpr WORD kDataEntryModificationFormula = kDefaultModificationFormula;
inline constexpr WORD kLastDataEntryKind = 9;

// The longest fixed value's text the options take, its NUL not counted.
inline constexpr WORD kDataEntryTextLimit = 256;

// A serial number's data. Stored little-endian as three longs: the starting (current) number at data
// byte 0, the sequence reference the table's driver gave at byte 4 (0 until it gives one), the
// increment at byte 8. Older records end after the reference: their increment is 1.
struct SerialNumberData {
  LONG start;
  DWORD sequence;
  LONG increment;
};
inline constexpr WORD kSerialNumberDataSize = 12;

// The option's data (the bytes after its head).
BYTE* DataEntryData(DataEntryOption* option);
const BYTE* DataEntryData(const DataEntryOption* option);

// A new option in the pool: the kind and a copy of length bytes of data (data may be null for none);
// null when memory runs out.
DataEntryOption* MakeDataEntryOption(WORD pool, WORD kind, const void* data, WORD length);
// A new serial-number option with sequence reference 0; null when memory runs out.
DataEntryOption* MakeSerialNumberOption(WORD pool, LONG start, LONG increment);
// A copy of the option in the pool; null for none or when memory runs out.
DataEntryOption* CopyDataEntryOption(WORD pool, const DataEntryOption* option);

// The serial number's data of a kind 2 option (missing bytes read as start 0, reference 0, increment
// 1); 0 for another kind, else 1.
int ReadSerialNumberData(const DataEntryOption* option, SerialNumberData* out);
// Writes the serial number's data back into a kind 2 option of kSerialNumberDataSize bytes or more; 0
// when the option has no room for it.
int WriteSerialNumberData(DataEntryOption* option, const SerialNumberData& data);

// The option's fixed value (kind 5) as a text; empty for another kind.
const char* DataEntryText(const DataEntryOption* option, char* out, WORD size);
// The option's formula record (kinds 6 and 9) when its data holds a whole one; else null.
const FormulaRecordHead* DataEntryFormula(const DataEntryOption* option);
FormulaRecordHead* DataEntryFormula(DataEntryOption* option);

// The string id of the kind's name as the Field Definition dialog shows it ("Previous Record", "Auto-
// enter Serial", "Creation Date" ... "Modification Formula"); 0 for kind 0 and unknown kinds.
UINT DataEntryKindNameId(WORD kind);
// The name of the option's kind into out (empty for none or kind 0); its length.
int DescribeDefaultValue(const DataEntryOption* option, LPSTR out, int size);
