// The document record: one DocumentData per open document, the root of its tables (one
// TableDescriptor each, with their FieldDescriptor arrays), the two pseudo-tables, variables, joins,
// code blocks and the subsystems' objects. These are typed records held in memory; their byte form
// belongs to the document file's reader and writer.
//
// The formula library's EXPREXTRACTS reads the table count from the first 16-bit word of the record
// its context points at: tableCount is therefore the first member of DocumentData (checked below),
// so a DocumentData* is that context as it stands.
//
// Paths are kept whole: the document's path and a table's file name are pool strings of whatever
// length the path has (a Linux path can be far longer than the 144 characters of the stored form), so
// that a save or a table open never goes to a cut name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "datamgr/driverapi.h"
#include "wintypes.h"

class RHandleList;
class RStyleArray;
class RMacroArray;
class RoutingSlip;
struct CustomMenuList;
struct KeptViews;
struct OleDocumentObject;
struct ServerConnection;

// Table ids.
inline constexpr WORD kNoTable = 0;
inline constexpr WORD kNoTableAlt = 0xAAAA;
inline constexpr WORD kCalcTableId = 0x7FFF;
inline constexpr WORD kVariableTableId = 32765;
inline constexpr WORD kPseudoTableId = 32766;
inline constexpr WORD kBothPseudoTables = 0x7F00;
// The type id and open-table mark of a pseudo-table.
inline constexpr DWORD kPseudoTypeId = 0x00007F00;
// Field ids.
inline constexpr DWORD kNoField = 0xAAAAAAAA;
inline constexpr DWORD MakeFieldId(WORD table, WORD number) {
  return (DWORD{table} << 16) | number;
}
inline constexpr WORD FieldTable(DWORD id) {
  return static_cast<WORD>(id >> 16);
}
inline constexpr WORD FieldNumber(DWORD id) {
  return static_cast<WORD>(id & 0xFFFF);
}

// flags of DocumentData.
inline constexpr WORD kDocDownloadOnPreview = 0x0001;
inline constexpr WORD kDocViewTabsHidden = 0x0100;
inline constexpr WORD kDocTransferFile = 0x0200;
inline constexpr WORD kDocAddNewFieldsToView = 0x0400;
inline constexpr WORD kDocViewFile = 0x0800;
inline constexpr WORD kDocEmbedded = 0x1000;
inline constexpr WORD kDocBeingRead = 0x2000;
inline constexpr WORD kDocFullRecordLock = 0x8000;
// The document's display word: while the layout is deferred (and not released) no view is laid out
// and no grid rows are prefetched.
inline constexpr WORD kDocLayoutDeferred = 0x0020;
inline constexpr WORD kDocLayoutReleased = 0x0008;
// The field order mode of the document's field lists (0, 4, 8 or 12).
inline constexpr WORD kDocFieldOrderMask = 0x000C;

inline constexpr int kTableNameSize = 144;
inline constexpr int kFieldNameRoom = 33;
inline constexpr int kDocumentPasswordSize = 16;
// The one-byte mask each character of a document password is kept under, in memory and in the file.
inline constexpr BYTE kDocumentPasswordMask = 0x5A;
inline constexpr WORD kDocumentPoolSize = 10240;

// The compiled formula record: a 14-byte head, the code, then the running-summary area. One pool block.
struct FormulaRecordHead {
  WORD table;  // the table the formula depends on (0 none or several)
  WORD flags;  // 0x01 involves summaries, 0x02 simple summaries only, 0x08 under analysis
  WORD resultLength;
  WORD resultType;
  WORD summarySize;    // bytes of the running-summary area
  WORD summaryOffset;  // 14 + code length, 0 without an area
  WORD codeLength;
};
inline constexpr WORD kFormulaHeadSize = 14;
static_assert(sizeof(FormulaRecordHead) == kFormulaHeadSize, "the code follows the 14-byte head");
inline constexpr WORD kFormulaSummaries = 0x01;
inline constexpr WORD kFormulaSimpleSummaries = 0x02;
inline constexpr WORD kFormulaUnderAnalysis = 0x08;
inline constexpr WORD kFormulaChained = 0x8000;

// A field's default-value option record: its kind, the length of its data and the data (from byte 4).
// A serial number's data holds its current value (a long) and, from data byte 4, its sequence name.
struct DefaultValueHead {
  WORD kind;  // 2 serial number
  WORD length;
};
inline constexpr WORD kDefaultSerialNumber = 2;
inline constexpr WORD kDefaultCreationFormula = 6;
inline constexpr WORD kDefaultModificationFormula = 9;

