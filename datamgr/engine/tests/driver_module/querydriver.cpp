// A driver module that runs finds as queries, for the tests of the driver-query path: its one type
// (code kQueryDriverTypeCode) opens dBASE III+ tables through the built-in engine's entries, which
// InitDB receives, and evaluates the queries' formulas and keys over the records itself through the
// formula library. A query is worked out at its first count or read: the table's records in record
// order, those for which every formula is true, each joined child query holding a record with equal
// keys, sorted by the keys (equal keys keep record order).
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "datamgr/driverversion.h"
#include "datamgr/engine/tests/driver_module/querydriver.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"

// Keeps each find as a Query under a numeric handle and answers counts and reads from a result
// list held in memory, while ordinary table work is passed on to the built-in engine. InitDB must
// run first, because it fills g_builtin, through which the forwarded calls go. ExtCreate makes a
// query; ExtAddExpr, ExtCombine and ExtAddJoin then add to it and clear its worked flag. The first
// count or read in query mode calls WorkOut, which stores the records for later calls. Queries
// live until DeleteIndex, CloseTable or ExitDB drops them. The counters and switches in g_state
// let a test watch the calls and make them fail.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr WORD kTypeDbase3Code = 1;
// Field descriptions lie one after another, 51 bytes each, so entry 2 starts at byte 102. The
// three offsets below are counted from the start of an entry.
constexpr WORD kFieldEntrySize = 51;
constexpr int kFieldTypeOffset = 0;
constexpr int kFieldLengthOffset = 2;
constexpr int kFieldSlotOffset = 41;
// The top bit of a slot's first byte marks the field as blank; the value itself starts at the next
// byte.
constexpr BYTE kBlankFlag = 0x80;
constexpr WORD kReadBatch = 64;

DriverEntryTable g_builtin{};
QueryDriverState g_state{};

template <typename Fn>
Fn Builtin(int entry) {
  // The cast is unchecked: the procedure type named by the caller has to fit the entry number, and
  // the compiler will not notice a mismatch.
  return reinterpret_cast<Fn>(g_builtin.entries[entry]);
}

using Record = std::vector<BYTE>;

// A copy of an expression list, freed with it.
struct ListDeleter {
  void operator()(ExprList* list) const {
    if (list != nullptr) EXPRDELS(list);
  }
};
using OwnedList = std::unique_ptr<ExprList, ListDeleter>;

// The query needs its lists long after the call that passed them, hence the copy. A null result
// means either a null list or a failure, so the callers rule out or branch on null before they
// treat it as out of memory.
OwnedList CopyList(const ExprList* list) {
  if (list == nullptr) return nullptr;
  ExprList* copy = nullptr;
  if (EXPRCREATES(&copy) != 0) return nullptr;
  const auto* base = reinterpret_cast<const BYTE*>(list);
  for (WORD i = 0; i < list->count; ++i) {
    const ExprListEntry& e = list->entries[i];
    // The list goes in by address, so the pointer may change with each added entry. That is why
    // the owning pointer is made only at the end and the error path frees the list by hand.
    if (EXPRADDS(base + e.codeOffset, e.codeLength, e.valueType, e.keyLength, e.ascending, &copy) != 0) {
      EXPRDELS(copy);
      return nullptr;
    }
  }
  return OwnedList(copy);
}

// Parent keys are worked out on the record being tested and child keys on the records searched. A
// match needs both keys to compare equal under the child's list.
struct Join {
  WORD child;  // 0: a lookup of the child table's first matching record
  OwnedList parentKeys;
  OwnedList childKeys;
};

struct Query {
  // Also serves as the owner check: FindQuery refuses a handle that is used with another table.
  OpenTableHead* table = nullptr;
  OwnedList keys;
  DriverQueryFieldProc fields = nullptr;
  std::vector<OwnedList> formulas;
  std::vector<WORD> children;  // combined child queries, dropped with this one
  std::vector<Join> joins;
  bool unites = false;             // queries of its table combined from now on are alternatives
  std::vector<WORD> alternatives;  // their records are found too
  // The records below count only while this is set. WorkOut sets it as its last step, so a failed
  // attempt is repeated at the next call.
  bool worked = false;
  std::vector<Record> records;  // the result, in its order
};

