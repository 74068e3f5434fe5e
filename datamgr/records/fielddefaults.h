// Applying a field's data-entry option to a record being created or modified: the previous record's
// value, the next serial number of the table's sequence, the current date or time, a fixed value or a
// formula's value, converted to text for a text field.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

// The answer of ApplyFieldDefault when the table's driver could not give a serial number (not a
// string id): the caller reports LastFieldDefaultStatus() as the table's failure.
inline constexpr WORD kFieldDefaultSequenceFailed = 0xFFFF;

// Writes the field's value slot inside the record image (the field's table's image, at the field's
// value offset) from its data-entry option; the composite record is the one formulas are evaluated
// in (null: formulas see no record). Answers 0 (also without an option, and when a date, time or
// formula cannot be produced: the slot is then blank), 55626 "The automatic field entry failed for
// %s." when a fixed value does not convert or a serial number does not fit the field (the slot blank),
// or kFieldDefaultSequenceFailed (the slot blank).
WORD ApplyFieldDefault(TableDescriptor* table, FieldDescriptor* field, BYTE* image, BYTE* record);

// The driver's status behind the last kFieldDefaultSequenceFailed: -999 when the user cancelled a busy
// table, -3001 when the driver keeps no sequences, else the driver's failure; 0 after a success.
SHORT LastFieldDefaultStatus();
