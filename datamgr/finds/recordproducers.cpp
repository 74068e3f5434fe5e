// Record producers of the find engine, and the joined records they read for a record under test.
#include "datamgr/finds/recordproducers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "datamgr/documents/dataset.h"
#include "datamgr/documents/documentdata.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "datamgr/finds/findevaluation.h"
#include "datamgr/finds/positionsets.h"
#include "datamgr/records/joinedslices.h"
#include "datamgr/records/sortkeys.h"
#include "datamgr/records/tableaccess.h"
#include "expr/velqexpr.h"
#include "utils/memory.h"

namespace {

constexpr WORD kSearchEqual = 18;
// A batch of a set's records: at most this many bytes and records.
constexpr unsigned kScanBatchBytes = 65534;
constexpr unsigned kMostBatchRecords = 512;

// Returns a pointer into the list itself, not a copy, so a change of an entry's current row
// reaches everyone who looks the table up. A null list and an unknown table both give nullptr.
RecordBufferEntry* FindEntry(RecordBufferList* list, WORD tableId) {
  if (list == nullptr) return nullptr;
  for (WORD i = 0; i < list->count; ++i) {
    if (list->entries[i].tableId == tableId) return &list->entries[i];
  }
  return nullptr;
}

// The driver reads a record id through a 32-bit pointer: an aligned copy of the image's first bytes.
std::vector<DWORD> RecordIdOf(const BYTE* image, const OpenTableHead* table) {
  // A table that states no id size gets four bytes. The vector has one DWORD more than the whole
  // ones, zero-filled: a 6-byte id takes two DWORDs, with the last two bytes zero.
  const WORD size = table->recordIdSize != 0 ? table->recordIdSize : sizeof(DWORD);
  std::vector<DWORD> id(size / sizeof(DWORD) + 1, 0);
  std::memcpy(id.data(), image, size);
  return id;
}

// Copied bytewise because images and index entries can start at any address: with 7-byte entries
// the second begins at offset 7. The position is the first four bytes of both a record image and
// an index entry.
DWORD PositionOf(const BYTE* image) {
  DWORD p = 0;
  std::memcpy(&p, image, sizeof p);
  return p;
}

}  // namespace

// The records of a set read ahead in the set's order for ProduceCandidateRecords.
struct PositionBatch {
  // The positions asked for. The driver may return fewer records than this, so the position of a
  // record being served is read from its image and not from the same place in this list.
  std::vector<DWORD> positions;
  std::vector<BYTE> records;
  WORD capacity = 0;
  WORD recordLength = 0;
  WORD count = 0;  // records read
  WORD next = 0;
  // Set only when a fill finds no further position in the set. A batch that had positions but
  // returned no records does not end the reading.
  bool ended = false;
};

