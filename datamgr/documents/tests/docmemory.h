// Documents built in memory the way the program holds them, for the document file's tests and its
// benchmark: tables with fields (from a dBASE file opened through its driver, or made up without
// a file), joins, variables, a password, code blocks and stored finds, all owned as FreeDocumentData
// expects (records in the document's pool, field arrays in global blocks).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/opendocumenttable.h"
#include "datamgr/engine/dbtypes.h"
#include "datamgr/finds/conditionsets.h"
#include "kernel/memory.h"
#include "utils/memory.h"
#include "utils/submem.h"

namespace vlqtest {

// Replaces the document's tables by n empty descriptors numbered 1 to n (n may be 0).
inline bool SetTableCount(DocumentData* d, WORD n) {
  for (WORD i = 0; i < d->tableCount; ++i) FreeTableDescriptor(&d->tables[i]);
  FreeSubmem(d->tables);
  const WORD records = n > 0 ? n : 1;
  d->tables = static_cast<TableDescriptor*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(records * sizeof(TableDescriptor)), d->pool));
  if (d->tables == nullptr) return false;
  d->tableCount = n;
  for (WORD i = 0; i < records; ++i) d->tables[i].tableId = static_cast<WORD>(i + 1);
  return true;
}

// Names table id (1-based) after the file and gives it the database type of index typeIndex.
inline bool NameTable(DocumentData* d, WORD id, const std::string& path, const char* name, int typeIndex) {
  TableDescriptor& t = d->tables[id - 1];
  std::snprintf(t.name, sizeof t.name, "%s", name);
  t.typeIndex = static_cast<WORD>(typeIndex);
  GetDatabaseTypeId(&t.typeId, typeIndex);
  return SetTableFileName(d, &t, path.c_str()) == 0;
}

// Opens table id of the current document from its file and takes its fields from the driver.
inline bool OpenNamedTable(WORD id) {
  DocumentData* d = GetCurrentDocumentData();
  TableDescriptor& t = d->tables[id - 1];
  return InitFieldArray(d, id) != nullptr && OpenDocumentTable(id, nullptr, FALSE, 0, FALSE) == 0 &&
         LoadTableFields(&t, FALSE) != 0 && LayoutTableRecord(&t) != 0;
}

// Made-up fields without a file: number (10.2), text (30), date, boolean, in turn.
inline bool SetMemoryFields(TableDescriptor* t, WORD count) {
  const size_t bytes = (count > 0 ? count : 1) * sizeof(FieldDescriptor);
  auto* fields = static_cast<FieldDescriptor*>(AllocGlobalBlock(static_cast<DWORD>(bytes)));
  if (fields == nullptr) return false;
  std::memset(fields, 0, bytes);
  static const WORD kTypes[] = {0, 1, 2, 5};
  static const WORD kLengths[] = {10, 30, 8, 1};
  for (WORD f = 0; f < count; ++f) {
    FieldDescriptor& fd = fields[f];
    fd.type = kTypes[f % 4];
    fd.length = kLengths[f % 4];
    fd.decimals = fd.type == 0 ? 2 : 0;
    fd.valueSize = FieldValueSize(fd.type, fd.length);
    fd.driverFieldNumber = f;
    fd.fieldId = MakeFieldId(t->tableId, static_cast<WORD>(f + 1));
    std::snprintf(fd.name, sizeof fd.name, "FIELD_%u", f + 1u);
  }
  if (t->fields != nullptr) FreeGlobalBlock(t->fields);
  t->fields = fields;
  t->fieldCount = count;
  return true;
}

// Appends a join of the field pairs between tables a and b (both sides' ids in one pool block).
inline JoinRecord* AddJoin(DocumentData* d, WORD a, WORD b, const std::vector<std::pair<DWORD, DWORD>>& pairs,
                           WORD optionsA = 0, WORD optionsB = 0) {
  const WORD n = static_cast<WORD>(pairs.size());
  auto* j = static_cast<JoinRecord*>(AllocSubmem(
      GMEM_ZEROINIT, static_cast<WORD>(sizeof(JoinRecord) + size_t{2} * n * sizeof(DWORD)), d->pool));
  if (j == nullptr) return nullptr;
  auto* ids = reinterpret_cast<DWORD*>(j + 1);
  j->pairCount = n;
  j->sides[0] = JoinSide{a, optionsA, 0, nullptr, 0, 0, ids};
  j->sides[1] = JoinSide{b, optionsB, 0, nullptr, 0, 0, ids + n};
  for (WORD i = 0; i < n; ++i) {
    ids[i] = pairs[i].first;
    ids[n + i] = pairs[i].second;
  }
  JoinRecord** end = &d->joins;
  while (*end != nullptr) end = &(*end)->next;
  *end = j;
  ++d->joinCount;
  return j;
}

