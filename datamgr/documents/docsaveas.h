// Save As: the document alone under a new name, or with exact or blank copies of its databases. The
// targets are chosen on a working copy of the document; the copies are made, the document is written
// with them and only then switched to them, and a failure at any step undoes everything: the
// document keeps its name, tables and marks, the copies made are removed, and a file the user chose
// to replace stays as it was until its replacement is whole. The dialogs live above the data side and
// so does the copying of table data; both are installed at start-up, and until the copier is
// installed a save with copies fails as if cancelled.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

struct DocumentData;
struct OpenRequest;
struct TableDescriptor;

// The Save As choices (the dialog's radio buttons).
inline constexpr WORD kChoiceExactCopy = 130;
inline constexpr WORD kChoiceBlankCopy = 131;
inline constexpr WORD kChoiceDocumentOnly = 132;

// Mode bits of SaveDocumentAs: the low 4 bits 5 the document alone, other nonzero values copies of
// every database in that copy mode; a transfer file written with the document left on its files.
inline constexpr int kSaveModeDocumentOnly = 5;
inline constexpr int kSaveModeTransferFile = 0x4000;
inline constexpr int kSaveModeCopyMask = 0x3FFF;

// Copy modes and the copy flags they give a target.
inline constexpr WORD kCopyExact = 1;
inline constexpr WORD kCopyBlank = 4;
inline constexpr WORD kCopyTargetSet = 0x0001;
inline constexpr WORD kCopyRecords = 0x0002;
WORD CopyFlagsOfMode(WORD mode);

struct SaveAsDialogs {
  // "Save Velquist File As": nonzero when a name was chosen, *choice the choice (130 to 132).
  int (*document)(OpenRequest* request, WORD* choice);
  // "Save Database As" for one table (the request's type preselected, its name the initial one):
  // 1 chosen, 0 cancelled, else the dialog's extended error negated.
  int (*database)(OpenRequest* request);
};
// Installs the dialogs (null: none, nothing is chosen); the record is copied.
void SetSaveAsDialogs(const SaveAsDialogs* dialogs);

// Makes the copies the working copy's targets name, each whole before it takes its name, and
// switches the document to them: on success the document holds the new tables and the working copy
// the old ones. Nonzero on success; on failure nothing is switched (copies made are left to the
// caller's DeleteCopyTarget).
using DocumentTableCopier = int (*)(DocumentData* document, DocumentData* workingCopy);
DocumentTableCopier SetDocumentTableCopier(DocumentTableCopier copier);

// The target a working copy's table is to be copied to.
struct TableCopyTarget {
  std::string fileName;
  WORD typeIndex;
  DWORD typeId;
  WORD openDialogWord;
  WORD copyFlags;  // kCopyTargetSet, kCopyRecords, and the two further kinds (0x0004, 0x0008)
  bool existed;    // a file of that name was there: kept aside until the save stands, else put back
};
// The target of the working copy's table (1-based), null when none is set.
const TableCopyTarget* GetTableCopyTarget(const DocumentData* workingCopy, WORD table);

// Records the target of the working copy's table (1-based); a target set before is released first
// and the table's definition copied again from the document. 0, or -1000 without memory.
int SetTableCopyTarget(DocumentData* document, DocumentData* workingCopy, WORD table, LPCSTR fileName,
                       WORD typeIndex, WORD openDialogWord, WORD copyMode);
// Forgets the working copy's targets.
void ClearTableCopyTargets(const DocumentData* workingCopy);
// Removes a copy made for a failed Save As through its driver, opening it again when it let its
// file go, so that its side files go with it; a query file, or one that cannot be opened, by its
// file. 0 or the error.
int DeleteCopyTarget(TableDescriptor* table);

// Whether the working copy's table (0-based) moves to a new file: it has a target, or it uses again
// the file of one that has.
bool TableMovesToNewFile(const DocumentData* workingCopy, WORD table);
// Says of the document's table (1-based) that its file could not be opened again, in the engine's
// words for the status and with the file's name; the table stays as one whose file is missing.
void ReportTableLeftClosed(DocumentData* document, WORD table, SHORT status);

// The engine's table of open files holds a document's tables once, not its sources and copies
// together: a copy lets its file go once it is made, and the open files are handed from one side
// to the other table by table. For each table that moves to a new file, the one to holds is opened
// again and then the one from holds closed; when the engine's table is full, from's is closed first
// and opened again should to's fail. 0, or the status of the first open that failed (its table
// number in *failed when asked; that table stays in from, the others are handed over all the same).
SHORT HandOverOpenTables(const DocumentData* workingCopy, DocumentData* from, DocumentData* to,
                         WORD* failed = nullptr);
// Tests: called with each table of a hand-over just before it is opened, so that a test can make
// that open fail (null: none).
void SetHandOverHook(void (*hook)(const TableDescriptor* opening));

// Room in the built-in engine's table of open files for files a document does not hold (a table
// copied beside its source, a new table's companion file, a copy opened again to be deleted): when
// fewer than two entries can be had, other open tables of the document let their files go until
// Restore, or until the object ends, which says of each table it cannot open again that its file
// could not be opened.
class TableFileRoom {
 public:
  explicit TableFileRoom(DocumentData* document) : d_(document) {}
  ~TableFileRoom();
  TableFileRoom(const TableFileRoom&) = delete;
  TableFileRoom& operator=(const TableFileRoom&) = delete;

  // Makes the room with table at (0-based; -1 any) open. 0, or the status of opening that table
  // again when it was one of those closed (it then stays closed).
  SHORT Make(int at = -1);
  // Opens the closed tables again: 0, or the status of the first open that failed with its table's
  // number (1-based) in *table when asked; a table that cannot be opened stays closed, as a table
  // whose file is missing.
  SHORT Restore(WORD* table);

 private:
  DocumentData* d_;
  std::vector<WORD> closed_;
};

// 1 when the document was saved. A name, a copy or a mode skip the first dialog; a name receives
// the name written when the document stays on its old files.
int SaveDocumentAs(DocumentData* document, std::string* name, DocumentData* copy, int mode);