namespace {

// --- Joined records -------------------------------------------------------------------------------

// The child's first record that pairs with the parent's, looked up through the child's join index
// when it has one, else among its records kept in join order. 1 found (in childRecord), 0 none, or a
// failure.
SHORT FindChildRecord(RecordBufferList* buffers, JoinPair& pair, const BYTE* parent, BYTE* childRecord,
                      WORD imageLength) {
  OpenTableHead* table = pair.childTable;
  if (table == nullptr) return 0;
  if (pair.childIndex != 0) {
    BYTE* key = nullptr;
    SHORT status = BuildJoinKey(buffers, &pair, parent, &key);
    // Holds the converted key, to which the key pointer may be moved, so it has to live until the
    // search below is done. One byte is the minimum, for pairs that need no conversion.
    std::vector<BYTE> converted(std::max<WORD>(pair.conversion.keySize, 1));
    if (status == kEngineOk) status = ConvertJoinKey(&pair, &key, converted.data());
    if (status != kEngineOk) return status;
    // Goes in as the room for records and comes back as the number found. With room for one, a
    // parent with several matching children is paired with the first alone.
    WORD count = 1;
    status = CallSearch(table, pair.childIndex, key, kSearchEqual, &count, childRecord);
    // Both answers mean that no child matches, which is an ordinary result: the caller blanks the
    // child's buffer and goes on.
    if (status == kEndOfIndex || status == kEngineNothingDone) return 0;
    if (status != kEngineOk) return status;
    return count > 0 ? 1 : 0;
  }
  return LookUpChildRecord(&pair, parent, childRecord, imageLength);
}

// --- Reading for the producers --------------------------------------------------------------------

ExprContext ValuesOf(ProducerScan* s) {
  return reinterpret_cast<ExprContext>(&s->values);
}

// Runs at the start of each producer call. The document and the record pointer are looked up only
// while unset, whereas the buffer list is copied every time. Whoever replaces or frees the buffer
// list must therefore also reset the record pointer, as ProduceCandidateRecords does.
void Prepare(ProducerScan* s) {
  if (s->values.document == nullptr) s->values.document = GetCurrentDocumentData();
  s->values.buffers = s->buffers;
  if (s->record == nullptr) s->record = FindRecordBufferEntry(s->buffers, s->tableId);
}

// A successful call that returns no record becomes kRecordGone, which DeliverRecordAt tells apart
// from a real failure.
SHORT ReadRecordAt(ProducerScan* s) {
  if (s->record == nullptr) return kOutOfMemory;
  WORD count = 1;
  const DWORD position = s->position;
  const SHORT status = CallReadRecord(s->table, &count, &position, s->record, 0);
  if (status != kEngineOk) return status;
  return count == 1 ? kEngineOk : kRecordGone;
}

// The memo buffer and its size go by address, so what the evaluation stores there stays with the
// scan for the next record, until FreeFindMemoBuffer. The position goes by value, so a fresh
// context is needed for each record.
FindTestContext TestContextOf(ProducerScan* s) {
  FindTestContext c{};
  c.document = s->values.document;
  c.buffers = s->buffers;
  c.memoBuffer = &s->values.memoBuffer;
  c.memoSize = &s->values.memoRoom;
  c.position = s->position;
  return c;
}

// 1 when the current record passes the scan's filter (or there is none), 0 when not, or a failure.
int PassesFilter(ProducerScan* s) {
  // A condition list takes precedence over a condition set when both are present. Callers treat a
  // negative answer as a failure, 0 as a rejection and anything else as a pass.
  if (s->conditions == nullptr && s->conditionSet == nullptr) return 1;
  // The conditions may look at joined tables, so the joined buffers must match the current record
  // before anything is tested.
  if (s->joinPairs != nullptr) {
    const SHORT status = ReadJoinedRecords(s->buffers, s->joinPairs, s->tableId);
    if (status != kEngineOk) return status;
  }
  if (s->conditions == nullptr) {
    BOOL matched = FALSE;
    const int status = TestAllRequests(s->conditionSet, &FetchScanFieldValue, ValuesOf(s), &matched, FALSE);
    if (status != 0) return status;
    return matched ? 1 : 0;
  }
  return EvaluateConditionList(s->conditions, s->firstCondition, s->skipCovered != 0, s->moreRequests != 0,
                               TestContextOf(s));
}

// Plans the scan's key list as parts read straight from the scanned table's slots (see ProducerScan).
void PlanDirectKey(ProducerScan* s) {
  // Noted before any check can fail, so a key list that cannot be read directly is examined once
  // and not again for each record. Deliver compares the pointer only: a list changed in place
  // would keep its old plan. Zero parts sends Deliver to EXPREVALS.
  s->directKeysOf = s->keys;
  s->directParts = 0;
  const ExprList* keys = s->keys;
  if (keys == nullptr || keys->count == 0 || keys->count > kMostDirectKeyParts ||
      EXPRSIZES(keys) > kMostDirectKeyBytes || s->values.document == nullptr)
    return;
  for (WORD i = 0; i < keys->count; ++i) {
    const ExprListEntry& e = keys->entries[i];
    DWORD fieldId = 0;
    WORD ascending = 0;
    // Every part has to be a plain field of the scanned table. One part from a joined table, or
    // one that is a computed expression, rules out the direct way for the whole key.
    if (GETSORTFIELD(keys, &fieldId, &ascending, i) != 0 || FieldTable(fieldId) != s->tableId) return;
    const FieldDescriptor* f = GetFieldDescriptor(s->values.document, fieldId);
    if (f == nullptr || f->type != e.valueType || f->formula != nullptr) return;
    WORD valueSize = 0;
    switch (f->type) {
      case EXPR_TEXT:
        valueSize = f->valueSize;
        break;
      case EXPR_NUMBER:
        valueSize = 8;
        break;
      case EXPR_DATE:
      case EXPR_TIME:
        valueSize = 4;
        break;
      case EXPR_BOOLEAN:
        valueSize = 2;
        break;
      default:
        return;
    }
    // A fixed-size value must fit its key part whole: a number needs a key length of at least 8.
    // Only a text may be cut, so its key length is not compared.
    if (valueSize == 0 || (f->type != EXPR_TEXT && e.keyLength < valueSize)) return;
    s->directPart[i] = {static_cast<WORD>(FieldNumber(fieldId) - 1), f->type, e.keyLength, valueSize};
  }
  s->directParts = keys->count;
}

// The key from the current record's slots, as the library writes a key: each part's flag byte (blank:
// 0x80 and zeros), then its value, a text cut to the part's length less its zero; zeros fill the rest.
const BYTE* DirectKey(ProducerScan* s) {
  BYTE* key = s->directKey;
  // The key area is reused for each record, so it is cleared first; otherwise a short text would
  // be followed by the tail of the previous record's text.
  std::memset(key, 0, EXPRSIZES(s->keys));
  BYTE* part = key;
  for (WORD i = 0; i < s->directParts; ++i) {
    const DirectKeyPart& p = s->directPart[i];
    const BYTE* slot = LocateBufferedFieldValue(s->buffers, s->tableId, p.field);
    // A value that cannot be located counts as blank. Only the flag byte is written, as the rest
    // is zero already.
    if (slot == nullptr || (slot[0] & kKeyPartBlank)) {
      part[0] = kKeyPartBlank;
    } else if (p.type == EXPR_TEXT) {
      // The length is bounded by the field's size, then by the key part. With a value size of 31
      // and a key length of 10, a 20-character text gives n = 20 and 9 bytes are copied, leaving a
      // closing zero. A key length of 0 is handled apart because subtracting 1 would wrap to a
      // huge unsigned number.
      const std::size_t n = strnlen(reinterpret_cast<const char*>(slot + 1), p.valueSize - 1u);
      std::memcpy(part + 1, slot + 1, p.keyLength > 0 ? std::min<std::size_t>(n, p.keyLength - 1u) : 0);
    } else {
      std::memcpy(part + 1, slot + 1, p.valueSize);
    }
    // The flag byte is not part of the key length: with lengths 10 and 8 the parts start at
    // offsets 0 and 11, and the key ends at 20.
    part += p.keyLength + 1u;
  }
  return key;
}

// Hands over the current record (read already): the row producer's item or the record, the position
// to the target set, and the key.
SHORT Deliver(ProducerScan* s, const BYTE** key, const BYTE** record) {
  // The row producer runs even when the caller wants no record back, because it can have effects
  // of its own, such as the match count kept by CopyFoundRecord.
  if (s->rowProducer != nullptr) {
    BYTE* item = nullptr;
    const SHORT status = s->rowProducer(s->record, &item, s->rowContext);
    if (status != 0) return status;
    if (record != nullptr) *record = item;
  } else if (record != nullptr) {
    *record = s->record;
  }
  // A target keyed by a key list has that list evaluated here for the current record, so the
  // record must still be the current one in the scan's buffers.
  if (s->target != nullptr) {
    const SHORT status = AddPosition(s->target, s->position, TRUE, &FetchScanFieldValue, ValuesOf(s));
    if (status != kEngineOk) return status;
  }
  if (key != nullptr) {
    if (s->keys != nullptr) {
      // PassesFilter reads the joined records only when there is a filter, and some producers do
      // not filter at all, so they are read here before a key can draw on them.
      SHORT status = ReadJoinedRecords(s->buffers, s->joinPairs, s->tableId);
      if (status != kEngineOk) return status;
      if (s->directKeysOf != s->keys) PlanDirectKey(s);
      if (s->directParts > 0) {
        *key = DirectKey(s);
      } else {
        BYTE* k = nullptr;
        status = EXPREVALS(s->keys, &FetchScanFieldValue, ValuesOf(s), &k);
        if (status != 0) return status;
        *key = k;
      }
    } else {
      s->keyArea[0] = 0;
      *key = s->keyArea;
    }
  }
  // Reached only when every step above succeeded, so a record whose key or target failed is not
  // counted.
  ++s->delivered;
  return kEngineOk;
}

// Reads the next records of the set into the batch, in one call (a driver without it reads them one
// by one). 0 with the batch filled (empty at the set's end), or a failure.
SHORT FillPositionBatch(ProducerScan* s, PositionBatch* b) {
  b->positions.clear();
  b->count = b->next = 0;
  while (b->positions.size() < b->capacity) {
    DWORD p = 0;
    const SHORT status = NextPosition(s->positions, &p);
    if (status == kNoMorePositions) break;
    if (status != kEngineOk) return status;
    // Filling moves the set's walk ahead of the record being served: with room for 100, the walk
    // already stands at the 100th position while the first record is tested.
    b->positions.push_back(p);
  }
  if (b->positions.empty()) return kEngineOk;
  WORD count = static_cast<WORD>(b->positions.size());
  const SHORT status = CallReadRecords(s->table, &count, b->positions.data(), b->records.data(), s->fields);
  if (status != kEngineOk) return status;
  b->count = count;
  return kEngineOk;
}

// The next record of the set into the scan's record: kEngineOk, kNoMoreRecords, or a failure.
SHORT NextSetRecord(ProducerScan* s) {
  PositionBatch* b = s->batch;
  if (b == nullptr) {
    DWORD p = 0;
    const SHORT status = NextPosition(s->positions, &p);
    if (status != kEngineOk) return status;
    s->position = p;
    return ReadRecordAt(s);
  }
  // A loop and not a single test, because a fill can succeed with positions but no records, for
  // instance when all of them are gone. Reading then goes on with the next positions until a fill
  // finds none.
  while (b->next >= b->count) {
    if (b->ended) return kNoMoreRecords;
    const SHORT status = FillPositionBatch(s, b);
    if (status != kEngineOk) return status;
    if (b->positions.empty()) b->ended = true;
  }
  if (s->record == nullptr) return kOutOfMemory;
  // The row is copied into the scan's own record, since joined lookups and key values are taken
  // from the scan's buffers and not from the batch.
  const BYTE* from = b->records.data() + std::size_t{b->next++} * b->recordLength;
  std::memcpy(s->record, from, b->recordLength);
  s->position = PositionOf(from);
  return kEngineOk;
}

// The positions of the scan's set, each record read, filtered when asked.
SHORT FromSet(ProducerScan* s, const BYTE** key, const BYTE** record, bool filter) {
  Prepare(s);
  if (s->positions == nullptr) return kNoMoreRecords;
  for (;;) {
    SHORT status = NextSetRecord(s);
    if (status != kEngineOk) return status;
    if (filter) {
      const int passes = PassesFilter(s);
      if (passes < 0) return static_cast<SHORT>(passes);
      if (passes == 0) {
        if (s->removeFailing) {
          // Takes out the position the walk gave last, which is the failing record's only while
          // records are read one at a time, without a batch.
          status = RemoveCurrentPosition(s->positions);
          if (status != kEngineOk) return status;
        }
        continue;
      }
    }
    return Deliver(s, key, record);
  }
}

// The next record of a batch read: first the read that starts, then the reads that go on.
template <typename Start, typename Continue>
SHORT NextOfBatch(ProducerScan* s, Start start, Continue goOn) {
  RecordBufferEntry* e = FindEntry(s->buffers, s->tableId);
  if (e == nullptr || e->buffer == nullptr) return kOutOfMemory;
  if (s->batchNext >= s->batchRows) {
    if (s->atEnd) return kNoMoreRecords;
    WORD count = std::max<WORD>(e->count, 1);
    SHORT status = kEngineOk;
    if (!s->started) {
      status = start(&count, e->buffer);
    } else {
      // All rows have been served here, so the scan's record is the last row of the previous
      // batch, and reading goes on after it. The id is copied out first because that row lies in
      // the very buffer the call fills.
      const std::vector<DWORD> id = RecordIdOf(s->record, s->table);
      status = goOn(id.data(), &count, e->buffer);
    }
    s->started = 1;
    if (status == kEndOfIndex || status == kEngineNothingDone) count = 0, status = kEngineOk;
    if (status != kEngineOk) return status;
    // The end is remembered, so later calls answer at once without asking the driver again.
    if (count == 0) {
      s->atEnd = 1;
      return kNoMoreRecords;
    }
    s->batchRows = count;
    s->batchNext = 0;
  }
  // Moves the list's current row along with the scan's record, so lookups by table through the
  // buffer list see the same row.
  SelectBufferRow(s->buffers, s->tableId, s->batchNext++);
  s->record = e->current;
  s->position = PositionOf(s->record);
  return kEngineOk;
}

// Without a field selection whole records are read; with one, the field-reading calls are used for
// both the first batch and those that follow.
SHORT NextInRecordOrder(ProducerScan* s) {
  return NextOfBatch(
      s,
      [s](WORD* count, BYTE* buffer) {
        return s->fields
                   ? CallReadFields(s->table, 0, kReadFieldsFirst, nullptr, nullptr, count, buffer, s->fields)
                   : CallReadFirst(s->table, 0, count, buffer);
      },
      [s](const DWORD* id, WORD* count, BYTE* buffer) {
        return s->fields ? CallReadFields(s->table, 0, kReadFieldsNext, nullptr, id, count, buffer, s->fields)
                         : CallReadNext(s->table, 0, nullptr, id, count, buffer);
      });
}

// The table in record order (or the positions of a set), filtered when asked.
SHORT FromTable(ProducerScan* s, const BYTE** key, const BYTE** record, bool filter) {
  if (s->positions != nullptr) return FromSet(s, key, record, filter);
  Prepare(s);
  for (;;) {
    SHORT status = NextInRecordOrder(s);
    if (status != kEngineOk) return status;
    if (filter) {
      const int passes = PassesFilter(s);
      if (passes < 0) return static_cast<SHORT>(passes);
      if (passes == 0) continue;
    }
    return Deliver(s, key, record);
  }
}

// --- Index groups ---------------------------------------------------------------------------------

WORD GroupKeyLength(const ProducerScan* s) {
  // An entry is a 32-bit position followed by its key: 14 bytes give a key of 10, and 4 bytes give
  // 0, which turns grouping off.
  return s->entrySize > sizeof(DWORD) ? static_cast<WORD>(s->entrySize - sizeof(DWORD)) : 0;
}

SHORT NextIndexBatch(ProducerScan* s) {
  WORD count = s->entryCapacity;
  SHORT status = kEngineOk;
  if (!s->started) {
    status = CallSearchIdx(s->table, s->indexNumber, nullptr, s->searchMode, &count, s->entries);
  } else {
    const BYTE* last = s->entries + std::size_t{s->batchRows - 1u} * s->entrySize;
    // The last entry's key and position are copied out because the call overwrites the entries.
    // Both are passed on, since several entries can share one key.
    std::vector<BYTE> lastKey(last + sizeof(DWORD), last + s->entrySize);
    const DWORD lastPosition = PositionOf(last);
    status = CallSearchNextIdx(s->table, s->indexNumber, nullptr, lastKey.data(), &lastPosition,
                               s->searchMode, &count, s->entries);
  }
  s->started = 1;
  if (status == kEndOfIndex || status == kEngineNothingDone) count = 0, status = kEngineOk;
  if (status != kEngineOk) return status;
  s->batchRows = count;
  s->batchNext = 0;
  if (count == 0) s->atEnd = 1;
  return kEngineOk;
}

}  // namespace