// A field's validation options as one pool block: this head, then the text lists and the formula
// record it names by their offsets from the block's start (0: none), so a copy of the block is whole.
// A text list: 16-bit count, 16-bit entry size, 8-bit kind, then count entries of entry size bytes.
struct ValidationHead {
  BYTE required;
  BYTE unique;
  WORD rangeOffset;  // kind 1: from and to
  WORD listOffset;   // kind 0: the allowed values
  WORD formulaOffset;
  DWORD existingField;  // 0 none
};
inline constexpr WORD kTextListHeadSize = 5;

// The first block of a calculated field's summary definition chain, and the reference a variable
// holds: a view by its 1-based position (0: summarised over a joined table, named by the second word;
// else the second word is the panel number) and the view's panel table by its object id. view is the
// view's handle once resolved, else null.
struct SummaryDefinition {
  void* next;  // the chain's link
  WORD viewNumber;
  WORD second;
  DWORD objectId;
  HANDLE view;
};

// The decimals of a number field that has none fixed (a variable's, once its field was retyped): it
// shows as many as its value has.
inline constexpr WORD kNoFixedDecimals = 0xFFFF;

// Field types whose values are held outside the record (a 32-bit reference in the value slot).
inline constexpr WORD kMemoFieldType = 4;
inline constexpr WORD kPictureFieldType = 6;

// What a field, a join side or a key list asks of its table's driver to have an index on a key: the
// key list (a moveable ExprList, null until made), its key size (EXPRSIZES of the list) and the index
// number the driver gave (0: no index).
struct ExprList;
struct IndexRequest {
  ExprList* keyList;
  WORD keySize;
  WORD indexNumber;
};

// The records a field owns lie side by side (the formula to the second extra options in one 64-byte
// run, the index's key list just after the index words), so that freeing a table's fields reads two
// cache lines of each. The options from marks up to indexWorking are moved and cleared as one block.
struct FieldDescriptor {
  // The driver's field entry, as it comes (valueOffset + 1: the work record begins with a status byte).
  WORD type;  // 0 number, 1 text, 2 date, 3 time, 4 memo, 5 boolean, 6 picture
  WORD length;
  WORD decimals;
  char name[kFieldNameRoom];
  BYTE fieldFlags;  // kFieldHidden; not the driver's, it takes the byte after the name
  WORD driverFieldNumber;
  WORD valueOffset;
  WORD fileOffset;
  SHORT isDouble;
  DWORD driverReserved;
  WORD valueSize;  // 8 number, length + 1 text, 4 date/time/memo/picture, 2 boolean
  WORD marks;      // 0x8000 value changed, 0x1000 and 0x2000 default-value changes
  WORD options;    // 0x0001 keeps cached state, 0x0002 File Info mark, 0x0004 collect mark, 0x0010 cached
  WORD options2;
  WORD working[2];
  FormulaRecordHead* formula;
  void* blockChain;
  DefaultValueHead* defaultValue;
  void* validation;
  void* pictureOptions;
  BYTE* initialValue;  // 16-bit length, then the text
  void* extraOptions[2];
  WORD indexWorking[2];
  WORD linkWords[2];          // stored when bit 15 of options2 is set
  IndexRequest indexRequest;  // the field's own index; its key list is the field's
  DWORD linkedField;
  DWORD fieldId;
  // The field's entry options: 0 none; otherwise kEntryModifiable must be set for it to be typed into.
  DWORD entryOptions;
};
inline constexpr DWORD kEntryModifiable = 0x0002;
// Left out of every field list and count.
inline constexpr BYTE kFieldHidden = 0x01;

inline constexpr WORD kMarkValueChanged = 0x8000;
// Marks of a field's index: one asked for it and built, the field indexed in its table, a unique
// rule, the target of another field's "in existing field" rule, treated as indexed by its table.
inline constexpr WORD kMarkIndexBuilt = 0x0001;
inline constexpr WORD kMarkIndexed = 0x0010;
inline constexpr WORD kMarkUnique = 0x0040;
inline constexpr WORD kMarkLookupField = 0x0080;
inline constexpr WORD kMarkTreatedIndexed = 0x4000;
inline constexpr WORD kMarkDefaultSerial = 0x1000;
inline constexpr WORD kMarkDefaultChanged = 0x2000;
inline constexpr WORD kOptionKeepsCachedState = 0x0001;
inline constexpr WORD kOptionFileInfoMark = 0x0002;
inline constexpr WORD kOptionCollectMark = 0x0004;
inline constexpr WORD kOptionCachedState = 0x0010;

