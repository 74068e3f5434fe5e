/*
 * Keeps the joined tables as trees in one array indexed by table id; links are ids, and 0 both
 * names the common root and ends a sibling chain. BuildJoinTableEntries sizes and clears the array
 * and attaches the tables, and later edits detach, re-root and attach single nodes. Layout takes
 * two passes in fixed order: measuring sums sizes from the children up, then placing turns those
 * sizes into positions.
 */
#include "resource/joins/joinforest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "datamgr/documents/dataset.h"
#include "datamgr/fields/fieldlists.h"
#include "datamgr/fields/joinworking.h"
#include "datamgr/fields/tablenames.h"

namespace {

// The layout's margins in characters and lines around each list.
constexpr int kJoinGap = 3;

bool InForest(const JoinForest* f, WORD table) {
  return f && f->entries && table < f->count;
}

// Appends at the end, so siblings keep the order of attaching. The table must already be out of
// its old chain, because resetting nextSibling would cut that chain short; firstChild is left
// alone, so the table brings its subtree along.
void LinkChild(JoinForest* f, WORD table, WORD parent, WORD join) {
  JoinTableEntry& e = f->entries[table];
  e.parent = parent;
  e.join = join;
  e.nextSibling = 0;
  WORD* link = &f->entries[parent].firstChild;
  while (*link) link = &f->entries[*link].nextSibling;
  *link = table;
}

bool Shown(const FieldDescriptor& field) {
  return field.type != 4 && field.type != 6 && !(field.fieldFlags & kFieldHidden);
}

}  // namespace

bool GrowJoinForest(JoinForest* f, WORD tableCount) {
  // For 3 tables this asks for 5 entries: the root, tables 1 to 3 and a spare. realloc may move
  // the array, so no pointer to an entry may be held across this call.
  const DWORD wanted = DWORD{tableCount} + 2;
  if (wanted > 0xFFFF) return false;
  if (f->room < wanted) {
    auto* grown = static_cast<JoinTableEntry*>(std::realloc(f->entries, wanted * sizeof(JoinTableEntry)));
    if (!grown) return false;
    std::memset(grown + f->room, 0, (wanted - f->room) * sizeof(JoinTableEntry));
    f->entries = grown;
    f->room = static_cast<WORD>(wanted);
  }
  f->count = static_cast<WORD>(tableCount + 1);
  return true;
}

void FreeJoinForest(JoinForest* f) {
  std::free(f->entries);
  *f = JoinForest{};
}

int BuildJoinTableEntries(JoinForest* f, DocumentData* d, WORD mainTable, bool* showCalculated) {
  if (!GrowJoinForest(f, d->tableCount)) return -1000;
  std::memset(f->entries, 0, f->room * sizeof(JoinTableEntry));
  // A child can be attached before its parent: the array is cleared once, beforehand, and
  // attaching leaves firstChild alone, so table 2 hung under table 5 is still there when 5 gets
  // its turn.
  for (WORD t = 1; t <= d->tableCount; ++t) {
    const WORD parent = GetJoinPathParent(d, mainTable, t);
    const WORD join = parent ? FindJoinBetween(d, parent, t) : 0;
    const int prepared = PrepareJoinWorkingPairs(d, join);
    if (prepared < 0) return -1000;
    if (prepared == 1) *showCalculated = true;
    AttachJoinNode(d, f, t, join ? parent : 0, join, *showCalculated);
    f->entries[t].flags |= kJoinEntryInDocument;
  }
  return 0;
}

void AttachJoinNode(DocumentData* d, JoinForest* f, WORD table, WORD parent, WORD join, bool showCalculated) {
  if (!InForest(f, table) || !InForest(f, parent)) return;
  LinkChild(f, table, parent, join);
  JoinTableEntry& e = f->entries[table];
  const TableDescriptor* t = GetTableDescriptor(d, table);
  const int shown =
      CountMatchingFields(d, table, showCalculated ? kJoinListFilterWithCalculated : kJoinListFilter);
  e.height = static_cast<WORD>(shown + 2);
  size_t width = t ? std::strlen(t->name) + 3 : 3;
  for (WORD n = 0; t && t->fields && n < t->fieldCount; ++n)
    if (Shown(t->fields[n])) width = std::max(width, std::strlen(t->fields[n].name));
  e.width = static_cast<WORD>(width);
}

void DetachJoinNode(JoinForest* f, WORD table) {
  if (!InForest(f, table)) return;
  // The parent field must still name the chain the table is in. If the table is not found there,
  // no other entry changes.
  WORD* link = &f->entries[f->entries[table].parent].firstChild;
  while (*link && *link != table) link = &f->entries[*link].nextSibling;
  if (*link) *link = f->entries[table].nextSibling;
  f->entries[table].nextSibling = 0;
}

void RerootJoinTree(JoinForest* f, WORD table) {
  if (!InForest(f, table)) return;
  const WORD parent = f->entries[table].parent;
  if (!parent) return;
  // The parent becomes a root first. With 3 under 2 by join 8 and 2 under 1 by join 7, the inner
  // call leaves 1 under 2 by 7, and this level then hangs 2 under 3 by 8.
  RerootJoinTree(f, parent);
  const WORD join = f->entries[table].join;
  DetachJoinNode(f, table);
  DetachJoinNode(f, parent);
  LinkChild(f, parent, table, join);
  LinkChild(f, table, 0, 0);
}

int CountOpenJoinTables(const JoinForest* f) {
  int open = 0;
  for (WORD t = 1; InForest(f, t); ++t) open += (f->entries[t].flags & kJoinEntryClosed) ? 0 : 1;
  return open;
}

