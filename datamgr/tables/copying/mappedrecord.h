// Applying a copy plan to one record: the target record image built from the source record's values,
// and the memo and picture values written once the target record exists.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/tables/copying/copyplan.h"
#include "wintypes.h"

// The status byte of a built image when a value was there but could not be converted.
inline constexpr BYTE kImageNotConverted = 2;

// Builds the target image from the entries (the value or the late plan). A source value comes from the
// source image when one is given and the field is of a table, else from the source composite record.
// Match entries are applied only to a new record. *changed is set when a written value differs from
// what the image held (set on entry, everything counts as changed). A new image whose values could not
// all be converted keeps status kImageNotConverted. Defaults are applied in a temporary composite record
// of the target document whose target slice is the image: a new record's, or a changed record's
// modification defaults. 1; 0 when that record cannot be allocated (the image then lacks its
// defaults; the caller stops with the low-memory message); kMappedDefaultFailed when the table's
// driver could not give a serial number (the caller reports LastFieldDefaultStatus()).
inline constexpr int kMappedDefaultFailed = -1;
int BuildMappedRecord(BYTE* sourceRecord, const FieldMapEntry* entries, WORD count, BOOL newRecord,
                      DocumentData* sourceDocument, DocumentData* targetDocument, WORD targetTable,
                      BYTE* sourceImage, BYTE* targetImage, BOOL* changed);

// Writes the memo plan's values for the target record (its id at the start of the image, after the
// status byte) through the target table's driver. Unless *changed is set, a value equal to the target's
// is not written; a value written sets *changed. The entries written; *status (may be null) gets the
// first driver failure, 0 without one.
int CopyMemoFields(BYTE* sourceRecord, const FieldMapEntry* entries, WORD count, DocumentData* sourceDocument,
                   TableDescriptor* target, BYTE* sourceImage, BYTE* targetImage, BOOL* changed,
                   SHORT* status = nullptr);
