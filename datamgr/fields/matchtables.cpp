/*
 * Pairs the fields of two data sets by name and type in one flat map and carries the result into
 * the field descriptors. MatchTableDefinitions lists the table pairs, sums their run lengths to
 * size the block, then writes the runs one after another, through FillRun where a first table
 * exists. LinkMappedFields turns the flagged entries into linkedField ids on both sides.
 * PickTargetTables counts those ids, so it has to run after the links are set.
 */
#include "datamgr/fields/matchtables.h"

#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/engine/connections.h"
#include "kernel/codepage.h"
#include "utils/memory.h"
#include "utils/strings.h"

namespace {

int CancelMapping(DocumentData*, FieldMatchEntry*, WORD) {
  return 0;
}

// Never null, so RunFieldMapping can call it untested.
FieldMappingProc g_mapping = &CancelMapping;

struct TablePair {
  const TableDescriptor* first;  // null: no partner
  const TableDescriptor* second;
  WORD firstId;
  WORD secondId;
  bool anyCase;
};

WORD RunLength(const TablePair& p) {
  const WORD a = p.first ? p.first->fieldCount : 0;
  const WORD b = p.second ? p.second->fieldCount : 0;
  return a > b ? a : b;
}

// p.first must not be null: FillRun calls this only with a field of the first table in hand.
bool NamesMatch(const TablePair& p, const FieldDescriptor& a, const FieldDescriptor& b) {
  // Tables without a driver of their own compare names without case.
  if (p.anyCase || IsPseudoTable(*p.first)) return lstrcmpi(a.name, b.name) == 0;
  const DWORD argument = p.first->connection ? p.first->connection->handle : 0;
  return FieldNamesMatch(p.first->typeIndex, argument, a.name, b.name) != 0;
}

// Fills the pair's run; answers how many named fields of data set 2 found no partner.
WORD FillRun(const TablePair& p, FieldMatchEntry* run, std::vector<bool>& taken) {
  const WORD length = RunLength(p);
  const WORD firstCount = p.first ? p.first->fieldCount : 0;
  const WORD secondCount = p.second ? p.second->fieldCount : 0;
  auto firstId = [&](WORD k) {
    return k < firstCount ? MakeFieldId(p.firstId, static_cast<WORD>(k + 1)) : kNoField;
  };
  taken.assign(length, false);
  std::vector<int> partner(secondCount, -1);
  WORD unmatched = 0;
  // A field of the first table is used once: of two equally named fields in the second table, the
  // later one needs another match or counts as unmatched.
  for (WORD j = 0; j < secondCount; ++j) {
    const FieldDescriptor& b = p.second->fields[j];
    if (!b.name[0]) continue;
    for (WORD k = 0; k < firstCount && partner[j] < 0; ++k) {
      const FieldDescriptor& a = p.first->fields[k];
      if (!taken[k] && a.name[0] && a.type == b.type && NamesMatch(p, a, b)) {
        partner[j] = k;
        taken[k] = true;
      }
    }
    if (partner[j] < 0) ++unmatched;
  }
  // Fields of the first table stay at their own position, matched or not; entries past firstCount
  // get kNoField.
  for (WORD k = 0; k < length; ++k) run[k] = FieldMatchEntry{0, kNoField, firstId(k)};
  for (WORD j = 0; j < secondCount; ++j) {
    if (partner[j] >= 0)
      run[partner[j]] = FieldMatchEntry{kFieldMapMatched, MakeFieldId(p.secondId, j + 1u),
                                        firstId(static_cast<WORD>(partner[j]))};
  }
  // The others keep their place when it is free, else take the first free one.
  WORD free = 0;
  for (WORD j = 0; j < secondCount; ++j) {
    if (partner[j] >= 0) continue;
    WORD slot = j;
    // With A, B in the first table and B, C in the second, all of one type, B pairs at entry 1. C
    // finds entry 1 taken and lands in entry 0 beside A, without the matched flag. A free entry is
    // always left, as the run is at least secondCount long.
    if (taken[slot]) {
      while (free < length && taken[free]) ++free;
      slot = free;
    }
    taken[slot] = true;
    run[slot].second = MakeFieldId(p.secondId, j + 1u);
  }
  return unmatched;
}

}  // namespace

FieldMappingProc SetFieldMappingProc(FieldMappingProc procedure) {
  FieldMappingProc previous = g_mapping == &CancelMapping ? nullptr : g_mapping;
  g_mapping = procedure ? procedure : &CancelMapping;
  return previous;
}

