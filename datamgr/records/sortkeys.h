// Sort specifications and the keys made from them.
//
// A sort order is a compiled key: an expression list (ExprList) whose entries are compiled formulas,
// each with its value type, key length and direction (1 ascending, 0 descending); the header's
// reserved word holds the table the list was made for. The same lists serve every kind of key, each
// owned by exactly one holder and copied whenever it crosses to another:
//   - the sort a caller asks for (a find-and-sort request, the Sort dialog, a macro): the caller's;
//   - the sort in force for a view: the record set's sort keys, a copy the set owns and frees;
//   - a layout's default sort: kept with the view record, the main layout's for the main table;
//   - the planner's keys of each table, and a joined table's order of rows within each parent row
//     (the record set entry's key expressions, freed with the record set);
//   - a summary key group: a leading placeholder key (the group ordinal) and the summary fields' keys;
//   - an index request's key list (BuildFieldIndexKey) and a match key (BuildMatchKey).
//
// A key holds one part per entry: a flag byte (kKeyPartBlank for a blank value, else 0), then the
// value in the entry's key length (a number 8 bytes, a text its characters and a zero, a date or time
// 4, a boolean 2). Blanks sort before every value; a descending part turns the order over.
//
// Stored (a sort step of a macro), a list is an image of its own: an 8-byte header (handle word, size,
// table word, entry count), one 10-byte entry per key (code offset from the image's start, value type,
// key length, code length, ascending flag), then the codes; every word little-endian.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "datamgr/fields/formatsample.h"
#include "datamgr/fields/formulas.h"
#include "datamgr/records/fieldindexes.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"
#include "wintypes.h"

inline constexpr BYTE kKeyPartBlank = 0x80;

inline constexpr WORD kSortImageHeaderSize = 8;
inline constexpr WORD kSortImageEntrySize = 10;

// The table a list was made for (0 none).
WORD GetSortSpecTable(const ExprList* list);
void SetSortSpecTable(ExprList* list, WORD table);

// Where part index (0-based) of a key of the list begins.
WORD KeyPartOffset(const ExprList* list, WORD index);
// The part of the key as ReadKeyValue takes it (index below the list's count).
KeyValuePart KeyPartAt(const ExprList* list, const BYTE* key, WORD index);
// Reads part index of the key back into out (room for the part's key length + 1 bytes): 0 with
// *blank, or -1 for a part whose type has no key form.
SHORT ReadSortKeyPart(const ExprList* list, const BYTE* key, WORD index, BYTE* out, WORD* blank);

// A list from its stored image: 0 with a new list, EXPR_ERR_MALFORMED for an image that is cut short,
// whose sizes or offsets disagree or whose code does not check, -1000 without memory. Nothing is
// made on failure.
SHORT ReadSortSpecImage(const BYTE* image, DWORD length, ExprList** list);
// The stored image of the list in a new moveable global block (codes of removed entries left out):
// 0 with the block and its length, -1000 without memory or for a list too large for the image.
SHORT MakeSortSpecImage(const ExprList* list, HGLOBAL* image, DWORD* length);

// Appends the formula's code as a key of its result type and length: 0 or -1000 (the list stays).
SHORT AppendFormulaKey(ExprList** list, const FormulaRecord* formula, WORD ascending);
// Appends the field's own expression compiled in the reference mode (kDocumentReferences or
// kSingleTableMode): 0, kIndexKeyMissing when it does not compile, or -1000.
int AppendFieldKey(DocumentData* d, ExprList** list, DWORD fieldId, WORD mode, WORD ascending);
// A new list of one ascending key, the field's own expression compiled in the reference mode; null
// when it does not compile or without memory.
ExprList* MakeFieldKeyList(DocumentData* d, DWORD fieldId, WORD mode);

// The key of an index over the fields, in this order, ascending: when the request has no key list
// yet one is made of the fields' own expressions over their table and its key size stored (a field
// that does not compile gives kIndexKeyMissing, no list kept); then the request runs for the table's
// default-sort index. 0, kIndexKeyMissing, -1000 or the request's engine code.
int BuildFieldIndexKey(DocumentData* d, OpenTableHead* table, IndexRequest* request, const DWORD* fieldIds,
                       WORD count);

// The key on which records of two tables are matched (imports): one side's fields of a field map.
struct MatchKey {
  DocumentData* document;
  WORD table;
  ExprList* keyList;  // its table word holds the table
  WORD keyLength;
  BYTE* keyBuffer;  // locked, keyLength bytes
  HGLOBAL keyBufferHandle;
};

// A field pair array's entries (kFieldPairEntrySize bytes: a 16-bit flags word, the first field id,
// the second field id) marked with this flag are compared to match records.
inline constexpr WORD kFieldPairMatch = 0x0002;

// Builds the key list of one side of the pairs marked kFieldPairMatch: the first field ids when side
// is non-zero, else the second; kNoField is left out. Each field's expression is compiled over the
// document, ascending; the key buffer is zero-filled. 1, kIndexKeyMissing for a field that does not
// compile, -1000 without memory; on failure the key holds nothing.
int BuildMatchKey(MatchKey* key, WORD side, DocumentData* d, WORD table, const BYTE* pairs, WORD count);
// Evaluates the key for a record whose values the procedure supplies into the key buffer: 0, or the
// formula library's error (the buffer then holds every part blank).
SHORT EvaluateMatchKey(MatchKey* key, FieldValueProc values, ExprContext context);
// Orders a's key against b's, b's converted to a's layout first when the two lists differ: negative,
// 0 or positive.
SHORT CompareMatchKeys(const MatchKey* a, const MatchKey* b);
// Frees the key list and the key buffer; the key holds nothing afterwards.
void FreeMatchKey(MatchKey* key);