// Entries of a map keep their address when others are added, so a Query pointer stays valid until
// that query is erased.
std::map<WORD, Query> g_queries;
// Zero is never given out, because a join uses child 0 for a lookup. After 65535 the number wraps,
// and ExtCreate skips 0 and handles still in use.
WORD g_nextHandle = 1;

Query* FindQuery(OpenTableHead* table, WORD handle) {
  auto it = g_queries.find(handle);
  if (it == g_queries.end() || it->second.table != table) return nullptr;
  return &it->second;
}

void DropQuery(WORD handle) {
  auto it = g_queries.find(handle);
  if (it == g_queries.end()) return;
  // Copied because erasing the query destroys its list. Erasing before going down also ends
  // circles: if 1 and 2 are each other's child, dropping 1 erases 1, then 2, and the second
  // request for 1 finds nothing.
  const std::vector<WORD> children = it->second.children;
  g_queries.erase(it);
  --g_state.liveQueries;
  for (WORD child : children) DropQuery(child);
}

// Every record of a table in record order.
SHORT ReadAllRecords(OpenTableHead* table, std::vector<Record>* out) {
  const WORD length = table->memoryRecordLength;
  if (length == 0) return kEngineCannotServe;
  std::vector<BYTE> batch(std::size_t{length} * kReadBatch);
  WORD count = kReadBatch;
  SHORT status = Builtin<DriverReadEndProc>(kEntryReadFirst)(table, 0, &count, batch.data());
  for (;;) {
    // Both codes mean that there is nothing more to read, so an empty table gives success with no
    // records.
    if (status == kEndOfIndex || status == kEngineNothingDone) return 0;
    if (status != 0) return status;
    for (WORD i = 0; i < count; ++i) {
      const BYTE* record = batch.data() + std::size_t{i} * length;
      out->emplace_back(record, record + length);
    }
    // A batch that is not full is the last one: 150 records arrive as 64, 64 and 22. With exactly
    // 128, a third call is needed to learn that the end is reached. Past this line at least one
    // record has been stored, so out->back() exists.
    if (count < kReadBatch) return 0;
    // A record begins with its four-byte position, and the next read goes on from there. The count
    // is set again because the read overwrites it with the number delivered.
    DWORD last = 0;
    std::memcpy(&last, out->back().data(), sizeof last);
    count = kReadBatch;
    status = Builtin<DriverReadStepProc>(kEntryReadNext)(table, 0, nullptr, &last, &count, batch.data());
  }
}

// What the field-value procedure reads: the current record of each table taking part (null: blank).
struct Values {
  // The table meant by field ids whose table number is 0.
  OpenTableHead* own;
  DriverQueryFieldProc fields;
  std::vector<std::pair<OpenTableHead*, const BYTE*>> records;
  std::vector<BYTE> text;  // a text value's reserve
};