struct TableDescriptor {
  char* fileName;  // pool string, whole; null: none
  DWORD typeId;
  WORD connectionNumber;
  char name[kTableNameSize];
  WORD fieldCount;
  WORD tableFlags;  // bit 0 read-only; high byte the alias group
  // The pool fileName was made in, 0 when not known: whoever sets fileName sets this with it, so that a
  // document whose pool goes leaves its tables' paths to the pool.
  WORD pathPool;
  DWORD fileValues[2];
  WORD typeIndex;
  ServerConnection* connection;  // null for file tables
  OpenTableHead* openTable;      // null while closed; PseudoOpenTable() for a pseudo-table
  WORD sliceLength;
  WORD recordLength;
  WORD workLength;
  WORD sliceOffset;
  LONG recordCount;
  BYTE* workRecord;         // global block
  FieldDescriptor* fields;  // global block, never smaller than one record
  DWORD* lists[2];          // pool blocks of fieldCount entries (the second ended by 0)
  WORD tableId;
  WORD openFlags;  // 0x8000 read-only, 0x4000 memo file missing, 0x0001 driver state
  BYTE* previousRecord;
  WORD partnerTable;  // the working word of the field-reference passes
  BYTE builtOrder;    // the field order mode lists[0] was last built in
};

// Bit 0 of a table's tableFlags: the table was set to read-only in the document.
inline constexpr WORD kTableFlagReadOnly = 0x0001;

inline OpenTableHead* PseudoOpenTable() {
  return reinterpret_cast<OpenTableHead*>(static_cast<std::uintptr_t>(kPseudoTypeId));
}
inline bool IsPseudoTable(const TableDescriptor& t) {
  return t.typeId == kPseudoTypeId;
}
// The alias group of a table (0 none).
inline BYTE AliasGroup(const TableDescriptor& t) {
  return static_cast<BYTE>(t.tableFlags >> 8);
}

// A variable: the field id it stands for (its own id, table 32765, once copied) and its linked field.
struct VariableEntry {
  DWORD fieldId;
  DWORD linkedField;
  WORD viewReference;  // 1-based view number, 0 none
  WORD panel;
  DWORD objectId;
  HANDLE view;  // the view once resolved, else null
};
struct VariableBlock {
  WORD count;
  VariableEntry* entries;  // pool block
};

// One join of the document; the two sides' field arrays live in the same pool block after the
// record, side A's first, each with room for the pair count rounded up to 4.
struct JoinSide {
  WORD tableId;
  WORD options;         // kJoinDelete, kJoinInsert
  WORD workingOptions;  // the copy the join dialogs edit, committed on OK
  void* keyList;        // ExprList of the side's fields, joins of more than one pair only
  WORD keySize;
  WORD keyIndex;  // the table's index on the key list, 0 none
  DWORD* fieldIds;
};
struct JoinRecord {
  JoinRecord* next;
  WORD pairCount;
  WORD basePairCount;  // while the Join dialog is open: the committed pairs; the rest its working copies
  JoinSide sides[2];
};
// A side's options: deleting a record of the other table deletes this table's matching records;
// typing into a blank joined record inserts one.
inline constexpr WORD kJoinDelete = 0x0001;
inline constexpr WORD kJoinInsert = 0x0002;
// A side's room for field ids: the pair count rounded up to a multiple of 4, at least 4.
inline constexpr DWORD kJoinPairStep = 4;
inline constexpr DWORD JoinPairRoom(DWORD pairs) {
  return pairs <= kJoinPairStep ? kJoinPairStep : (pairs + kJoinPairStep - 1) / kJoinPairStep * kJoinPairStep;
}

// One code block: a block of the document's pool (as the list of them is; a document freed with its
// pool leaves both to it) whose first 16-bit word is its byte length, and the word used while the
// blocks are renumbered.
struct CodeBlockEntry {
  BYTE* block;
  WORD renumber;
};

