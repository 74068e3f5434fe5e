// One .NDX file: its header and its key expression over the table's records. A change reads and
// writes the pages on its key's path; every entry is held in memory only while the file is made again
// from the table.
#pragma once

#include <string>
#include <vector>

#include "indexstatus.h"
#include "platform/components/kix3/keyexpr.h"
#include "wintypes.h"

struct NdxEntry {
  std::vector<BYTE> key;
  DWORD record;
};

struct NdxFile;
SHORT LoadNdxFile(const char* path, const std::vector<TableField>& fields, NdxFile* out);
SHORT SaveNdxFile(NdxFile* file);
void ReplaceNdxKey(NdxFile* file, const std::vector<TableField>& fields, const BYTE* oldRecord,
                   const BYTE* newRecord, DWORD position);
void MakeNdxKey(const NdxFile& file, const std::vector<TableField>& fields, const BYTE* record,
                std::vector<BYTE>* key);
void OrderNdxEntries(NdxFile* file);

struct NdxFile {
  static constexpr const char* kExtension = ".NDX";
  SHORT Load(const char* name, const std::vector<TableField>& fields) {
    return LoadNdxFile(name, fields, this);
  }
  // One entry for each record of the table: as many entries, none past its last record (and, as
  // the load checked, none twice).
  BOOL Holds(DWORD records) const { return count == records && highest <= records; }
  SHORT Update(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now, DWORD position);
  SHORT Save() { return SaveNdxFile(this); }
  void Replace(const std::vector<TableField>& fields, const BYTE* old, const BYTE* now, DWORD position) {
    ReplaceNdxKey(this, fields, old, now, position);
  }
  void Clear() { entries.clear(); }
  void Add(const std::vector<TableField>& fields, const BYTE* record, DWORD position) {
    NdxEntry e{{}, position};
    MakeNdxKey(*this, fields, record, &e.key);
    entries.push_back(std::move(e));
  }
  void Order() { OrderNdxEntries(this); }

  std::string path;
  BYTE header[512];
  WORD keyLength = 0;
  WORD maxKeys = 0;
  WORD entrySize = 0;
  BOOL numeric = FALSE;
  std::vector<KeyTerm> terms;
  std::vector<NdxEntry> entries;  // read by Load only when keepEntries is set; Add fills it
  BOOL keepEntries = FALSE;
  BOOL headersOnly = FALSE;  // Load leaves the pages unread (for a file read before)
  DWORD count = 0;           // the entries Load found
  DWORD highest = 0;         // the highest record among them
};

// LoadNdxFile reads the header, binds its expression to the fields and walks every page: 0,
// kEngineNotFound, kEngineDamaged, kEngineCannotServe (a unique index). SaveNdxFile writes the entries
// as a new packed tree: 0 or kEngineWriteFailed. ReplaceNdxKey replaces a record's key among the
// entries in memory (old record null: adds it). OrderNdxEntries sorts the entries by key, then record.
int CompareNdxKeys(const NdxFile& file, const std::vector<BYTE>& a, const std::vector<BYTE>& b);