// Rows count from 0, and an entry with a count of 0 is treated as having one row. Outside that
// range, or without a buffer, the answer is -1 and the current row stays as it was.
SHORT SelectBufferRow(RecordBufferList* list, WORD tableId, WORD row) {
  RecordBufferEntry* e = FindEntry(list, tableId);
  if (e == nullptr || e->buffer == nullptr || row >= std::max<WORD>(e->count, 1)) return -1;
  e->current = e->buffer + std::size_t{row} * e->length;
  return 0;
}

// The key is lent, not given: it can point to the shared blank bytes, into the parent record or to
// the result of EXPREVALS. Callers must neither free it nor write through it. Without a parent
// record, or without a descriptor for the parent field, it stays blank.
SHORT BuildJoinKey(RecordBufferList* buffers, const JoinPair* pair, const BYTE* parentRecord, BYTE** key) {
  static BYTE blank[2] = {kBlankRecordByte, 0};
  const BYTE* parent =
      parentRecord != nullptr ? parentRecord : FindRecordBufferEntry(buffers, pair->link.firstTable);
  *key = blank;
  if (parent == nullptr) return kEngineOk;
  DocumentData* d = GetCurrentDocumentData();
  if (pair->parentKeys != nullptr) {
    // Key expressions fetch their values from the current rows of the buffers, so a parent record
    // from elsewhere would be ignored in favour of the buffered one. Such a call is refused
    // instead.
    if (parentRecord != nullptr && parentRecord != FindRecordBufferEntry(buffers, pair->link.firstTable))
      return kEngineCannotServe;
    ScanValueContext values{d, buffers, nullptr, 0};
    return EXPREVALS(pair->parentKeys, &FetchScanFieldValue, reinterpret_cast<ExprContext>(&values), key);
  }
  const FieldDescriptor* f = GetFieldDescriptor(d, pair->parentField);
  if (f == nullptr) return kEngineOk;
  *key = const_cast<BYTE*>(parent) + f->valueOffset - 1;
  return kEngineOk;
}