SHORT FieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  *blank = 1;
  // The formula library hands the context back untouched; both EvaluateKey and WorkOut pass the
  // address of a Values there.
  auto* v = reinterpret_cast<Values*>(context);
  OpenTableHead* table = nullptr;
  WORD index = 0;
  // The high word of a field id is the table number and the low word the field. An id that cannot
  // be resolved is an error, whereas a known field without a value is only blank.
  const WORD tableId = HIWORD(fieldId);
  if (v->fields(tableId, LOWORD(fieldId), &table, &index, tableId == 0 ? v->own : nullptr) != 0 ||
      table == nullptr)
    return -1;
  const BYTE* record = nullptr;
  // There is no break, so the last entry for a table wins. Lookup joins append theirs after the
  // query's own record, and a null entry makes the table's fields blank.
  for (const auto& [t, r] : v->records)
    if (t == table) record = r;
  if (record == nullptr || index >= table->fieldCount) return 0;
  const BYTE* entry = table->fieldEntries + std::size_t{kFieldEntrySize} * index;
  const BYTE* slot = record + ReadLE16(entry + kFieldSlotOffset);
  if ((slot[0] & kBlankFlag) != 0) return 0;
  std::size_t size = 0;
  switch (ReadLE16(entry + kFieldTypeOffset)) {
    case EXPR_NUMBER:
      size = 8;
      break;
    case EXPR_TEXT:
      // A text field of length 20 copies 21 bytes, one more than its stated length.
      size = ReadLE16(entry + kFieldLengthOffset) + 1u;
      break;
    case EXPR_DATE:
    case EXPR_TIME:
      size = 4;
      break;
    case EXPR_BOOLEAN:
      size = 2;
      break;
    default:
      return 0;  // memos and pictures stay blank
  }
  // The destination holds the address of the buffer. If that is null, nothing is copied and the
  // caller learns only that the field is not blank.
  BYTE* to = *static_cast<BYTE**>(destination);
  if (to != nullptr) std::memcpy(to, slot + 1, size);
  *blank = 0;
  return 0;
}

// The key of the current records, copied.
SHORT EvaluateKey(const ExprList* keys, Values* values, Record* key) {
  BYTE* made = nullptr;
  const SHORT status = EXPREVALS(keys, &FieldValue, reinterpret_cast<ExprContext>(values), &made);
  if (status != 0) return status;
  const WORD size = EXPRSIZES(keys);
  key->assign(made, made + size);
  return 0;
}

// Declared early because the two call each other: working out a query prepares its joins, and a
// join to a child query works out that child.
SHORT WorkOut(Query* query);

// The records of the joined table a join looks into, with each record's join key.
struct JoinSource {
  // Record i and key i belong together; MatchIn returns an index that is good for both lists.
  OpenTableHead* table = nullptr;
  std::vector<Record> records;
  std::vector<Record> keys;
};

SHORT PrepareJoinSource(const Query& query, const Join& join, JoinSource* source) {
  if (join.childKeys == nullptr || join.childKeys->count == 0) return kEngineCannotServe;
  if (join.child != 0) {
    auto it = g_queries.find(join.child);
    if (it == g_queries.end()) return kEngineCannotServe;
    const SHORT status = WorkOut(&it->second);
    if (status != 0) return status;
    source->table = it->second.table;
    // For a child query only its result counts, so the child's own formulas and joins have already
    // narrowed what a parent can match.
    source->records = it->second.records;
  } else {
    // The child's table is the one its keys name.
    DWORD fieldId = 0;
    WORD ascending = 0;
    OpenTableHead* table = nullptr;
    WORD index = 0;
    // Only the first key is asked for its table. No own table is passed along, unlike in
    // FieldValue, so the field has to name the child's table itself.
    if (GETSORTFIELD(join.childKeys.get(), &fieldId, &ascending, 0) != 0 ||
        query.fields(HIWORD(fieldId), LOWORD(fieldId), &table, &index, nullptr) != 0 || table == nullptr)
      return kEngineCannotServe;
    source->table = table;
    const SHORT status = ReadAllRecords(table, &source->records);
    if (status != 0) return status;
  }
  for (const Record& r : source->records) {
    // Only the source's record is supplied, so a field of any other table used in a child key
    // reads as blank.
    Values values{source->table, query.fields, {{source->table, r.data()}}, {}};
    Record key;
    const SHORT status = EvaluateKey(join.childKeys.get(), &values, &key);
    if (status != 0) return status;
    source->keys.push_back(std::move(key));
  }
  return 0;
}

