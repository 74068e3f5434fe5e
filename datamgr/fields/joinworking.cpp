/*
 * Runs an edit session on joins by keeping two ranges in one pair list: pairs up to basePairCount
 * are committed, those after it are working copies. PrepareJoinWorkingPairs creates the second
 * range, the pair queries look only there, and one of the two clearing functions then empties a
 * range for CompactJoins to drop. With 3 sound committed pairs the base is 3 and the copies are
 * pairs 4 to 6.
 */
#include "datamgr/fields/joinworking.h"

#include <initializer_list>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/joins.h"

namespace {

// Whether a pair can be shown and copied: both fields have descriptors, a calculated field a formula.
bool PairIsSound(const DocumentData* d, DWORD a, DWORD b) {
  for (DWORD id : {a, b}) {
    const FieldDescriptor* f = GetFieldDescriptor(d, id);
    if (!f) return false;
    if (FieldTable(id) == kCalcTableId && (!f->formula || !f->formula->codeLength)) return false;
  }
  return true;
}

// Goes from the last pair down to base + 1, skipping cleared ones, until visit returns true. With
// base 2 and 5 pairs it visits 5, 4 and 3.
template <class Visit>
void ForEachWorkingPair(const DocumentData* d, WORD join, Visit visit) {
  const WORD base = GetJoinBasePairCount(d, join);
  for (WORD p = GetJoinPairCount(d, join); p > base; --p) {
    DWORD a = 0;
    DWORD b = 0;
    if (GetJoinPair(d, join, p, &a, &b) == 0 && visit(p, a, b)) return;
  }
}

}  // namespace

WORD FindJoinBetween(const DocumentData* d, WORD a, WORD b) {
  WORD n = 1;
  for (const JoinRecord* j = d ? d->joins : nullptr; j; j = j->next, ++n)
    if ((j->sides[0].tableId == a && j->sides[1].tableId == b) ||
        (j->sides[0].tableId == b && j->sides[1].tableId == a))
      return n;
  return 0;
}

// Expects the pairs of an earlier session to be cleared and compacted away: the base is taken from
// the full pair count, so leftover copies would count as committed.
int PrepareJoinWorkingPairs(DocumentData* d, WORD join) {
  JoinRecord* j = GetJoinEntry(d, join);
  if (!join || !j) return 0;
  for (JoinSide& s : j->sides) s.workingOptions = s.options;
  // Saved because AddJoinPair raises pairCount, which would keep the loop going, and may move the
  // record, leaving j dangling.
  const WORD committed = j->pairCount;
  j->basePairCount = committed;
  int calculated = 0;
  for (WORD p = 1; p <= committed; ++p) {
    DWORD a = 0;
    DWORD b = 0;
    if (GetJoinPair(d, join, p, &a, &b) != 0 || !PairIsSound(d, a, b)) continue;
    // Copies appended before a failure stay after the base, where ClearWorkingJoinPairs reaches
    // them.
    if (AddJoinPair(d, join, a, b) != 0) return -1000;
    if (FieldTable(a) == kCalcTableId || FieldTable(b) == kCalcTableId) calculated = 1;
  }
  return calculated;
}

WORD JoinPairExists(const DocumentData* d, WORD join, DWORD fieldA, DWORD fieldB) {
  WORD found = 0;
  if (!join) return 0;
  ForEachWorkingPair(d, join, [&](WORD p, DWORD a, DWORD b) {
    if ((a == fieldA && b == fieldB) || (a == fieldB && b == fieldA)) found = p;
    return found != 0;
  });
  return found;
}

bool JoinWorkingPairUses(const DocumentData* d, WORD join, DWORD fieldId) {
  bool used = false;
  ForEachWorkingPair(d, join, [&](WORD, DWORD a, DWORD b) { return used = a == fieldId || b == fieldId; });
  return used;
}

bool HasWorkingPair(const DocumentData* d, WORD join) {
  bool any = false;
  ForEachWorkingPair(d, join, [&](WORD, DWORD, DWORD) { return any = true; });
  return any;
}

int IsFieldInJoinPairs(const DocumentData* d, WORD join, WORD table, DWORD fieldId) {
  const JoinRecord* j = GetJoinEntry(d, join);
  if (!j) return 0;
  bool found = false;
  ForEachWorkingPair(d, join, [&](WORD, DWORD a, DWORD b) {
    found = (j->sides[0].tableId == table && a == fieldId) || (j->sides[1].tableId == table && b == fieldId);
    return found;
  });
  return found ? 1 : 0;
}

int SetJoinWorkingOptions(DocumentData* d, WORD join, WORD table, WORD options, WORD other,
                          WORD otherOptions) {
  JoinRecord* j = GetJoinEntry(d, join);
  if (!join || !j) return 1;
  for (int s = 0; s < 2; ++s) {
    if (j->sides[s].tableId == table && j->sides[1 - s].tableId == other) {
      j->sides[s].workingOptions = options;
      j->sides[1 - s].workingOptions = otherOptions;
      return 0;
    }
  }
  return 1;
}

WORD GetJoinWorkingOptions(const DocumentData* d, WORD join, WORD table) {
  const JoinRecord* j = join ? GetJoinEntry(d, join) : nullptr;
  for (int s = 0; j && s < 2; ++s)
    if (j->sides[s].tableId == table) return j->sides[s].workingOptions;
  return 0;
}

// Has to finish before CompactJoins, which renumbers the pairs but leaves basePairCount as it was.
// A committed pair that was skipped as unsound has no copy, so clearing it here removes it for
// good.
void ClearCommittedJoinPairs(DocumentData* d) {
  for (WORD n = 1; d && n <= d->joinCount; ++n)
    for (WORD p = GetJoinBasePairCount(d, n); p >= 1; --p) ClearJoinPair(d, n, p);
}

void ClearWorkingJoinPairs(DocumentData* d) {
  for (WORD n = 1; d && n <= d->joinCount; ++n)
    for (WORD p = GetJoinPairCount(d, n); p > GetJoinBasePairCount(d, n); --p) ClearJoinPair(d, n, p);
}