// A key size of 0 means that no conversion is needed, and the key stays where it is. Otherwise the
// key is moved to the caller's buffer, which needs room for that size and must outlive the key's
// use.
SHORT ConvertJoinKey(const JoinPair* pair, BYTE** key, BYTE* buffer) {
  if (pair->conversion.keySize == 0) return kEngineOk;
  if (EXPRCONVERTVALS(*key, buffer, pair->conversion.parentKeys, pair->conversion.childKeys) == 0)
    *key = buffer;
  return kEngineOk;
}

SHORT ReadJoinedRecords(RecordBufferList* buffers, JoinPairList* pairs, WORD parentTable) {
  if (pairs == nullptr || buffers == nullptr) return kEngineOk;
  // The tables that hold a real record for this combination. A pair is looked up only if its first
  // table is here, so the pairs must list a parent before its children.
  std::vector<WORD> current = {parentTable};
  WORD blankBelow = 0;
  bool blanking = false;
  for (WORD i = 0; i < pairs->count; ++i) {
    JoinPair& pair = pairs->pairs[i];
    RecordBufferEntry* child = FindEntry(buffers, pair.link.secondTable);
    if (child == nullptr || child->current == nullptr) continue;
    const WORD length = child->length;
    // A missing child blanks everything below it without a lookup. Take A to B at depth 1, B to C
    // at depth 2 and A to D at depth 1: if B has no record, C is blanked as 2 > 1, while D ends
    // the blanking and is looked up from A.
    if (blanking && pair.depth > blankBelow) {
      std::memset(child->current, kBlankRecordByte, length);
      continue;
    }
    blanking = false;
    if (std::find(current.begin(), current.end(), pair.link.firstTable) == current.end()) continue;
    const BYTE* parent = FindRecordBufferEntry(buffers, pair.link.firstTable);
    const SHORT found =
        parent != nullptr ? FindChildRecord(buffers, pair, parent, child->current, length) : SHORT{0};
    if (found < 0) return found;
    if (found == 0) {
      std::memset(child->current, kBlankRecordByte, length);
      blanking = true;
      blankBelow = pair.depth;
      continue;
    }
    current.push_back(pair.link.secondTable);
  }
  return kEngineOk;
}