// The variables (their own ids are given by position); false without memory.
inline bool SetVariables(DocumentData* d, const std::vector<VariableEntry>& entries) {
  auto* block = static_cast<VariableBlock*>(AllocSubmem(GMEM_ZEROINIT, sizeof(VariableBlock), d->pool));
  if (block == nullptr) return false;
  block->count = static_cast<WORD>(entries.size());
  block->entries = static_cast<VariableEntry*>(
      AllocSubmem(GMEM_ZEROINIT, static_cast<WORD>(entries.size() * sizeof(VariableEntry)), d->pool));
  if (block->entries == nullptr) {
    FreeSubmem(block);
    return false;
  }
  std::memcpy(block->entries, entries.data(), entries.size() * sizeof(VariableEntry));
  d->variables = block;
  return true;
}

// The password as the document holds it: each character under the mask.
inline void SetPassword(DocumentData* d, const std::string& clear) {
  d->passwordLength = static_cast<BYTE>(clear.size());
  for (size_t i = 0; i < clear.size(); ++i)
    d->password[i] = static_cast<BYTE>(clear[i] ^ kDocumentPasswordMask);
}

inline std::string HeldPassword(const DocumentData* d) {
  return std::string(reinterpret_cast<const char*>(d->password), d->passwordLength);
}

// A condition set of one "begins with" condition on the first field of table 1; null without memory.
inline HGLOBAL OneTextConditionSet(WORD tableSlots, const std::string& text) {
  HGLOBAL set = NewConditionSet(1, tableSlots);
  if (set == nullptr) return nullptr;
  const auto length = static_cast<DWORD>(text.size() + 2);
  ConditionOperand first{};
  first.kind = kOperandText;
  const DWORD at = ReserveConditionValueSpace(&set, length, &first);
  WORD index = 0;
  if (at != 0) {
    auto* s = static_cast<BYTE*>(GlobalLock(set));
    s[at] = 0;
    std::memcpy(s + at + 1, text.c_str(), length - 1);
    std::memcpy(s + kSetValueLow, &at, 4);
    GlobalUnlock(set);
    SetOperandOffset(&first, at);
  }
  if (at == 0 || AppendFindCondition(&index, kConditionBeginsWith, 1, 0, &first, nullptr, 0, &set) != 0 ||
      SetConditionCell(&set, 0, 1, static_cast<SHORT>(index)) != 0) {
    FreeConditionSet(set);
    return nullptr;
  }
  auto* s = static_cast<BYTE*>(GlobalLock(set));
  ConditionAt(s, index)->link = kLinkEndOfTable;
  GlobalUnlock(set);
  return set;
}

// Appends a stored find: its use count, a condition set whose one condition holds the text up to its
// first NUL (empty: no set) and key block.
inline bool AddFind(DocumentData* d, WORD useCount, const std::string& conditions, const std::string& keys) {
  auto* grown = static_cast<StoredFind*>(
      d->finds != nullptr
          ? ReallocSubmem(d->finds, static_cast<WORD>((d->findCount + 1) * sizeof(StoredFind)), GMEM_ZEROINIT)
          : AllocSubmem(GMEM_ZEROINIT, sizeof(StoredFind), d->pool));
  if (grown == nullptr) return false;
  d->finds = grown;
  StoredFind& f = d->finds[d->findCount];
  std::memset(&f, 0, sizeof f);
  f.useCount = useCount;
  if (!conditions.empty()) {
    f.conditions = OneTextConditionSet(static_cast<WORD>(d->tableCount + 2), conditions.c_str());
    f.keyBlock = static_cast<BYTE*>(AllocSubmem(0, static_cast<WORD>(keys.size()), d->pool));
    if (f.conditions == nullptr || f.keyBlock == nullptr) return false;
    std::memcpy(f.keyBlock, keys.data(), keys.size());
  }
  ++d->findCount;
  return true;
}

}  // namespace vlqtest
