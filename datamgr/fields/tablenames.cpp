/*
 * Gives each table of a document its display name and resolves typed names back to tables and
 * fields. AssignTableName compares a table only with those before it, so tables are named in
 * ascending order, and it records repeats in the alias group that later calls read. A typed
 * reference is split into parts by ReadPart, its table part goes through FindTableByName, and the
 * field is then looked up in that table alone.
 */
#include "datamgr/fields/tablenames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/engine/dispatch.h"
#include "kernel/codepage.h"

namespace {

inline constexpr size_t kLongestUnquotedName = 32;
// Room left after a base name for the longest suffix.
inline constexpr size_t kLongestBaseName = kTableNameSize - 8;

bool IsOpenTable(const TableDescriptor& t) {
  return t.openTable && t.openTable != PseudoOpenTable();
}

// The group is the number of the first table of the repeats, kept in the high byte; the low byte
// holds other flags. Group 3 on flags 0x0012 gives 0x0312.
void SetAliasGroup(TableDescriptor& t, WORD first) {
  t.tableFlags = static_cast<WORD>((t.tableFlags & 0x00FF) | ((first & 0xFF) << 8));
}

// The file's name without its folder, and without its extension when the type has a default one.
std::string BaseTableName(const TableDescriptor& t) {
  std::string name = GetTableFileName(&t);
  const size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  const DatabaseType* type = GetDatabaseType(t.typeIndex);
  // Only the last extension goes: A.B.DBF becomes A.B. A type without a default extension keeps
  // the name whole, periods included.
  if (type && type->defaultExtension[0]) {
    const size_t period = name.rfind('.');
    if (period != std::string::npos) name.resize(period);
  }
  if (name.size() > kLongestBaseName) name.resize(kLongestBaseName);
  return name;
}

// The name with everything from its last colon cut (the whole name when it has none).
std::string BeforeLastColon(const std::string& name) {
  const size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(0, colon);
}

// Unquotes a typed table name or checks an unquoted one by the name rules; false when it breaks them.
bool TypedTableName(LPCSTR typed, std::string* name) {
  const size_t length = std::strlen(typed);
  if (length > 0 && typed[0] == '"') {
    if (length < 2 || typed[length - 1] != '"') return false;
    name->assign(typed + 1, length - 2);
    return !name->empty();
  }
  if (length == 0 || length > kLongestUnquotedName) return false;
  // The colon is not among the refused characters, so a repeat's name such as CUST:2 can be typed
  // without quotes. A name of digits only, such as 2024, must be quoted.
  if (std::strpbrk(typed, " <>=+-/\\*(),.\t\"") != nullptr) return false;
  if (std::strspn(typed, "0123456789") == length) return false;
  name->assign(typed);
  return true;
}

void CopyOut(LPSTR out, const std::string& text) {
  if (out) lstrcpyn(out, text.c_str(), kTableNameSize);
}

// One part of a reference starting at p: quoted (up to its closing quote) or up to `stop`. Null
// after a quote that is never closed.
const char* ReadPart(const char* p, char stop, std::string* part, bool* quoted) {
  *quoted = *p == '"';
  if (*quoted) {
    const char* close = std::strchr(p + 1, '"');
    if (!close) return nullptr;
    part->assign(p + 1, close);
    return close + 1;
  }
  const char* end = stop ? std::strchr(p, stop) : nullptr;
  if (!end) end = p + std::strlen(p);
  part->assign(p, end);
  return end;
}

}  // namespace

// With table 1 named CUST, a second opening of the same table renames it CUST:1 and becomes
// CUST:2; a different file called CUST becomes CUST_2 instead. The returned pointer is into the
// descriptor, so it lasts only as long as the table array stays in place.
LPCSTR AssignTableName(DocumentData* d, WORD t) {
  TableDescriptor& table = d->tables[t - 1];
  if (table.openTable == PseudoOpenTable()) return table.name;
  std::string name = BaseTableName(table);
  unsigned underscore = 2;
  unsigned colonNumber = 1;
  bool colonStyle = false;
  size_t suffixAt = name.size();

  auto repeatName = [&](const TableDescriptor& first) {
    name = BeforeLastColon(first.name);
    suffixAt = name.size();
    name += ":" + std::to_string(colonNumber++);
    colonStyle = true;
  };
  const WORD repeat = AliasGroup(table);
  // The table was grouped by an earlier call: it starts from the number in its present name, so
  // CUST:3 tries 3 first.
  if (repeat) {
    const char* colon = std::strrchr(table.name, ':');
    if (colon && colon[1]) colonNumber = static_cast<unsigned>(std::strtoul(colon + 1, nullptr, 10));
    if (repeat != t && repeat <= d->tableCount) repeatName(d->tables[repeat - 1]);
  } else if (IsOpenTable(table)) {
    for (WORD u = 1; u < t; ++u) {
      TableDescriptor& other = d->tables[u - 1];
      if (!IsOpenTable(other) || CallIsSameTable(other.openTable, table.openTable) != 1) continue;
      // First repeat of this table: it becomes the head of its own group and its name changes too,
      // taking number 1 and leaving 2 for the new table.
      if (!AliasGroup(other)) {
        SetAliasGroup(other, u);
        const std::string renamed = std::string(other.name) + ":" + std::to_string(colonNumber++);
        lstrcpyn(other.name, renamed.c_str(), kTableNameSize);
      }
      const WORD first = AliasGroup(other);
      SetAliasGroup(table, first);
      repeatName(d->tables[first - 1]);
      break;
    }
  }

  const WORD group = AliasGroup(table);
  const bool laterMember = group != 0 && group != t;
  // A table outside a group, or the first of one, is compared with the bare names of grouped
  // tables, so another file's CUST also clashes with CUST:1. A later member compares full names,
  // since sharing the bare name is expected there.
  for (WORD u = 1; u < t;) {
    const TableDescriptor& other = d->tables[u - 1];
    const std::string compared = AliasGroup(other) && !laterMember ? BeforeLastColon(other.name) : other.name;
    if (lstrcmpi(compared.c_str(), name.c_str()) != 0) {
      ++u;
      continue;
    }
    // The old suffix is cut first, so CUST_2 turns into CUST_3 and not CUST_2_3. The search starts
    // over because the new name may match a table already passed.
    name.resize(suffixAt);
    name += colonStyle ? ":" + std::to_string(colonNumber++) : "_" + std::to_string(underscore++);
    u = 1;
  }
  // The first of a group was compared without its number, which is added only now.
  if (group == t) name += ":" + std::to_string(colonNumber);
  lstrcpyn(table.name, name.c_str(), kTableNameSize);
  return table.name;
}