int CountOpenJoinTrees(const JoinForest* f) {
  int trees = 0;
  for (WORD r = InForest(f, 0) ? f->entries[0].firstChild : 0; r; r = f->entries[r].nextSibling)
    trees += (f->entries[r].flags & kJoinEntryClosed) ? 0 : 1;
  return trees;
}

bool IsJoinTableUnjoined(const JoinForest* f, WORD table) {
  return InForest(f, table) && table != 0 && f->entries[table].join == 0 && f->entries[table].firstChild == 0;
}

void MeasureJoinForest(JoinForest* f) {
  if (!InForest(f, 0)) return;
  JoinTableEntry& root = f->entries[0];
  root.width = root.height = root.subtreeWidth = root.subtreeHeight = kJoinGap;
  for (WORD r = root.firstChild; r; r = f->entries[r].nextSibling) {
    MeasureJoinSubtree(f, r);
    root.subtreeWidth = static_cast<WORD>(root.subtreeWidth + f->entries[r].subtreeWidth);
    root.subtreeHeight = std::max(root.subtreeHeight, f->entries[r].subtreeHeight);
  }
}

void MeasureJoinSubtree(JoinForest* f, WORD table) {
  JoinTableEntry& e = f->entries[table];
  int widest = 0;
  int heights = 0;
  for (WORD c = e.firstChild; c; c = f->entries[c].nextSibling) {
    MeasureJoinSubtree(f, c);
    widest = std::max<int>(widest, f->entries[c].subtreeWidth);
    heights += f->entries[c].subtreeHeight;
  }
  // Children stack in a column to the right, so the widest counts and the heights add up. A list
  // 10 by 5 with child subtrees of 12 by 8 and 9 by 7 gets 10 + 3 + 12 = 25 by max(8, 15) = 15.
  e.subtreeWidth = static_cast<WORD>(e.width + kJoinGap + widest);
  e.subtreeHeight = static_cast<WORD>(std::max(e.height + kJoinGap, heights));
}

void PlaceJoinForest(const JoinForest* f, const JoinUnits& units, const StoredJoinPosition& stored,
                     POINT* positions) {
  if (!InForest(f, 0)) return;
  int column = f->entries[0].width;
  const int row = f->entries[0].height;
  for (WORD r = f->entries[0].firstChild; r; r = f->entries[r].nextSibling) {
    PlaceJoinSubtree(f, r, column, row, units, stored, positions);
    if (!(f->entries[r].flags & kJoinEntryClosed)) column += f->entries[r].subtreeWidth;
  }
}

void PlaceJoinSubtree(const JoinForest* f, WORD table, int column, int row, const JoinUnits& units,
                      const StoredJoinPosition& stored, POINT* positions) {
  const JoinTableEntry& e = f->entries[table];
  int running = row;
  for (WORD c = e.firstChild; c; c = f->entries[c].nextSibling) {
    PlaceJoinSubtree(f, c, column + e.width + kJoinGap, running, units, stored, positions);
    running += f->entries[c].subtreeHeight;
  }
  POINT at{};
  // A stored position of exactly (0, 0) counts as none. The children are already placed from the
  // computed column, so a stored position moves this list alone.
  if (stored && stored(table, &at) && (at.x != 0 || at.y != 0)) {
    positions[table] = at;
    return;
  }
  positions[table].x = (column + 1) * units.character;
  positions[table].y = (row + (e.subtreeHeight - e.height) / 2) * units.line;
}

int HitTestJoinLine(const RECT& r, int slope, POINT at, int tolerance, int mode) {
  const LONG t = std::max(tolerance, 1);
  const LONG x = at.x;
  const LONG y = at.y;
  const bool straight = r.top == r.bottom || r.left == r.right;
  if (mode == 0) {
    if (x < r.left - t || x > r.right + t || y < r.top - t || y > r.bottom + t) return 0;
    if (straight) return 1;
  } else if (straight) {
    if (mode > 0) return y < r.top - t ? 1 : 0;
    return y > r.bottom + t ? -1 : 0;
  }
  const LONG x0 = r.left - t;
  const LONG x1 = r.right + t;
  // The segment runs on past both ends by the tolerance, a rising one from below its bottom left.
  const LONG y0 = slope == 0 ? r.top - t : r.bottom + t;
  const LONG y1 = slope == 0 ? r.bottom + t : r.top - t;
  LONG dx = x1 - x0;
  LONG dy = y1 - y0;
  if (dx == 0) dx = 1;
  if (dy == 0) dy = 1;
  const LONG px = x - x0;
  const LONG py = y - y0;
  if (mode == 0 && std::abs(dx) <= 3 * t) return 1;
  // Vertical distance to the line, positive when the point is above it. For a box of 100 by 50 at
  // the origin, slope 0 and tolerance 2, the point (50, 10) gives (52 * 54 + 52) / 104 = 27, less
  // 12 is 15, so mode 1 answers 1.
  const LONG e1 = (px * dy + dx / 2) / dx - py;
  if (mode != 0) {
    if (mode > 0) return e1 > t ? 1 : 0;
    return e1 < -t ? -1 : 0;
  }
  // On a steep line a small sideways miss makes a large vertical distance, so the horizontal
  // distance is tried as well.
  const LONG e2 = (py * dx + dy / 2) / dy - px;
  return std::labs(e1) <= t || std::labs(e2) <= t ? 1 : 0;
}

int IsFieldJoinedInCanvas(const DocumentData* d, const JoinForest* f, WORD table, DWORD fieldId) {
  if (!InForest(f, table)) return 0;
  const JoinTableEntry& e = f->entries[table];
  if (e.parent && IsFieldInJoinPairs(d, e.join, table, fieldId)) return 1;
  for (WORD c = e.firstChild; c; c = f->entries[c].nextSibling)
    if (IsFieldInJoinPairs(d, f->entries[c].join, table, fieldId)) return 1;
  return 0;
}