// One stored find of the document (its use count first). The condition record is kept as stored:
// its first 32-bit value is its size, and the word at its byte 28 is an offset from its start (the
// key area) when the word at its byte 36 is nonzero.
struct StoredFind {
  WORD useCount;
  WORD second;
  HGLOBAL conditions;  // its condition set (datamgr/finds/conditionsets.h), null: none
  BYTE* keyBlock;      // pool block (a sized block), null: none
  void* requestTexts;
  WORD requestCount;
  WORD specialKind;     // the Find Special kind, 0 none
  HGLOBAL specialKeys;  // the Find Special key list
  WORD copyNumber;      // the number of its copy in another document while views are copied
  WORD newNumber;       // its number while the list is compacted
};

struct DocumentData {
  WORD tableCount;  // first: the record EXPREXTRACTS reads the count from
  char* path;       // pool string, whole
  WORD joinCount;
  WORD viewCount;
  WORD oldMacroCount;
  WORD connectionCount;
  WORD codeCount;
  WORD findCount;
  WORD viewNameCounters[7];
  WORD displayWord;
  WORD flags;
  BYTE passwordLength;
  BYTE password[kDocumentPasswordSize];  // masked, never in clear
  BYTE openOptions;                      // 0x01 design password given, 0x02 read-only
  BYTE unused;
  WORD pool;
  BYTE saved;
  BYTE modified;
  WORD recordLength;
  RHandleList* views;
  TableDescriptor* tables;
  TableDescriptor* calcTable;
  TableDescriptor* pseudoTable;
  VariableBlock* variables;
  JoinRecord* joins;
  WORD* joinMatrix;  // tableCount x tableCount, row = root table
  BYTE* scratchRecord;
  HGLOBAL oldMacros;
  ServerConnection** connections;  // while the document is read or written
  CodeBlockEntry* codeBlocks;
  StoredFind* finds;        // findCount entries
  RStyleArray* styleSheet;  // the document's named styles
  CustomMenuList* menus;
  RMacroArray* macros;
  RoutingSlip* info;
  OleDocumentObject* oleDocument;
  KeptViews* keptViews;  // the views read as bytes alone (keptviews.h), null when none
  // Names the document in the object streams it writes, unique within the run and across running
  // instances; 0 until the first stream asks for it (winmgr/views/objectstream.h). Not stored.
  DWORD streamId;
};
static_assert(offsetof(DocumentData, tableCount) == 0, "EXPREXTRACTS reads the count at offset 0");

// --- Record, descriptors ---------------------------------------------------------------------------

// A new record in the pool (0: a new pool of 10,240 bytes, destroyed again on failure); null on failure.
DocumentData* NewDocumentData(LPCSTR path, WORD pool);
// The same for a reader whose file mostly brings its own flags and information: flags 0 instead of
// the settings' (reading the settings is most of the cost of reading a small document), and no
// information record (info null) until the file's is read or GiveDocumentInfo makes one.
DocumentData* NewDocumentDataForReading(LPCSTR path, WORD pool);
// A document without an information record gets a new one (its author the user); 0 or -1000.
int GiveDocumentInfo(DocumentData* document);
// The flags a new document takes from the settings.
WORD DocumentFlagsFromSettings();
// Frees everything the record owns (a transfer document's open tables deleted through their drivers);
// destroys the pool when asked. 1.
int FreeDocumentData(DocumentData* document, BOOL destroyPool);
// A copy with its own table descriptors, pseudo-descriptors, style sheet and variables; null on failure.
DocumentData* CopyDocumentData(const DocumentData* source, WORD flag, BOOL newPool);
// Copies the name (not the file name), flags and fields; the new field array or null.
FieldDescriptor* CopyTableDescriptor(const TableDescriptor* source, TableDescriptor* destination, WORD pool,
                                     WORD flag);
