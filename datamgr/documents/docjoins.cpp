// The join blocks (the two sides' tables, options and field ids) and the join path table built from
// the joins.
#include <cstring>

#include "datamgr/documents/blockvalues.h"
#include "datamgr/documents/docblocks.h"
#include "utils/submem.h"

namespace {

// Sides of files before version 32: a header (its first 4 bytes the table and options, a word more
// from version 2), one field id.
constexpr DWORD kOldSideHeader = 6;
constexpr DWORD kOldestSideHeader = 4;

int ReadSide(JoinSide* side, WORD pairs) {
  int status = ReadStreamShort(&side->tableId);
  if (status == 0) status = ReadStreamShort(&side->options);
  if (status == 0 && !VersionAtLeast(32) && VersionAtLeast(2)) {
    WORD unused = 0;
    status = ReadStreamShort(&unused);
  }
  for (WORD i = 0; i < pairs && status == 0; ++i) status = ReadStreamLong(&side->fieldIds[i]);
  return status;
}

}  // namespace

DWORD JoinRecordSize(const JoinRecord* join) {
  return 2 + 2 * (4 + 4 * DWORD{join->pairCount});
}

int WriteJoinRecord(const JoinRecord* join) {
  int status = WriteStreamShort(join->pairCount);
  for (const JoinSide& side : join->sides) {
    if (status == 0) status = WriteStreamShort(side.tableId);
    if (status == 0) status = WriteStreamShort(side.options);
    for (WORD i = 0; i < join->pairCount && status == 0; ++i) status = WriteStreamLong(side.fieldIds[i]);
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
    if (const int status = ReadStreamShort(&pairs)) return status;
  }
  const DWORD sideBytes = VersionAtLeast(32) ? 4 : VersionAtLeast(2) ? kOldSideHeader : kOldestSideHeader;
  const DWORD stored = 2 * (sideBytes + 4 * DWORD{pairs});
  const DWORD size = sizeof(JoinRecord) + 2 * sizeof(DWORD) * DWORD{pairs};
  if (stored > GetStreamBlockLeft() || size > 0xFFFF) return kStreamDamaged;
  auto* join = static_cast<JoinRecord*>(NewPoolBlock(size, d->pool));
  if (!join) return kStreamNoMemory;
  auto* ids = reinterpret_cast<DWORD*>(join + 1);
  join->pairCount = pairs;
  join->sides[0].fieldIds = ids;
  join->sides[1].fieldIds = ids + pairs;
  int status = ReadSide(&join->sides[0], pairs);
  if (status == 0) status = ReadSide(&join->sides[1], pairs);
  for (const JoinSide& side : join->sides)
    if (status == 0 && (side.tableId == 0 || side.tableId > d->tableCount)) status = kStreamDamaged;
  if (status) {
    FreeSubmem(join);
    return status;
  }
  *out = join;
  return 0;
}

int BuildJoinMatrix(DocumentData* d) {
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