// The first record of the source whose key equals key, or -1.
int MatchIn(const JoinSource& source, const Record& key, const ExprList* keys) {
  // A plain scan from the front, so of several equal keys the earliest record wins, which decides
  // what a lookup shows. The cost is the number of parent records times the number of source
  // records.
  for (std::size_t i = 0; i < source.keys.size(); ++i)
    if (EXPRCMPVALS(source.keys[i].data(), key.data(), keys) == 0) return static_cast<int>(i);
  return -1;
}

DWORD PositionOf(const Record& r) {
  DWORD p = 0;
  std::memcpy(&p, r.data(), sizeof p);
  return p;
}

// The alternatives' records join the query's own, each record once, in the key order (record order
// without keys).
SHORT AddAlternatives(Query* query) {
  std::vector<Record> all = query->records;
  for (WORD handle : query->alternatives) {
    Query* alternative = &g_queries[handle];
    const SHORT status = WorkOut(alternative);
    if (status != 0) return status;
    for (const Record& r : alternative->records) {
      const DWORD p = PositionOf(r);
      // Positions decide whether two records are the same. With own records at 2 and 5 and an
      // alternative's at 5 and 3, the list becomes 2, 5, 3, and without keys it is sorted to 2, 3,
      // 5.
      if (std::none_of(all.begin(), all.end(), [p](const Record& a) { return PositionOf(a) == p; }))
        all.push_back(r);
    }
  }
  std::vector<std::pair<Record, Record>> keyed;
  for (Record& r : all) {
    Record key;
    if (query->keys != nullptr) {
      // The keys are worked out anew, because a query's result keeps only the records and not the
      // keys they were sorted by.
      Values values{query->table, query->fields, {{query->table, r.data()}}, {}};
      const SHORT status = EvaluateKey(query->keys.get(), &values, &key);
      if (status != 0) return status;
    }
    keyed.emplace_back(std::move(key), std::move(r));
  }
  const ExprList* keys = query->keys.get();
  // Records with equal keys stay in the order they were gathered: the query's own first, then
  // those of each alternative.
  std::stable_sort(keyed.begin(), keyed.end(), [keys](const auto& a, const auto& b) {
    if (keys != nullptr) return EXPRCMPVALS(a.first.data(), b.first.data(), keys) < 0;
    return PositionOf(a.second) < PositionOf(b.second);
  });
  query->records.clear();
  for (auto& [key, record] : keyed) query->records.push_back(std::move(record));
  return 0;
}