WORD FindTableByName(const DocumentData* d, LPCSTR typed) {
  std::string name;
  if (!d || !typed || !TypedTableName(typed, &name)) return 0;
  // The match is exact, case included, whereas AssignTableName ignores case when it looks for
  // clashes.
  for (WORD t = 1; t <= d->tableCount; ++t)
    if (std::strcmp(d->tables[t - 1].name, name.c_str()) == 0) return t;
  return 0;
}

WORD FindTableForSource(const DocumentData* d, LPCSTR path, OpenTableHead* openTable) {
  if (!d) return 0;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    const TableDescriptor& table = d->tables[t - 1];
    // With an open table given the path is not consulted, and pseudo-tables never match.
    const bool same = openTable ? IsOpenTable(table) && CallIsSameTable(table.openTable, openTable) == 1
                                : path && lstrcmpi(GetTableFileName(&table), path) == 0;
    if (same) return t;
  }
  return 0;
}

LONG ParseFieldReference(LPCSTR text, const DocumentData* d, WORD* table, LPSTR tableName, LPSTR fieldName) {
  CopyOut(tableName, "");
  CopyOut(fieldName, "");
  if (!text || !d) return kFieldReferenceSyntax;
  std::string first, field;
  bool quoted = false;
  const char* p = ReadPart(text, '.', &first, &quoted);
  if (!p || first.empty()) return kFieldReferenceSyntax;
  WORD searched = kBothPseudoTables;
  if (*p == '\0') {
    field = first;
    // *table is read only here, for a bare quoted name; otherwise it is just an output, left
    // unchanged on failure.
    if (quoted && *table >= 1 && *table <= d->tableCount) searched = *table;
  } else {
    if (*p != '.') return kFieldReferenceSyntax;
    CopyOut(tableName, first);
    bool fieldQuoted = false;
    p = ReadPart(p + 1, '\0', &field, &fieldQuoted);
    if (!p || *p != '\0' || field.empty()) return kFieldReferenceSyntax;
    // The quotes are put back because FindTableByName applies the unquoted rules to a name without
    // them: "My Table".Name is looked up, My Table.Name ends as kFieldReferenceNoTable.
    const std::string typed = quoted ? "\"" + first + "\"" : first;
    searched = FindTableByName(d, typed.c_str());
    if (searched == 0) return kFieldReferenceNoTable;
  }
  CopyOut(fieldName, field);
  if (field.size() >= kTableNameSize) return kFieldReferenceNoField;
  const DWORD id = FindFieldByName(d, field.c_str(), searched);
  if (id == 0) return kFieldReferenceNoField;
  *table = FieldTable(id);
  return static_cast<LONG>(id);
}

LONG LookupTypedFieldReference(LPCSTR text, const DocumentData* d) {
  WORD table = 0;
  char tableName[kTableNameSize];
  char fieldName[kTableNameSize];
  const LONG id = ParseFieldReference(text, d, &table, tableName, fieldName);
  // Only a bare name that was read but not found goes on. A name with a table part keeps its
  // answer, and a null document has already returned as a syntax error.
  if (id != kFieldReferenceNoField || tableName[0] != '\0' || fieldName[0] == '\0') return id;
  DWORD only = 0;
  for (WORD t = 1; t <= d->tableCount; ++t) {
    const DWORD field = FindFieldByName(d, fieldName, t);
    if (field == 0) continue;
    // A second table with the field makes the name ambiguous: held by tables 1 and 3 it gives no
    // field, held by table 3 alone it gives that field's id.
    if (only != 0) return kFieldReferenceNoField;
    only = field;
  }
  return only != 0 ? static_cast<LONG>(only) : kFieldReferenceNoField;
}

WORD GetJoinPathParent(const DocumentData* d, WORD root, WORD tableId) {
  if (!d || !d->joinMatrix) return 0;
  const WORD n = d->tableCount;
  if (root < 1 || root > n || tableId < 1 || tableId > n) return 0;
  // One row per root and one column per table: with 3 tables, root 2 and table 3 read entry 1 * 3
  // + 2 = 5. The matrix must therefore have been built for the present table count.
  return d->joinMatrix[(root - 1) * n + (tableId - 1)];
}