// Takes the position from the caller and moves no walk. A vanished record and one that fails the
// filter give the same answer, so the caller can simply go on to its next position.
SHORT DeliverRecordAt(ProducerScan* scan, DWORD position, const BYTE** key, const BYTE** record) {
  Prepare(scan);
  scan->position = position;
  const SHORT status = ReadRecordAt(scan);
  if (status == kRecordGone) return kRecordNotDelivered;
  if (status != kEngineOk) return status;
  const int passes = PassesFilter(scan);
  if (passes < 0) return static_cast<SHORT>(passes);
  if (passes == 0) return kRecordNotDelivered;
  return Deliver(scan, key, record);
}

SHORT ProducePositionRecord(void* scan, const BYTE** key, const BYTE** record) {
  return FromSet(static_cast<ProducerScan*>(scan), key, record, true);
}

SHORT ProduceSetRecord(void* scan, const BYTE** key, const BYTE** record) {
  return FromSet(static_cast<ProducerScan*>(scan), key, record, false);
}

SHORT ProduceTableRecord(void* scan, const BYTE** key, const BYTE** record) {
  return FromTable(static_cast<ProducerScan*>(scan), key, record, true);
}

// Uses neither the scan's set nor its filter, unlike ProduceTableRecord, which honours both.
SHORT ProduceRecordOrderRecord(void* scan, const BYTE** key, const BYTE** record) {
  auto* s = static_cast<ProducerScan*>(scan);
  Prepare(s);
  const SHORT status = NextInRecordOrder(s);
  if (status != kEngineOk) return status;
  return Deliver(s, key, record);
}

