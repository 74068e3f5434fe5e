// FoxPro index files: a plain .IDX (FoxBASE+ layout), a compact .IDX, or a compound .CDX with its
// tags. Each tag holds its header and its key expression over the table's records. A change reads
// and writes the nodes on its keys' paths; a tag's entries are held in memory only while the file is
// made again from the table.
#pragma once

#include <string>
#include <vector>

#include "indexstatus.h"
#include "platform/components/kix3/keyexpr.h"
#include "wintypes.h"

struct FoxEntry {
  std::vector<BYTE> key;
  DWORD record;
};

struct FoxTag {
  std::string name;  // a compound file's tag name; empty otherwise
  DWORD offset = 0;  // where its header is
  std::vector<BYTE> header;
  WORD keyLength = 0;
  BOOL numeric = FALSE;
  BOOL descending = FALSE;
  std::vector<KeyTerm> terms;
  std::vector<FoxEntry> entries;  // read by Load only when the file's keepEntries is set; Add fills it
  DWORD count = 0;                // the entries Load found
  DWORD highest = 0;              // the highest record among them
  BOOL rootless = FALSE;          // no node yet: the file was made on an empty table
};

enum FoxLayout { kFoxPlainIdx, kFoxCompactIdx, kFoxCompound };

struct FoxFile {
  static constexpr const char* kExtension = ".IDX";
  // 0, kEngineNotFound, kEngineDamaged, kEngineCannotServe (a unique index, a FOR condition, a character tag
  // in a collation other than MACHINE, or a layout it does not keep).
  SHORT Load(const char* name, const std::vector<TableField>& fields);
  BOOL Holds(DWORD records) const;
  // A record's keys replaced in the file (old record null: added): 0, kEngineDamaged or
  // kEngineWriteFailed.
  SHORT Update(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now, DWORD position);
  // The entries written as a new file: 0 or kEngineWriteFailed.
  SHORT Save();
  // The same replacement among the entries in memory.
  void Replace(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now, DWORD position);
  void Clear();
  void Add(const std::vector<TableField>& fields, const BYTE* record, DWORD position);
  void Order();

  std::string path;
  FoxLayout layout = kFoxPlainIdx;
  std::vector<BYTE> directory;  // the tag directory's header of a compound file
  std::vector<FoxTag> tags;
  BOOL keepEntries = FALSE;
  BOOL headersOnly = FALSE;  // Load leaves the tags' nodes unread (for a file read before)
};

// The key of a tag over a raw record: characters as they stand, or for a number or date the double
// made to sort bytewise (high byte first, sign bit set for positives, all bits inverted for negatives).
void MakeFoxKey(const FoxTag& tag, const std::vector<TableField>& fields, const BYTE* record,
                std::vector<BYTE>* key);
