// The document-level blocks of a document file: the header, the table descriptors with their field
// entries, the server connections, the joins, the code blocks, the stored finds and the variables,
// each written from and read into the document's records; and the join path table built from the
// joins. Each writer computes its payload size, begins its own block (BeginStreamBlock) and writes
// it; each reader is called once ReadBlockHeader has counted the block's payload, and never reads
// past it. The stream version (GetStreamVersion) decides the layout read.
//
// Answers: 0, a stream status (utils/docstream.h), kStreamNoMemory (1) when an allocation fails,
// kStreamInternal (2) for a block that cannot be where it is, or kStreamDamaged (-4) for stored values
// that cannot be (a count, offset or length that does not fit its block). Stored data is never
// trusted: nothing is allocated from a stored count before it was checked against the bytes left.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "utils/docstream.h"
#include "wintypes.h"

struct ServerConnection;

// Tags of the document-level blocks.
inline constexpr WORD kBlockHeader = 1;
inline constexpr WORD kBlockTable = 2;
inline constexpr WORD kBlockView = 3;
inline constexpr WORD kBlockJoin = 6;
inline constexpr WORD kBlockVersion = 7;
inline constexpr WORD kBlockOldConnection = 8;
inline constexpr WORD kBlockCode = 9;
inline constexpr WORD kBlockFind = 10;
inline constexpr WORD kBlockFonts = 11;
inline constexpr WORD kBlockOldestMacro = 12;
inline constexpr WORD kBlockConnection = 13;
inline constexpr WORD kBlockOlderMacro = 14;
inline constexpr WORD kBlockMacro = 15;
inline constexpr WORD kBlockVariables = 16;
inline constexpr WORD kBlockNamedObject = 17;
inline constexpr WORD kBlockInfo = 18;
// The document's named styles (one block): the object stream form of the style array. Readers that
// do not know the tag pass it over.
inline constexpr WORD kBlockNamedStyles = 19;

inline constexpr SHORT kStreamInternal = 2;

// --- Header (tag 1) -----------------------------------------------------------------------------

// The header as stored; the file layer decides what becomes of it.
struct StoredHeader {
  char* fileName;  // whole, NUL-terminated, a block of the pool the reader was given
  WORD tableCount;
  WORD joinCount;
  WORD viewCount;
  WORD oldMacroCount;
  WORD connectionCount;
  WORD codeCount;
  WORD findCount;
  WORD viewNameCounters[7];
  WORD displayWord;
  WORD flags;
  WORD firstView;  // 1-based
  BYTE passwordLength;
  BYTE password[kDocumentPasswordSize];  // masked as held
  BOOL hasDisplayWord;                   // the fields a version lacks keep the document's defaults
  BOOL hasFlags;
};
// Writes the header as given (the file layer fills it from the document).
int WriteHeaderBlock(const StoredHeader& header);
// Reads the header of any version into *header (zeroed first); a password longer than 16 bytes is
// kStreamDamaged. Applies the version rules: the view-file bit cleared unless embedded, the password
// upper-cased for versions up to 20, the add-new-fields bit from "iAddNewFieldsToView" before 54, the
// fixed 100-byte form up to version 4 (first view: the last view).
int ReadHeaderBlock(WORD pool, StoredHeader* header);

// --- Table descriptors (tag 2) ----------------------------------------------------------------------

// The whole tag 2 block of a table (also of the calculated fields and pseudo-table 32766). Refreshes
// the current value of serial-number defaults from the table's driver first and recomputes each
// field's presence bits.
int WriteTableDescriptor(DocumentData* document, TableDescriptor* table);
// The payload of that block and writing it alone (inside another block that counts it).
DWORD TableDescriptorPayloadSize(TableDescriptor* table);
int WriteTableDescriptorPayload(DocumentData* document, TableDescriptor* table);
// Reads a table descriptor of any version into the table (its field array made anew, at least one
// record, zero-filled); option records, formulas and texts go to the document's pool. Every formula
// code and display format read passes ExprCheckCode (files before version 49 through EXPRFMTCVT
// first).
int ReadTableDescriptor(DocumentData* document, TableDescriptor* table);

// --- Server connections (tags 13 and 8) ---------------------------------------------------------------

int WriteConnectionBlock(const ServerConnection* connection);
// Finds the connection (same type, server and user) or makes a new record (not logged in); *out.
int ReadConnectionBlock(WORD tag, ServerConnection** out);

// --- Joins (tag 6) ------------------------------------------------------------------------------------

// Both tables of the document and different; each field of its own side's table (or of the formula
// pseudo-tables) and within its fields; no field twice in the join. skipCleared passes over the pairs
// cleared since (a field or table that left the document).
bool JoinHolds(const DocumentData* document, const JoinRecord* join, bool skipCleared);
// The pairs a join stores: those not cleared. A join is stored only when it holds over at least one of
// them, so that what is written is what the reader keeps.
WORD StoredPairCount(const JoinRecord* join);
bool IsStoredJoin(const DocumentData* document, const JoinRecord* join);
// The payload of a join: 2 + 2 x (4 + 4n) bytes for its n stored pairs.
DWORD JoinRecordSize(const JoinRecord* join);
// The payload alone (the caller has begun the block), and the whole block.
int WriteJoinRecord(const JoinRecord* join);
int WriteJoinBlock(const JoinRecord* join);
// A new join record from the block (of any version) in the document's pool, room for its pairs
// rounded up to 4. Kept only when it fits its block, joins two different tables of the document and
// names each field of its own side's table (or of the formula pseudo-tables) within that table's
// fields, no field twice; else kStreamDamaged and nothing kept.
int ReadJoinRecord(DocumentData* document, JoinRecord** out);

// --- Code blocks (tag 9) ------------------------------------------------------------------------------

int WriteCodeBlock(const BYTE* block);
// A new pool block whose first word is its own length (checked against what was stored).
int ReadCodeBlock(DocumentData* document, BYTE** out);

// --- Stored finds (tag 10) ----------------------------------------------------------------------------

int WriteStoredFindBlock(const StoredFind* find);
// Reads into *find (zeroed first). A condition set that fails its check is left out, the find kept
// without it, and *droppedConditions set.
int ReadStoredFindBlock(DocumentData* document, StoredFind* find, bool* droppedConditions = nullptr);

// --- Variables (tag 16) -------------------------------------------------------------------------------

int WriteVariablesBlock(const DocumentData* document);
int ReadVariablesBlock(DocumentData* document);

// --- After the blocks ---------------------------------------------------------------------------------

// Turns the view numbers and object ids of the calculated fields' summary definitions and of the
// variables into their views and objects (those that exist).
void ResolveDocumentReferences(DocumentData* document);
// The join path table in the document's pool (none for one table): entry (a, b) the table next to b
// on the path from a to b. Ends for any set of joins: tables no join reaches keep empty entries.
// 0 without memory, else 1.
int BuildJoinPathMatrix(DocumentData* document);