// The search key is passed again for each further batch, so it must stay unchanged between calls.
// The filter is not applied to what the index returns.
SHORT ProduceSearchRecord(void* scan, const BYTE** key, const BYTE** record) {
  auto* s = static_cast<ProducerScan*>(scan);
  Prepare(s);
  const SHORT status = NextOfBatch(
      s,
      [s](WORD* count, BYTE* buffer) {
        return CallSearch(s->table, s->indexNumber, s->searchKey, s->searchMode, count, buffer);
      },
      [s](const DWORD* id, WORD* count, BYTE* buffer) {
        return CallSearchNext(s->table, s->indexNumber, s->searchKey, nullptr, id, s->searchMode, count,
                              buffer);
      });
  if (status != kEngineOk) return status;
  return Deliver(s, key, record);
}

// Gives one record per call and answers kNoMoreRecords at the end of a group as well as at the end
// of the index. For keys A, A, B the calls give two records, then kNoMoreRecords, then the record
// of B. The scan's atEnd tells the two endings apart.
SHORT ProduceIndexGroupRecord(void* scan, const BYTE** key, const BYTE** record) {
  auto* s = static_cast<ProducerScan*>(scan);
  Prepare(s);
  if (s->entries == nullptr || s->entrySize < sizeof(DWORD)) return kNoMoreRecords;
  const WORD keyLength = GroupKeyLength(s);
  for (;;) {
    if (s->batchNext >= s->batchRows) {
      if (s->atEnd) return kNoMoreRecords;
      const SHORT status = NextIndexBatch(s);
      if (status != kEngineOk) return status;
      if (s->atEnd) return kNoMoreRecords;
    }
    const BYTE* entry = s->entries + std::size_t{s->batchNext} * s->entrySize;
    const DWORD position = PositionOf(entry);
    // Tested before the group key, so entries outside the set neither open nor close a group. The
    // set must be a bitmap, as TestPositionBit answers 0 for other kinds and every entry would be
    // passed over.
    if (s->match != nullptr && !TestPositionBit(s->match, position)) {
      ++s->batchNext;
      continue;
    }
    if (s->groupKey != nullptr && keyLength > 0) {
      if (!s->groupOpen) {
        // Kept as a copy because a group can run on into the next batch, which overwrites the
        // entries.
        std::memcpy(s->groupKey, entry + sizeof(DWORD), keyLength);
        s->groupOpen = 1;
      } else if (std::memcmp(s->groupKey, entry + sizeof(DWORD), keyLength) != 0) {
        // The entry starts the next group: it stays for the next call.
        s->groupOpen = 0;
        return kNoMoreRecords;
      }
    }
    ++s->batchNext;
    s->position = position;
    const SHORT status = ReadRecordAt(s);
    if (status != kEngineOk) return status;
    return Deliver(s, key, record);
  }
}

