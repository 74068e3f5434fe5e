// The document's macros as it holds them: the macro array, each macro with its header and its array
// of steps, and the data each step owns. The stored part of a step is its first 18 bytes (kind and
// three 32-bit cells); what a cell names in memory (texts, records, blocks, a formula) is held in the
// step's own members, so the cells of owned data carry nothing.
#pragma once

#include <vector>

#include "datamgr/documents/documentdata.h"
#include "utils/namelist.h"
#include "wintypes.h"

class RString;

// Step kinds: -1 empty, 0 to 27.
inline constexpr SHORT kStepEmpty = -1;
inline constexpr SHORT kStepLastKind = 27;
inline constexpr SHORT kStepClose = 1;
inline constexpr SHORT kStepDelete = 2;
inline constexpr SHORT kStepDial = 3;
inline constexpr SHORT kStepReplicate = 4;
inline constexpr SHORT kStepEdit = 5;
inline constexpr SHORT kStepExport = 8;
inline constexpr SHORT kStepFind = 9;
inline constexpr SHORT kStepRecords = 10;
inline constexpr SHORT kStepView = 11;
inline constexpr SHORT kStepImport = 12;
inline constexpr SHORT kStepMail = 13;
inline constexpr SHORT kStepMenuSwitch = 14;
inline constexpr SHORT kStepMessage = 15;
inline constexpr SHORT kStepOpen = 17;
inline constexpr SHORT kStepPrint = 19;
inline constexpr SHORT kStepRun = 20;
inline constexpr SHORT kStepSave = 21;
inline constexpr SHORT kStepSet = 23;
inline constexpr SHORT kStepZoom = 22;
inline constexpr SHORT kStepSort = 24;
inline constexpr SHORT kStepTab = 26;
inline constexpr SHORT kStepFindSpecial = 27;

// Options of the Find step (word at 10) and of the Run step's actions.
inline constexpr WORD kFindPerform = 500;
inline constexpr WORD kFindAndWait = 510;
inline constexpr WORD kFindShowAll = 530;
inline constexpr WORD kFindRefresh = 540;
inline constexpr WORD kRunMacroAction = 8440;
inline constexpr WORD kRunReturnAction = 8441;
inline constexpr WORD kRunContinueAction = 8442;
inline constexpr WORD kRunEndAction = 8443;

// Sizes of the records steps own.
inline constexpr WORD kExportRecordSize = 170;
inline constexpr WORD kExportOptionsSize = 12;
inline constexpr WORD kExportRequestSize = 282;
inline constexpr WORD kFieldMapEntrySize = 10;
inline constexpr WORD kImportRecordSize = 666;
inline constexpr WORD kMailRecordSize = 66;
inline constexpr WORD kPrintRecordSize = 52;
inline constexpr WORD kStoredStepSize = 18;

// A list of texts a mail message owns (default-pool blocks).
struct StepTextList {
  WORD count;
  char** items;
};
// The mail message of a Mail step: the record (its list slots hold the used flag and count; the
// pointer bytes are nonzero while the texts exist) with its three address lists, its text and its
// attachments.
struct StepMail {
  BYTE record[kMailRecordSize];
  StepTextList lists[3];
  StepTextList attachments;
  char* text;
};
inline constexpr WORD kMailListOffsets[3] = {0, 8, 20};
inline constexpr WORD kMailTextOffset = 16;
inline constexpr WORD kMailAttachmentsOffset = 30;

struct MMSTEP {
  BYTE head[4];                // carries nothing
  SHORT kind;                  // at 4
  WORD words[4];               // at 6, 8 (first cell), 10, 12 (second cell)
  DWORD third;                 // at 14
  BYTE tail[4];                // carries nothing
  RString* texts[2];           // kinds 2, 9, 11, 14, 17, 21 the first; 4 and 15 both
  BYTE* record;                // kind 8 (170), 12 (666), 19 (52): a default-pool block
  BYTE* parts[3];              // kind 8: options (12), request (282), field map; kind 12: [0] its field map
  TableDescriptor* table;      // kind 12: the import's table descriptor (a default-pool block)
  StepMail* mail;              // kind 13
  HGLOBAL blocks[2];           // kind 19: its two device blocks; kinds 24, 27: [0] the key list
  FormulaRecordHead* formula;  // kinds 20, 23: a pool block
};

// The first cell as one 32-bit value.
inline DWORD StepFirstLong(const MMSTEP& step) {
  return step.words[0] | (static_cast<DWORD>(step.words[1]) << 16);
}
inline void SetStepFirstLong(MMSTEP* step, DWORD value) {
  step->words[0] = LOWORD(value);
  step->words[1] = HIWORD(value);
}

// The stored macro header (the 126 bytes written as they stand) and its fields.
inline constexpr WORD kMacroHeaderSize = 126;
inline constexpr WORD kMacroFlagsOffset = 4;
inline constexpr WORD kMacroNumberOffset = 8;
inline constexpr WORD kMacroNameOffset = 14;
inline constexpr WORD kMacroNameRoom = 30;
inline constexpr WORD kMacroKeyOffset = 124;
inline constexpr WORD kMacroHiddenFlag = 0x0400;