int RunFieldMapping(DocumentData* document, FieldMatchEntry* map, WORD count) {
  return g_mapping(document, map, count);
}

int MatchTableDefinitions(const DocumentData* d1, WORD t1, const DocumentData* d2, WORD t2,
                          FieldMatchEntry** map, WORD* count, WORD flags) {
  *map = nullptr;
  *count = 0;
  std::vector<TablePair> pairs;
  if (t1 && t2) {
    pairs.push_back({GetTableDescriptor(d1, t1), GetTableDescriptor(d2, t2), t1, t2, false});
  } else {
    std::vector<bool> used(d1->tableCount, false);
    for (WORD i = 0; i < d2->tableCount; ++i) {
      int partner = -1;
      for (WORD k = 0; k < d1->tableCount && partner < 0; ++k)
        if (!used[k] && lstrcmpi(d1->tables[k].name, d2->tables[i].name) == 0) partner = k;
      if (partner < 0 && i < d1->tableCount && !used[i]) partner = i;
      if (partner >= 0) used[partner] = true;
      // Without a partner the first id becomes 0 (-1 + 1) and the run is as long as the second
      // table alone.
      const TableDescriptor* first = partner >= 0 ? &d1->tables[partner] : nullptr;
      pairs.push_back(
          {first, &d2->tables[i], static_cast<WORD>(partner + 1), static_cast<WORD>(i + 1), false});
    }
  }
  if (flags & kMatchCalculatedFields) {
    pairs.push_back({d1->pseudoTable, d2->pseudoTable, kPseudoTableId, kPseudoTableId, true});
    pairs.push_back({d1->calcTable, d2->calcTable, kCalcTableId, kCalcTableId, true});
  }
  // Summed in a DWORD so that a total above 65535, which *count cannot hold, is refused instead of
  // wrapping.
  DWORD total = 0;
  for (const TablePair& p : pairs) total += RunLength(p);
  if (total > 0xFFFF) return -1000;
  // Room for at least one entry, so an empty map still gets a block and null means failure only.
  auto* entries =
      static_cast<FieldMatchEntry*>(AllocGlobalBlock((total ? total : 1) * sizeof(FieldMatchEntry)));
  if (!entries) return -1000;
  WORD unmatched = 0;
  FieldMatchEntry* run = entries;
  std::vector<bool> taken;
  for (const TablePair& p : pairs) {
    if (!p.second) continue;
    if (p.first) {
      unmatched = static_cast<WORD>(unmatched + FillRun(p, run, taken));
    } else {
      for (WORD j = 0; j < p.second->fieldCount; ++j) {
        run[j] = FieldMatchEntry{0, MakeFieldId(p.secondId, j + 1u), kNoField};
        if (p.second->fields[j].name[0]) ++unmatched;
      }
    }
    run += RunLength(p);
  }
  *map = entries;
  *count = static_cast<WORD>(total);
  // The map is handed over with -1 too, so the caller can work on the partial pairing and must
  // free it in both cases.
  return unmatched ? -1 : 0;
}

void LinkMappedFields(DocumentData* first, DocumentData* second, const FieldMatchEntry* map, WORD count) {
  ResetFieldMarks(first);
  ResetFieldMarks(second);
  for (WORD i = 0; i < count; ++i) {
    // An entry can hold two ids that merely share a position, so the flag decides and not the ids.
    if (!(map[i].flags & kFieldMapMatched)) continue;
    FieldDescriptor* a = GetFieldDescriptor(first, map[i].first);
    FieldDescriptor* b = GetFieldDescriptor(second, map[i].second);
    if (!a || !b) continue;
    a->linkedField = map[i].second;
    b->linkedField = map[i].first;
  }
}

void PickTargetTables(DocumentData* source, const DocumentData* target) {
  if (!source || !target) return;
  for (WORD i = 0; i < source->tableCount; ++i) {
    TableDescriptor& t = source->tables[i];
    WORD best = t.tableId;
    WORD bestVotes = 0;
    for (WORD candidate = 1; candidate <= target->tableCount; ++candidate) {
      WORD votes = 0;
      for (WORD n = 0; t.fields && n < t.fieldCount; ++n)
        if (t.fields[n].linkedField && FieldTable(t.fields[n].linkedField) == candidate) ++votes;
      // Strictly more votes are needed, so a tie keeps the lower candidate: links to tables 3, 2,
      // 3 give table 3, links to 2 and 3 give table 2. Two source tables may end up with the same
      // id.
      if (votes > bestVotes) {
        bestVotes = votes;
        best = candidate;
      }
    }
    t.tableId = best;
  }
}