// Reads the whole table, prepares the joined sources, tests each record against joins and
// formulas, sorts what is left and finally mixes in the alternatives. Any failing step returns its
// status and leaves worked unset.
SHORT WorkOut(Query* query) {
  if (query->worked) return 0;
  std::vector<Record> all;
  SHORT status = ReadAllRecords(query->table, &all);
  if (status != 0) return status;
  std::vector<JoinSource> sources(query->joins.size());
  for (std::size_t j = 0; j < query->joins.size(); ++j) {
    status = PrepareJoinSource(*query, query->joins[j], &sources[j]);
    if (status != 0) return status;
  }
  // A combined child that no join names keeps the records only while it has one.
  for (WORD child : query->children) {
    const bool joined = std::any_of(query->joins.begin(), query->joins.end(),
                                    [child](const Join& j) { return j.child == child; });
    const bool alternative =
        std::find(query->alternatives.begin(), query->alternatives.end(), child) != query->alternatives.end();
    // Children used by a join are tested record by record below, and alternatives add records at
    // the end, so neither may empty the list here.
    if (joined || alternative) continue;
    Query* c = &g_queries[child];
    status = WorkOut(c);
    if (status != 0) return status;
    if (c->records.empty()) all.clear();
  }
  std::vector<std::pair<Record, Record>> kept;  // (sort key, record)
  for (const Record& r : all) {
    Values values{query->table, query->fields, {{query->table, r.data()}}, {}};
    bool keep = true;
    for (std::size_t j = 0; keep && j < query->joins.size(); ++j) {
      const Join& join = query->joins[j];
      // The parent key can use fields from lookups made by earlier joins, since their records are
      // already in values. The order in which joins were added therefore matters.
      Record key;
      status = EvaluateKey(join.parentKeys.get(), &values, &key);
      if (status != 0) return status;
      const int match = MatchIn(sources[j], key, join.childKeys.get());
      if (join.child != 0) {
        // A child query acts as a filter, and a record without a partner is dropped. A lookup
        // never drops one: without a match its table's fields are just blank for the formulas and
        // sort keys that follow.
        keep = match >= 0;
      } else {
        values.records.emplace_back(sources[j].table,
                                    match >= 0 ? sources[j].records[match].data() : nullptr);
      }
    }
    for (std::size_t f = 0; keep && f < query->formulas.size(); ++f) {
      const ExprList* list = query->formulas[f].get();
      EvalResult result{};
      // Formulas run after the joins because they may read looked-up fields. Taking entry 0 is
      // enough, as ExtAddExpr accepts only lists with exactly one entry.
      status = EXPREVAL(reinterpret_cast<const FormulaCode*>(list) + list->entries[0].codeOffset, &result,
                        &FieldValue, nullptr, reinterpret_cast<ExprContext>(&values));
      if (status != 0) return status;
      // A blank result counts as not true, and so does a result that is not a Boolean: in either
      // case the record is left out.
      keep = result.blank == 0 && result.type == EXPR_BOOLEAN && result.address != nullptr &&
             *static_cast<const WORD*>(result.address) != 0;
    }
    if (!keep) continue;
    Record key;
    if (query->keys != nullptr) {
      status = EvaluateKey(query->keys.get(), &values, &key);
      if (status != 0) return status;
    }
    kept.emplace_back(std::move(key), r);
  }
  if (query->keys != nullptr) {
    const ExprList* keys = query->keys.get();
    // The sort must be stable so that records with equal keys stay in the record order in which
    // they were read.
    std::stable_sort(kept.begin(), kept.end(), [keys](const auto& a, const auto& b) {
      return EXPRCMPVALS(a.first.data(), b.first.data(), keys) < 0;
    });
  }
  query->records.clear();
  for (auto& [key, record] : kept) query->records.push_back(std::move(record));
  if (!query->alternatives.empty()) {
    status = AddAlternatives(query);
    if (status != 0) return status;
  }
  query->worked = true;
  return 0;
}

// Delivers the query's records from the one after position (all from the first without one).
SHORT Deliver(OpenTableHead* table, WORD handle, const DWORD* position, WORD* count, BYTE* buffer) {
  ++g_state.searchCalls;
  Query* query = FindQuery(table, handle);
  if (query == nullptr) return kEngineCannotServe;
  const SHORT status = WorkOut(query);
  if (status != 0) return status;
  std::size_t from = 0;
  if (position != nullptr) {
    // Starting at the end means that a position not in the result delivers nothing. With records
    // at 4, 9 and 12, position 9 sets from to 2 and delivers 12; position 7 delivers none.
    from = query->records.size();
    for (std::size_t i = 0; i < query->records.size(); ++i) {
      DWORD p = 0;
      std::memcpy(&p, query->records[i].data(), sizeof p);
      if (p == *position) {
        from = i + 1;
        break;
      }
    }
  }
  const WORD length = table->memoryRecordLength;
  WORD n = 0;
  // The count holds the caller's room on entry and the number delivered on return. The end of the
  // result is shown by a count of 0 with status 0, not by an error.
  for (std::size_t i = from; i < query->records.size() && n < *count; ++i, ++n)
    std::memcpy(buffer + std::size_t{n} * length, query->records[i].data(), length);
  *count = n;
  return 0;
}

// In query mode the index argument carries a query handle and the key is not used; in every other
// mode both go on to the engine's entry given by kEntry.
template <int kEntry>
SHORT StartSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  if (mode == searchmode::kQuery) return Deliver(table, index, nullptr, count, buffer);
  return Builtin<DriverSearchProc>(kEntry)(table, index, key, mode, count, buffer);
}

