// A dBASE IV .MDX multiple-index file: its header and tag table as read, and per tag its header and
// its key expression over the table's records. A change reads and writes the nodes on its keys'
// paths; a tag's entries are held in memory only while the file is made again from the table.
#pragma once

#include <string>
#include <vector>

#include "indexstatus.h"
#include "platform/components/kix3/keyexpr.h"
#include "wintypes.h"

struct MdxEntry {
  std::vector<BYTE> key;
  DWORD record;
};

struct MdxTag {
  WORD slot = 0;   // its entry in the tag table
  DWORD unit = 0;  // where its header is
  std::vector<BYTE> header;
  WORD keyLength = 0;
  WORD itemLength = 0;  // record or page number and key, as the tag stores them
  WORD perNode = 0;
  BOOL descending = FALSE;
  char type = 'C';  // 'C' characters, 'N' a number as 12-byte BCD, 'D' a date as its day number
  std::vector<KeyTerm> terms;
  std::vector<MdxEntry> entries;  // read by Load only when the file's keepEntries is set; Add fills it
  DWORD count = 0;                // the entries Load found
  DWORD highest = 0;              // the highest record among them
};

// The key of a number as dBASE IV keeps it: the position of the decimal point as 0x34 plus the
// count of whole digits, the count of digits kept (times 4, plus 1, with 0x80 for a negative), then
// up to 20 significant digits, two a byte, high digit first. text is the field as stored.
void MdxNumberKey(const char* text, size_t length, BYTE key[12]);
// Orders two such keys by the numbers they hold.
int CompareMdxNumbers(const BYTE* a, const BYTE* b);

struct MdxFile {
  static constexpr const char* kExtension = ".MDX";
  // 0, kEngineNotFound, kEngineDamaged, kEngineCannotServe (a tag this module cannot keep: unique, filtered,
  // or a number or date tag over anything but one field of that type).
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
  std::vector<BYTE> front;  // the file header and tag table, up to the first tag's header
  WORD nodeUnits = 2;       // 512-byte units per node
  std::vector<MdxTag> tags;
  BOOL keepEntries = FALSE;
  BOOL headersOnly = FALSE;  // Load leaves the nodes unread (for a file read before)
};
