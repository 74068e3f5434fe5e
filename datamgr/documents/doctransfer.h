// Transfer files: a document that carries copies of its tables' files in the storage "DATA" of its
// compound file, one child storage "TABLE_<n>" per table, so that document and data move as one
// file. Each child holds the streams "DBF", "VDX" (the table's companion file, whichever of ".OYZ" and
// ".VDX" is its own), "DBT" and "FPT" (the memo file, when the table has one). A table that repeats
// an earlier table's file (a later member of its alias group) and a server table carry nothing.
//
// Extracting puts the copies beside the document under a name of its own that no file has yet, claimed
// by creating it (a name already there, a symbolic link among them, is never written through), and
// points the tables at them; what a stored name holds beyond a plain file name never reaches the path.
#pragma once

#include <string>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

struct IStorage;

inline constexpr char kTransferStorageName[] = "DATA";
// The pieces in which table files are copied to and from their streams.
inline constexpr UINT kTransferPieceSize = 32768;

// Writes table n (1-based) of the document into the child "TABLE_<n>" of data. The table and the
// other tables of its alias group are closed through their driver first, so that their files are
// read whole, and reopened afterwards whatever happened. 0; kStreamWriteFailed (-2) when a stream
// or storage fails or a file cannot be read; kStreamInternal (2) when the table's .DBF or companion
// file is missing; kOutOfMemory; or, after a write that succeeded, the driver's status of a reopen
// that failed (the table then stays closed).
int WriteTransferTable(IStorage* data, DocumentData* document, WORD tableNumber);
// Creates "DATA" in the document's output storage, writes every table into it and commits it: 0 or
// the first failure of WriteTransferTable (no later table is written).
int WriteTransferTables(IStorage* file, DocumentData* document);

// Extracts table n of the document from data beside documentFile; without one (null or empty) into a
// new folder of the program's own (0700) under the temporary one, named in *privateFolder (may be
// null). Every file it creates is appended to created, in the order made, so that the caller can
// take them away again. 0 (also for a table that carries nothing), or kStreamReadFailed (-1) for a
// missing child or stream, a file that cannot be made, or a failed read or write. The file names of
// table n and of its alias group change only once all its files are written.
int ExtractTransferTable(IStorage* data, DocumentData* document, LPCSTR documentFile, WORD n,
                         std::vector<std::string>* created, std::string* privateFolder = nullptr);
// Extracts every table of the document from the "DATA" storage of its file, all into one folder: 0
// with the transfer flag set when all were extracted, 0 without it when the file has no "DATA"; on
// any failure every file extracted is deleted again, last first (and a private folder made for them
// with it), the tables keep the file names they had, and the answer is IDS_ERR_EXPAND_TRANSFER (the
// caller shows it).
int ExtractTransferTables(IStorage* file, DocumentData* document);
