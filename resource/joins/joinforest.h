// The Join dialog's forest of tables: one entry per table (entry 0 the root whose children are the
// roots of the trees), the tree links the joins make, the sizes of each table's field list, the tree
// layout of the lists, and the hit test of a join line. No windows here: the canvas (joincanvas.h)
// keeps the list windows in the entries and draws.
#pragma once

#include <functional>

#include "datamgr/documents/documentdata.h"
#include "user.h"

struct JoinTableEntry {
  HWND list;        // the table's field list; null until made
  WORD parent;      // table through which it is joined in the canvas; 0 for a root
  WORD join;        // join number linking it to its parent; 0 for a root
  WORD firstChild;  // first table whose parent it is
  WORD nextSibling;
  WORD width;   // characters: the larger of the name's length + 3 and its longest shown field name
  WORD height;  // lines: the fields the list shows + 2
  WORD subtreeWidth;
  WORD subtreeHeight;
  WORD flags;  // kJoinEntry...
};
// The table was in the document when the dialog opened / was closed in the dialog.
inline constexpr WORD kJoinEntryInDocument = 0x0001;
inline constexpr WORD kJoinEntryClosed = 0x0002;

// The entries indexed by table id; room for one more than the tables.
struct JoinForest {
  JoinTableEntry* entries = nullptr;
  WORD count = 0;  // table count + 1
  WORD room = 0;
};

// The filters of the field lists: table fields but memo, Boolean and picture fields; with the switch
// for calculated fields also the calculated fields whose formula names the table.
inline constexpr DWORD kJoinListFilter = 0x2F0;
inline constexpr DWORD kJoinListFilterWithCalculated = 0x670;

// Room for tableCount tables and one spare entry, the new entries zero; false without memory (the
// forest as it was).
bool GrowJoinForest(JoinForest* forest, WORD tableCount);
void FreeJoinForest(JoinForest* forest);
// The forest of the document's joins seen from mainTable: each table under its join-path parent with
// kJoinEntryInDocument, each shown join's working pairs prepared. *showCalculated turns on when a pair
// names a calculated field. 0; -1000 without memory. The list windows are the caller's.
int BuildJoinTableEntries(JoinForest* forest, DocumentData* document, WORD mainTable, bool* showCalculated);
// Sets parent and join, appends the table to the parent's children (entry 0 for a root) and measures
// its list.
void AttachJoinNode(DocumentData* document, JoinForest* forest, WORD table, WORD parent, WORD join,
                    bool showCalculated);
// Takes the table out of its parent's children (parent and join are left for the caller).
void DetachJoinNode(JoinForest* forest, WORD table);
// Makes the table the root of its tree, the joins on the way turned round.
void RerootJoinTree(JoinForest* forest, WORD table);
// The entries from 1 that are not closed.
int CountOpenJoinTables(const JoinForest* forest);
// The roots that are not closed: one when the tables form a single tree.
int CountOpenJoinTrees(const JoinForest* forest);
// Whether the table has neither a parent join nor children.
bool IsJoinTableUnjoined(const JoinForest* forest, WORD table);

// The pixel sizes of one character and one line of the canvas's font.
struct JoinUnits {
  int character;
  int line;
};
// A list's stored position, answering false when it has none.
using StoredJoinPosition = std::function<bool(WORD table, POINT* at)>;
void MeasureJoinForest(JoinForest* forest);
void MeasureJoinSubtree(JoinForest* forest, WORD table);
// Each entry's list position in canvas pixels (positions[table], forest->count of them): its stored
// one, else beside its parent and centred on its children.
void PlaceJoinForest(const JoinForest* forest, const JoinUnits& units, const StoredJoinPosition& stored,
                     POINT* positions);
void PlaceJoinSubtree(const JoinForest* forest, WORD table, int column, int row, const JoinUnits& units,
                      const StoredJoinPosition& stored, POINT* positions);

// Whether the point is within tolerance of the line in the rectangle (slope 0: from top left to
// bottom right, 1: from bottom left to top right); mode 1 / -1 ask instead whether it lies above /
// below beyond the tolerance (1 or 0 / -1 or 0).
int HitTestJoinLine(const RECT& line, int slope, POINT at, int tolerance, int mode);

// Whether the field is paired through the table's join to its parent or one of its children's joins.
int IsFieldJoinedInCanvas(const DocumentData* document, const JoinForest* forest, WORD table, DWORD fieldId);
