// A dBASE IV .MDX multiple-index file in memory: its header and tag table as read, and per tag its
// header, its key expression over the table's records and every (key, record) entry in key order.
// Read whole when attached, written whole when flushed.
#pragma once

#include <string>
#include <vector>

#include "platform/components/kix3/keyexpr.h"
#include "wintypes.h"

struct MdxEntry {
  std::vector<BYTE> key;
  DWORD record;
};

struct MdxTag {
  WORD slot = 0;  // its entry in the tag table
  std::vector<BYTE> header;
  WORD keyLength = 0;
  WORD itemLength = 0;  // record or page number and key, as the tag stores them
  WORD perNode = 0;
  BOOL descending = FALSE;
  std::vector<KeyTerm> terms;
  std::vector<MdxEntry> entries;
};

struct MdxFile {
  static constexpr const char* kExtension = ".MDX";
  // 0, -1001 (cannot open), -1002 (damaged, or an expression this module cannot evaluate), -2008
  // (a tag this module cannot keep: unique, or a number or date key).
  SHORT Load(const char* name, const std::vector<TableField>& fields);
  // 0 or -1029.
  SHORT Save();
  void Replace(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now, DWORD position);
  void Clear();
  void Add(const std::vector<TableField>& fields, const BYTE* record, DWORD position);
  void Order();

  std::string path;
  std::vector<BYTE> front;  // the file header and tag table, up to the first tag's header
  WORD nodeUnits = 2;       // 512-byte units per node
  std::vector<MdxTag> tags;
  BOOL dirty = FALSE;
};
