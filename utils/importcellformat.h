// The format codes of the cells of a worksheet being imported: the import keeps the position of the
// file's format table and the pairs that map a stored format byte to the import's own code.
#pragma once

#include "kernel/file.h"
#include "utils/status.h"
#include "wintypes.h"

struct ImportFormatPair {
  WORD code;
  BYTE format;
};

// The part of a worksheet import's state its cell formats are read from.
struct WorksheetImportState {
  HFILE file;
  BOOL hasFormatTable;
  DWORD formatTableOffset;  // where the table of 16-byte cell slots starts
  DWORD position;           // where the import reads next
  const ImportFormatPair* formatPairs;
  WORD formatPairCount;
};

// The import the cell formats are read from (null: none); the import sets it for its run.
void SetCurrentWorksheetImport(const WorksheetImportState* state);
const WorksheetImportState* GetCurrentWorksheetImport();

// The code of the cell's format: the format byte of the cell's slot in the format table (the low 12
// bits of the reference number the slot) mapped through the import's pairs; 0 when no pair has the
// byte, or when the import has no format table. The file is left at the import's position. 0, or
// kImportReadFailed when a seek or the read fails.
SHORT ReadImportCellFormat(DWORD reference, WORD* code);