SHORT ProduceCandidateRecords(ProducerScan* scan, WORD recordLength, HGLOBAL* list) {
  if (list != nullptr) *list = nullptr;
  RecordBufferList* made = nullptr;
  SHORT status = kEngineOk;
  // A scan that comes without buffers gets a list of its own, one row for its table plus those for
  // the joined tables, for the length of this call.
  if (scan->buffers == nullptr) {
    const WORD one = 1;
    status = AddRecordBuffer(&made, scan->tableId, &one);
    if (status == kEngineOk && scan->joinPairs != nullptr)
      status = PrepareJoinPairBuffers(&made, scan->joinPairs);
    scan->buffers = made;
    scan->record = nullptr;
  }
  if (status == kEngineOk && scan->positions != nullptr) status = RewindPositionSet(scan->positions);
  // Records leaving the set as they fail are taken out where the walk stands: those go one by one.
  PositionBatch batch;
  const RecordBufferEntry* entry = FindEntry(scan->buffers, scan->tableId);
  if (status == kEngineOk && !scan->removeFailing && entry != nullptr && entry->length != 0 &&
      scan->table != nullptr) {
    batch.recordLength = entry->length;
    // With 100-byte records 655 would fit, so the limit of 512 applies; with 1000-byte records the
    // batch holds 65. A record longer than the byte limit would still give a capacity of 1.
    batch.capacity =
        static_cast<WORD>(std::clamp<unsigned>(kScanBatchBytes / entry->length, 1, kMostBatchRecords));
    batch.records.assign(std::size_t{batch.capacity} * batch.recordLength, 0);
    scan->batch = &batch;
  }
  if (status == kEngineOk) {
    if (list != nullptr) {
      const WORD keyLength = scan->keys != nullptr ? EXPRSIZES(scan->keys) : 0;
      // The temporary index pulls the records through the producer itself, sorted by the scan's
      // keys; without keys the key length is 0.
      status = SortIntoTempIndex(&ProducePositionRecord, scan, keyLength, recordLength, list, scan->keys);
    } else {
      // Without a list the walk is made for its effects alone: filling the target set, removing
      // failing positions and running the row producer.
      while ((status = ProducePositionRecord(scan, nullptr, nullptr)) == kEngineOk) {
      }
      if (status == kNoMoreRecords) status = kEngineOk;
    }
  }
  // The batch is a local of this function, so the scan must not keep its address after the return.
  scan->batch = nullptr;
  FreeFindMemoBuffer(&scan->values.memoBuffer, &scan->values.memoRoom);
  if (made != nullptr) {
    FreeRecordBufferList(made);
    // These pointers led into the list just freed. Clearing them lets a later call make new
    // buffers and look its record up again.
    scan->buffers = nullptr;
    scan->record = nullptr;
    scan->values.buffers = nullptr;
  }
  return status;
}