// Continues a query by position alone. The two keys matter only to the engine's own index search.
template <int kEntry>
SHORT GoOnSearching(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                    const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  if (mode == searchmode::kQuery) return Deliver(table, index, position, count, buffer);
  return Builtin<DriverSearchNextProc>(kEntry)(table, index, key, lastKey, position, mode, count, buffer);
}

}  // namespace

// A test that opens the same module file gets the very counters and switches that the program's
// calls use.
EXPORT QueryDriverState* GetQueryDriverState() {
  return &g_state;
}

EXPORT SHORT DriverVersion(BYTE* info, WORD size) {
  return FillDriverVersionBlock(info, size, 0x00030000, 0x00000007);
}

EXPORT SHORT DBInfo(BYTE* record, HINSTANCE, void*, HWND*, WORD, WORD* typeNumber) {
  // The argument is read before it is overwritten: it brings in the number of the type asked for
  // and takes back how many types there are. A call without a record wants only that number.
  const WORD asked = *typeNumber;
  *typeNumber = 1;
  if (record == nullptr) return 0;
  if (asked != 1) return 1;
  WriteLE16(record + dbrec::kTypeCode, kQueryDriverTypeCode);
  WriteLE16(record + dbrec::kSubtype, 0);
  WriteLE16(record + dbrec::kMaxFields, 128);
  WriteLE16(record + dbrec::kDriverQueries, 1);
  std::strcpy(reinterpret_cast<char*>(record + dbrec::kDisplayName), "Query Test");
  std::strcpy(reinterpret_cast<char*>(record + dbrec::kDefaultExtension), "dbf");
  std::strcpy(reinterpret_cast<char*>(record + dbrec::kFilter), "Query Test (*.DBF)|*.DBF|");
  return 0;
}

EXPORT SHORT InitDB(FillBuiltinEntriesProc fill) {
  // Cleared first, so that entries of an earlier start cannot remain when the new fill fails or
  // sets only some of them.
  g_builtin = DriverEntryTable{};
  return fill != nullptr ? fill(nullptr, &g_builtin) : kEngineNotLoadable;
}

// Dropping one query may take its children along, so the loop starts again from the first
// remaining entry and does not step an iterator that might have been erased.
EXPORT SHORT ExitDB(HINSTANCE) {
  while (!g_queries.empty()) DropQuery(g_queries.begin()->first);
  return 0;
}

EXPORT SHORT ExecEnd() {
  auto end = Builtin<DriverExecEndProc>(kEntryExecEnd);
  if (end == nullptr) return 0;
  return end();
}

// The table entries are the built-in engine's.
EXPORT SHORT OpenTable(DWORD, LPCSTR name, OpenTableHead** record, BYTE* options, HINSTANCE instance) {
  // The engine must see its own type code and variant, not this module's code, so both are
  // replaced here, the variant in the caller's options.
  WriteLE16(options + 4, 0);  // the engine's dBASE III+ variant
  return Builtin<DriverOpenTableProc>(kEntryOpenTable)(MAKELONG(kTypeDbase3Code, 0), name, record, options,
                                                       instance);
}

EXPORT SHORT CloseTable(OpenTableHead* table) {
  // The handles are gathered first because dropping erases from the map being walked. One that has
  // already gone as another's child is simply not found. All this comes before the close, since
  // the queries hold the table's pointer.
  std::vector<WORD> handles;
  for (const auto& [handle, query] : g_queries)
    if (query.table == table) handles.push_back(handle);
  for (WORD handle : handles) DropQuery(handle);
  return Builtin<DriverTableProc>(kEntryCloseTable)(table);
}

EXPORT SHORT RecordCount(OpenTableHead* table, DWORD* count, WORD unused) {
  return Builtin<DriverRecordCountProc>(kEntryRecordCount)(table, count, unused);
}

