/*
 * Reduces the map of MatchTableDefinitions to plain id pairs, with the source as data set 1.
 */
#include "datamgr/fields/namedfieldpairs.h"

#include "datamgr/fields/matchtables.h"
#include "utils/memory.h"
#include "utils/status.h"

int PairFieldsByName(const DocumentData* source, WORD sourceTable, const DocumentData* target,
                     WORD targetTable, std::vector<std::pair<DWORD, DWORD>>* pairs) {
  pairs->clear();
  FieldMatchEntry* map = nullptr;
  WORD count = 0;
  const int status = MatchTableDefinitions(source, sourceTable, target, targetTable, &map, &count, 0);
  // A status of -1 only says that some named target field found no partner; the pairs that did
  // match are still taken.
  if (status == kOutOfMemory) return kOutOfMemory;
  for (WORD i = 0; i < count; ++i) {
    // The entries are packed: their ids are read by value.
    const DWORD from = map[i].first;
    const DWORD to = map[i].second;
    if ((map[i].flags & kFieldMapMatched) && from != kNoField && to != kNoField)
      pairs->emplace_back(from, to);
  }
  FreeGlobalBlock(map);
  return 0;
}