// Frees the descriptor's owned records, closes its table (real tables) and zeroes it. A field's owned
// option records (formula, default, validation, picture, initial value, the further options) are blocks
// of the document's pool; its chain is a chain of pool blocks.
void FreeTableDescriptor(TableDescriptor* table);
// Frees the records one field descriptor owns (the descriptor itself is left as it is).
void FreeFieldDescriptorRecords(FieldDescriptor* field);
// Frees the records of count fields and the global block that holds them. Null is ignored.
void FreeFieldArray(FieldDescriptor* fields, WORD count);
// The descriptor with copies of its owned records in the pool; false (the target zeroed) without memory.
bool CopyField(const FieldDescriptor& from, FieldDescriptor* to, WORD pool);
// The table's file name (empty when none) and setting it (whole, in the document's pool); 0 or -1000.
LPCSTR GetTableFileName(const TableDescriptor* table);
int SetTableFileName(DocumentData* document, TableDescriptor* table, LPCSTR fileName);
int SetDocumentPath(DocumentData* document, LPCSTR path);
// An empty field array (one zeroed record, count 0); the array or null.
FieldDescriptor* InitFieldArray(DocumentData* document, WORD tableId);
// Rebuilds the fields from the open table; nonzero on success (on failure the old array is kept).
int LoadTableFields(TableDescriptor* table, BOOL matchByName);
// Places the stored fields of a table read from a document in the open table's records: where each
// field's value lies in the driver's record (matched by its position in the file), which the
// document does not store. 0, or the driver's status; fields the file no longer has keep their
// placing.
SHORT PlaceStoredFields(TableDescriptor* table);
// Nonzero when the names denote the same field for the database type.
int FieldNamesMatch(WORD typeIndex, DWORD argument, LPCSTR a, LPCSTR b);
// Lengths, work record and previous-record image of a table; nonzero on success.
int LayoutTableRecord(TableDescriptor* table);
// The same in two steps, so that several tables can be laid out all or none: the blocks and lengths
// the layout takes for the table with fieldCount fields (a pseudo-table's sizes from its first
// fieldCount fields), reserved (nonzero on success); then the layout, which takes the blocks over and
// cannot fail.
struct TableRecordBlocks {
  BYTE* work = nullptr;
  BYTE* previous = nullptr;
  WORD sliceLength = 0;
  WORD recordLength = 0;
  WORD workLength = 0;
};
int ReserveTableRecord(const TableDescriptor* table, WORD fieldCount, TableRecordBlocks* blocks);
void LayoutTableRecordInto(TableDescriptor* table, TableRecordBlocks* blocks);
void FreeTableRecordBlocks(TableRecordBlocks* blocks);
// The stored bytes of a field's value (without its flag byte).
WORD FieldValueSize(WORD type, WORD length);

// Option flags of ReplaceFieldDefinition: which of the edited copy's records are taken.
inline constexpr WORD kTakeFormula = 0x01;
inline constexpr WORD kTakeDefault = 0x04;
inline constexpr WORD kTakeValidation = 0x08;
inline constexpr WORD kTakePicture = 0x10;
inline constexpr WORD kTakeInitialValue = 0x20;
inline constexpr WORD kTakeChain = 0x80;
DWORD ReplaceFieldDefinition(FieldDescriptor* edited, DocumentData* document, WORD tableId, WORD fieldNumber,
                             WORD realTableId, WORD options);
// Appends the view to the document's views (its OLE view attached); its position from 0, -1 on failure.
int AddDocumentWindow(DocumentData* document, HANDLE view);
// The block's 1-based number in the code blocks (an equal block reused); 0 after the low-memory message.
WORD AddDisplayFormat(DocumentData* document, const BYTE* block);
// Renumbers every code-block reference of the current document's views into the target (null: compacts).
void RenumberCodeBlocks(DocumentData* target);
// Copies the saved descriptors of a temporary change back; 0 when no new scratch table could be made.
int RestoreTableDescriptors();

// --- The current document --------------------------------------------------------------------------

DocumentData* GetCurrentDocumentData();
// Switches the current document (with the current view); answers the previous one.
DocumentData* SetCurrentDocument(DocumentData* document);
// Makes a document current for a scope and restores the previous one afterwards.
class CurrentDocumentScope {
 public:
  explicit CurrentDocumentScope(DocumentData* document) : previous_(SetCurrentDocument(document)) {}
  ~CurrentDocumentScope() { SetCurrentDocument(previous_); }
  CurrentDocumentScope(const CurrentDocumentScope&) = delete;
  CurrentDocumentScope& operator=(const CurrentDocumentScope&) = delete;

 private:
  DocumentData* previous_;
};

// --- Caller errors ---------------------------------------------------------------------------------

// A caller's fault (a bad table or field id): one log line, and in debug builds an assertion unless the
// break is turned off (tests of the none results turn it off).
void ReportCallerError(LPCSTR routine, DWORD value);
// Turns the debug break on or off; answers the earlier setting.
BOOL SetCallerErrorBreak(BOOL on);
// How many caller errors were reported since the start.
DWORD GetCallerErrorCount();