EXPORT SHORT GetIndexes(OpenTableHead* table, BYTE* kinds) {
  return Builtin<DriverGetIndexesProc>(kEntryGetIndexes)(table, kinds);
}

EXPORT SHORT ReadRecord(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer, WORD lock) {
  return Builtin<DriverReadRecordProc>(kEntryReadRecord)(table, count, position, buffer, lock);
}

EXPORT SHORT ReadFirst(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return Builtin<DriverReadEndProc>(kEntryReadFirst)(table, index, count, buffer);
}

EXPORT SHORT ReadLast(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return Builtin<DriverReadEndProc>(kEntryReadLast)(table, index, count, buffer);
}

EXPORT SHORT ReadNext(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  return Builtin<DriverReadStepProc>(kEntryReadNext)(table, index, key, position, count, buffer);
}

EXPORT SHORT ReadPrev(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  return Builtin<DriverReadStepProc>(kEntryReadPrev)(table, index, key, position, count, buffer);
}

EXPORT SHORT ReadFields(OpenTableHead* table, WORD index, WORD kind, const BYTE* key, const DWORD* position,
                        WORD* count, BYTE* buffer, const ReadFieldList* fields) {
  return Builtin<DriverReadFieldsProc>(kEntryReadFields)(table, index, kind, key, position, count, buffer,
                                                         fields);
}

EXPORT SHORT INDEX(OpenTableHead* table, const void* keyList, WORD* index, WORD option, WORD unused1,
                   WORD unused2) {
  return Builtin<DriverIndexProc>(kEntryIndex)(table, keyList, index, option, unused1, unused2);
}

EXPORT SHORT ReadMemo(OpenTableHead* table, const DWORD* position, WORD field, BYTE* slot, DWORD* count,
                      BYTE* buffer, DWORD* total, BYTE* state) {
  return Builtin<DriverReadMemoProc>(kEntryReadMemo)(table, position, field, slot, count, buffer, total,
                                                     state);
}

// Search and its kin: the query code reads a query, every other the engine's index.
EXPORT SHORT Search(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  return StartSearch<kEntrySearch>(table, index, key, mode, count, buffer);
}

EXPORT SHORT SearchNext(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return GoOnSearching<kEntrySearchNext>(table, index, key, lastKey, position, mode, count, buffer);
}

EXPORT SHORT SearchIdx(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count,
                       BYTE* buffer) {
  return StartSearch<kEntrySearchIdx>(table, index, key, mode, count, buffer);
}

EXPORT SHORT SearchNextIdx(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                           const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return GoOnSearching<kEntrySearchNextIdx>(table, index, key, lastKey, position, mode, count, buffer);
}

EXPORT SHORT SearchCount(OpenTableHead* table, WORD index, const BYTE*, WORD mode, DWORD* count) {
  ++g_state.countCalls;
  // Answers as a module without this entry would, so a test can see how the caller manages without
  // a count.
  if (g_state.refuseCounting) return kEngineMissingEntry;
  // Counting is offered for queries only; unlike the searches, other modes are not passed to the
  // engine.
  Query* query = mode == searchmode::kQuery ? FindQuery(table, index) : nullptr;
  if (query == nullptr) return kEngineCannotServe;
  const SHORT status = WorkOut(query);
  if (status != 0) return status;
  *count = static_cast<DWORD>(query->records.size());
  return 0;
}

// A query handle drops the query; other numbers are the engine's indexes.
EXPORT SHORT DeleteIndex(OpenTableHead* table, WORD index) {
  // Query handles and the engine's index numbers share one argument. If a number is a query of
  // this table, the query is dropped and the engine is not asked.
  if (FindQuery(table, index) != nullptr) {
    ++g_state.deleteCalls;
    DropQuery(index);
    return 0;
  }
  return Builtin<DriverDeleteIndexProc>(kEntryDeleteIndex)(table, index);
}