struct Macro30 {
  BYTE header[kMacroHeaderSize];
  BYTE reserved[14];
  MMSTEP* steps;  // a global block of capacity steps
  WORD stepCount;
  WORD capacity;
  WORD growth;
};

inline LPSTR MacroName(Macro30* macro) {
  return reinterpret_cast<LPSTR>(macro->header + kMacroNameOffset);
}
inline LPCSTR MacroName(const Macro30* macro) {
  return reinterpret_cast<LPCSTR>(macro->header + kMacroNameOffset);
}
WORD MacroHeaderWord(const Macro30* macro, WORD offset);
void SetMacroHeaderWord(Macro30* macro, WORD offset, WORD value);
// Sets the name, cut to 29 characters.
void SetMacroName(Macro30* macro, LPCSTR name);

// The document's macros in order; the position is the macro's number.
class RMacroArray : public NamedItemList {
 public:
  explicit RMacroArray(WORD pool) : m_pool(pool) {}
  RMacroArray(const RMacroArray&) = delete;
  RMacroArray& operator=(const RMacroArray&) = delete;
  ~RMacroArray() override;
  int GetNamedItemCount() const override;
  LPCSTR GetNamedItemName(int index) const override;
  WORD Count() const { return static_cast<WORD>(m_macros.size()); }
  Macro30* At(WORD index) const { return index < m_macros.size() ? m_macros[index] : nullptr; }
  // Appends the macro (the array owns it from here) and gives it its number; the index or -1 without
  // memory (the macro is then the caller's).
  int Add(Macro30* macro);
  // Room for count macros in all, so that adding up to that many cannot fail; FALSE without memory.
  BOOL Reserve(WORD count);
  WORD Pool() const { return m_pool; }

 private:
  WORD m_pool;
  std::vector<Macro30*> m_macros;
};

// A new empty array in the pool, or null without memory; deleting one deletes its macros.
RMacroArray* NewMacroArray(WORD pool);
void DeleteMacroArray(RMacroArray* macros);

// Clears the memory and gives it one empty step; null when that step cannot be had.
Macro30* ConstructMacro30(void* memory);
// A new macro in the default pool (ConstructMacro30), or null; DeleteMacro30 frees its steps and it.
Macro30* NewMacro30();
void DestroyMacro30(Macro30* macro);
void DeleteMacro30(Macro30* macro);

// Resizes the step array: added steps are zero-filled, removed ones lose their owned data; count 0
// frees the array. growth -1 keeps the growth step. FALSE without memory (nothing changed).
BOOL SetMacroStepCount(int count, int growth, Macro30* macro);
MMSTEP* GetMacroStep(Macro30* macro, WORD index);
// Appends a copy of the step (null: an empty step); its index, or -1 without memory.
int AddMacroStep(const MMSTEP* source, Macro30* macro);
// The texts a step of the kind owns (0, 1 or 2), in its first cells.
int MacroStepTextCount(SHORT kind);
// Frees what the step owns and sets the kind with its defaults (-1: the empty step).
void InitMacroStepDefaults(int kind, MMSTEP* step);
// Frees what the step owns (by its kind) and clears those members.
void FreeMacroStepParams(MMSTEP* step);
// The target (whose own data is freed first) becomes a copy of the source with copies of its owned
// data; FALSE when a copy could not be had (the target is then an empty step).
BOOL CopyMacroStep(const MMSTEP* source, MMSTEP* target);
// Copies the header and the reserved bytes, clears the target's steps, then copies each step; the
// target, or null when memory ran out.
Macro30* AssignMacro(const Macro30* source, Macro30* target);

// The number of the document's first macro of that name (trimmed; "Open" and "Close" in any case,
// others exactly); -6 for an empty name, -2 when none.
int FindMacroByName(const DocumentData* document, LPCSTR name);

// The program's Print dialog template and the last page a print record offers.
inline constexpr WORD kPrintRecordTemplate = 32706;
inline constexpr WORD kPrintRecordLastPage = 32767;
// A print record with the Print dialog's defaults (a default-pool block), and filling one: the
// program's Print template, pages 1 to 32767 with no range chosen (from and to 0xFFFF), one copy.
BYTE* CreatePrintDlgRecord();
void InitPrintDlgRecord(BYTE* record);

// The field-map bytes an export (count at byte 164) and an import record (count at byte 6) name.
DWORD ExportMapSize(const BYTE* record);
DWORD ImportMapSize(const BYTE* record);
// Copies of owned blocks: a default-pool block of size bytes, a global block, a pool formula.
BYTE* CopyStepRecord(const BYTE* source, DWORD size);
HGLOBAL CopyStepGlobal(HGLOBAL source);
FormulaRecordHead* CopyStepFormula(const FormulaRecordHead* source);
