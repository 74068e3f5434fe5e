// The join blocks (the two sides' tables, options and field ids) and the join path table built from
// the joins.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "utils/submem.h"

namespace {

// Sides of files before version 32 hold one field id after a head of a leading word that means
// nothing and the table id, then from version 2 the options.
constexpr DWORD kSideHead = 4;
constexpr DWORD kOldSideHead = 6;
constexpr DWORD kOldestSideHead = 4;

DWORD SideHeadSize() {
  if (VersionAtLeast(32)) return kSideHead;
  return VersionAtLeast(2) ? kOldSideHead : kOldestSideHead;
}

int ReadSide(JoinSide* side, WORD pairs) {
  int status = 0;
  if (!VersionAtLeast(32)) {
    WORD unused = 0;
    status = ReadStreamShort(&unused);
  }
  if (status == 0) status = ReadStreamShort(&side->tableId);
  if (status == 0 && VersionAtLeast(2)) status = ReadStreamShort(&side->options);
  for (WORD i = 0; i < pairs && status == 0; ++i) status = ReadStreamLong(&side->fieldIds[i]);
  return status;
}

// The number of fields a field id may name under the table it names.
WORD FieldsOf(const DocumentData* d, WORD table) {
  if (table == kCalcTableId) return d->calcTable ? d->calcTable->fieldCount : 0;
  if (table == kVariableTableId) return d->variables ? d->variables->count : 0;
  return table >= 1 && table <= d->tableCount ? d->tables[table - 1].fieldCount : 0;
}

}  // namespace

namespace {

bool IsClearedPair(const JoinRecord* join, WORD i) {
  return join->sides[0].fieldIds[i] == kNoField || join->sides[1].fieldIds[i] == kNoField;
}

}  // namespace

WORD StoredPairCount(const JoinRecord* join) {
  WORD n = 0;
  for (WORD i = 0; i < join->pairCount; ++i) n += IsClearedPair(join, i) ? 0 : 1;
  return n;
}

bool JoinHolds(const DocumentData* d, const JoinRecord* join, bool skipCleared) {
  const WORD a = join->sides[0].tableId;
  const WORD b = join->sides[1].tableId;
  if (a == 0 || a > d->tableCount || b == 0 || b > d->tableCount || a == b) return false;
  auto skipped = [&](WORD i) { return skipCleared && IsClearedPair(join, i); };
  for (const JoinSide& side : join->sides) {
    for (WORD i = 0; i < join->pairCount; ++i) {
      if (skipped(i)) continue;
      const DWORD id = side.fieldIds[i];
      const WORD table = FieldTable(id);
      if (table != side.tableId && table != kCalcTableId && table != kVariableTableId) return false;
      if (FieldNumber(id) == 0 || FieldNumber(id) > FieldsOf(d, table)) return false;
    }
  }
  const DWORD* ids = join->sides[0].fieldIds;
  const DWORD* other = join->sides[1].fieldIds;
  for (WORD i = 0; i < join->pairCount; ++i) {
    for (WORD k = 0; k < i; ++k) {
      if (skipped(i) || skipped(k)) continue;
      if (ids[k] == ids[i] || other[k] == other[i]) return false;
    }
  }
  return true;
}

bool IsStoredJoin(const DocumentData* d, const JoinRecord* join) {
  return StoredPairCount(join) > 0 && JoinHolds(d, join, true);
}

DWORD JoinRecordSize(const JoinRecord* join) {
  return 2 + 2 * (kSideHead + 4 * DWORD{StoredPairCount(join)});
}

int WriteJoinRecord(const JoinRecord* join) {
  int status = WriteStreamShort(StoredPairCount(join));
  for (const JoinSide& side : join->sides) {
    if (status == 0) status = WriteStreamShort(side.tableId);
    if (status == 0) status = WriteStreamShort(side.options);
    for (WORD i = 0; i < join->pairCount && status == 0; ++i) {
      if (!IsClearedPair(join, i)) status = WriteStreamLong(side.fieldIds[i]);
    }
  }
  return status;
}

int WriteJoinBlock(const JoinRecord* join) {
  const int status = BeginStreamBlock(JoinRecordSize(join), kBlockJoin);
  return status ? status : WriteJoinRecord(join);
}

int ReadJoinRecord(DocumentData* d, JoinRecord** out) {
  *out = nullptr;
  WORD pairs = 1;
  if (VersionAtLeast(32)) {
    if (GetStreamBlockLeft() < 2) return kStreamDamaged;
    if (const int status = ReadStreamShort(&pairs)) return status;
  }
  // Nothing is read past the block, so a damaged one never asks for more than it holds.
  if (2 * (SideHeadSize() + 4 * DWORD{pairs}) > GetStreamBlockLeft()) return kStreamDamaged;
  const DWORD room = JoinPairRoom(pairs);
  const DWORD size = sizeof(JoinRecord) + 2 * sizeof(DWORD) * room;
  if (size > 0xFFFF) return kStreamDamaged;
  auto* join = static_cast<JoinRecord*>(NewPoolBlock(size, d->pool));
  if (!join) return kStreamNoMemory;
  auto* ids = reinterpret_cast<DWORD*>(join + 1);
  join->pairCount = pairs;
  join->sides[0].fieldIds = ids;
  join->sides[1].fieldIds = ids + room;
  int status = ReadSide(&join->sides[0], pairs);
  if (status == 0) status = ReadSide(&join->sides[1], pairs);
  if (status == 0 && !JoinHolds(d, join, false)) status = kStreamDamaged;
  if (status) {
    FreeSubmem(join);
    return status;
  }
  *out = join;
  return 0;
}

int BuildJoinPathMatrix(DocumentData* d) {
  if (d->joinMatrix) {
    FreeSubmem(d->joinMatrix);
    d->joinMatrix = nullptr;
  }
  const DWORD n = d->tableCount;
  if (n <= 1) return 1;
  auto* m = static_cast<WORD*>(NewPoolBlock(n * n * DWORD{sizeof(WORD)}, d->pool));
  if (!m) return 0;
  auto at = [&](DWORD a, DWORD b) -> WORD& { return m[(a - 1) * n + (b - 1)]; };
  auto valid = [&](const JoinRecord* j) {
    const WORD e = j->sides[0].tableId;
    const WORD f = j->sides[1].tableId;
    return e >= 1 && e <= n && f >= 1 && f <= n && e != f;
  };
  for (const JoinRecord* j = d->joins; j; j = j->next) {
    if (!valid(j)) continue;
    at(j->sides[0].tableId, j->sides[1].tableId) = j->sides[0].tableId;
    at(j->sides[1].tableId, j->sides[0].tableId) = j->sides[1].tableId;
  }
  // Every pass fills entries that stay filled: a pass that fills none ends it, whether or not the
  // joins form a tree over all tables.
  const DWORD target = (n - 1) * (n - 2);
  DWORD filled = 0;
  for (bool progress = true; progress && filled < target;) {
    progress = false;
    for (const JoinRecord* j = d->joins; j; j = j->next) {
      if (!valid(j)) continue;
      const WORD e = j->sides[0].tableId;
      const WORD f = j->sides[1].tableId;
      for (WORD k = 1; k <= n; ++k) {
        if (k != e && at(e, k) == 0 && at(f, k) != 0) {
          at(e, k) = at(f, k);
        } else if (k != f && at(f, k) == 0 && at(e, k) != 0) {
          at(f, k) = at(e, k);
        } else {
          continue;
        }
        ++filled;
        progress = true;
      }
    }
  }
  d->joinMatrix = m;
  return 1;
}