EXPORT SHORT ExtCreate(OpenTableHead* table, const ExprList* keys, WORD* query, DriverQueryFieldProc fields) {
  ++g_state.createCalls;
  g_state.lastKeyCount = keys != nullptr ? keys->count : 0;
  *query = 0;
  if (table == nullptr || fields == nullptr) return kEngineCannotServe;
  // Built in a local first and moved into the map only when the keys are copied, so running out of
  // memory leaves no half-made query and the returned handle stays 0.
  Query made;
  made.table = table;
  made.fields = fields;
  if (keys != nullptr) {
    made.keys = CopyList(keys);
    if (made.keys == nullptr) return kOutOfMemory;
  }
  while (g_queries.count(g_nextHandle) != 0 || g_nextHandle == 0) ++g_nextHandle;
  *query = g_nextHandle++;
  g_queries.emplace(*query, std::move(made));
  ++g_state.liveQueries;
  return 0;
}

EXPORT SHORT ExtAddExpr(OpenTableHead* table, WORD handle, const ExprList* formula) {
  // Counted before any of the forced failures, so busy attempts count too: with failAddExprCall at
  // 3, the third call fails even if the first two were the same formula, tried again after a busy
  // answer.
  ++g_state.addExprCalls;
  if (g_state.busyAddExpr > 0) {
    --g_state.busyAddExpr;
    return kEngineBusy;
  }
  if (g_state.addExprStatus != 0) return g_state.addExprStatus;
  if (g_state.failAddExprCall == g_state.addExprCalls) return kEngineFileError;
  Query* query = FindQuery(table, handle);
  // A null formula is a signal, not a condition: children combined after it become alternatives,
  // while those combined before it keep their meaning.
  if (query != nullptr && formula == nullptr) {
    ++g_state.unionCalls;
    if (g_state.refuseUnions) return kEngineCannotServe;
    query->unites = true;
    return 0;
  }
  if (query == nullptr || formula == nullptr || formula->count != 1) return kEngineCannotServe;
  OwnedList copy = CopyList(formula);
  if (copy == nullptr) return kOutOfMemory;
  query->formulas.push_back(std::move(copy));
  query->worked = false;
  return 0;
}

EXPORT SHORT ExtCombine(OpenTableHead* table, WORD handle, WORD child) {
  ++g_state.combineCalls;
  Query* query = FindQuery(table, handle);
  if (query == nullptr || child == handle || g_queries.count(child) == 0) return kEngineCannotServe;
  // Each child goes on this list, alternatives included, because DropQuery follows it to free them
  // together with the parent.
  query->children.push_back(child);
  // Alternatives must come from the same table, since their records are merged by position and
  // positions of different tables say nothing about each other.
  if (query->unites && g_queries[child].table == table) query->alternatives.push_back(child);
  query->worked = false;
  return 0;
}

EXPORT SHORT ExtAddJoin(OpenTableHead* table, WORD handle, const ExprList* parentKeys, WORD child,
                        const ExprList* childKeys) {
  ++g_state.addJoinCalls;
  Query* query = FindQuery(table, handle);
  if (query == nullptr || parentKeys == nullptr || childKeys == nullptr) return kEngineCannotServe;
  // A child has to be combined with ExtCombine before it can be joined. Child 0 needs no such
  // step, as a lookup reads the table its keys name.
  if (child != 0 && std::find(query->children.begin(), query->children.end(), child) == query->children.end())
    return kEngineCannotServe;
  if (child == 0) ++g_state.lookupJoins;
  Join join{child, CopyList(parentKeys), CopyList(childKeys)};
  // Checked before the join is added, so a failed copy leaves the query as it was.
  if (join.parentKeys == nullptr || join.childKeys == nullptr) return kOutOfMemory;
  query->joins.push_back(std::move(join));
  query->worked = false;
  return 0;
}

EXPORT SHORT ExtJoinTrue(OpenTableHead*, OpenTableHead*) {
  ++g_state.joinTrueCalls;
  // The answer depends only on the test's switch; the two tables are not looked at.
  return g_state.refuseJoins ? 0 : 1;
}