// For scans whose producers are called directly: their memo buffer is kept from record to record
// and is released here.
void FinishProducerScan(ProducerScan* scan) {
  FreeFindMemoBuffer(&scan->values.memoBuffer, &scan->values.memoRoom);
}

SHORT CopyFoundRecord(const BYTE* record, BYTE** item, void* context) {
  auto* copy = static_cast<FoundRecordCopy*>(context);
  // With nowhere to copy to, the record is still accepted: the item is left untouched and nothing
  // is counted.
  if (!copy || !copy->record) return 0;
  // The caller's buffer must hold this many bytes, as all of them are cleared for each record. The
  // same buffer is handed out every time, so an item has to be used before the next record is
  // copied.
  const WORD size = GetCompositeRecordSize(0);
  std::memset(copy->record, 0, size);
  copy->record[0] = kSlicePresent;
  // The table's record length counts the leading flag byte, which the image lacks: a length of 101
  // copies 100 bytes, from offset 1. An unknown table copies none and leaves just the flag.
  const TableDescriptor* td = DocumentTable(GetCurrentDocumentData(), copy->tableId);
  // The image never runs past the buffer, whatever the table claims.
  const WORD length =
      td && td->recordLength > 1 ? static_cast<WORD>(std::min<int>(td->recordLength - 1, size - 1)) : WORD{0};
  if (record && length) std::memcpy(copy->record + 1, record, length);
  if (copy->matches) ++*copy->matches;
  if (item) *item = copy->record;
  return 0;
}
