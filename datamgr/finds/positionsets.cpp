// Position sets over the scan blocks of the find engine: bitmaps are walked and combined byte by
// byte; B-tree sets go through the engine's temporary index with its working state kept as it was;
// an index reading brings its positions from the driver a batch at a time, up to an empty batch or the
// driver's end-of-index answer (a short batch is not the end).
#include "datamgr/finds/positionsets.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/engine/dispatch.h"
#include "datamgr/enginestatus.h"
#include "utils/memory.h"

namespace {

constexpr WORD kSearchByKey = 17;
constexpr WORD kSearchAll = 16;

ScanHead* Head(void* set) {
  return static_cast<ScanHead*>(set);
}
const ScanHead* Head(const void* set) {
  return static_cast<const ScanHead*>(set);
}

void SetHeld(void* set, DWORD count) {
  Head(set)->words[0] = LOWORD(count);
  Head(set)->words[1] = HIWORD(count);
}

BOOL IsBitmap(const void* set) {
  return Head(set)->kind == kScanPositionSet;
}

DWORD CountBits(const BYTE* bits, DWORD bytes) {
  DWORD n = 0;
  for (DWORD i = 0; i < bytes; ++i) n += static_cast<DWORD>(std::popcount(static_cast<unsigned>(bits[i])));
  return n;
}

// --- Bitmaps --------------------------------------------------------------------------------------

SHORT NextBit(PositionSetScan* s, DWORD* position) {
  // Position 0 stands for no record: the walk starts at 1.
  DWORD p = s->firstStep ? 1 : s->bitPosition + 1;
  const DWORD limit = s->bitBytes * 8;
  while (p < limit) {
    const BYTE byte = static_cast<BYTE>(s->bits[p / 8] >> (p % 8));
    if (byte == 0) {
      p = (p / 8 + 1) * 8;
      continue;
    }
    p += static_cast<DWORD>(std::countr_zero(static_cast<unsigned>(byte)));
    s->firstStep = 0;
    s->bitPosition = p;
    *position = p;
    return kEngineOk;
  }
  s->firstStep = 0;
  s->bitPosition = limit;
  return kNoMorePositions;
}

BOOL SetBit(PositionSetScan* s, DWORD position) {
  if (position / 8 >= s->bitBytes) return FALSE;
  BYTE& byte = s->bits[position / 8];
  const BYTE mask = static_cast<BYTE>(1u << (position % 8));
  if (byte & mask) return FALSE;
  byte |= mask;
  return TRUE;
}

// --- B-tree sets ----------------------------------------------------------------------------------

BOOL HasWorkFile(const TempIndexScan* s) {
  const auto* store = static_cast<const TempPageStore*>(s->descriptor.pageStore);
  return store != nullptr && store->file >= 0;
}

BOOL KeyedByRecord(const TempIndexScan* s) {
  return s->descriptor.keyKind != kExpressionKey;
}

// A set keyed by record id orders its keys as the positions: the position goes in big-endian.
void RecordKey(DWORD position, BYTE* key) {
  std::memset(key, 0, kMaxKeyLength);
  for (int i = 0; i < 4; ++i) key[i] = static_cast<BYTE>(position >> (8 * (3 - i)));
}

template <typename Fn>
SHORT InTree(TempIndexScan* s, Fn fn) {
  if (!HasWorkFile(s)) return kEngineCannotServe;
  IndexWorkState saved = EnterIndexWorkState(s->index);
  const SHORT status = fn();
  LeaveIndexWorkState(std::move(saved));
  return status;
}

// 1 when a set keyed by record id holds the position, 0 when not, or a failure.
SHORT TreeHolds(TempIndexScan* s, DWORD position) {
  if (s->descriptor.rootPage == kNoPage) return 0;
  BYTE key[kMaxKeyLength];
  RecordKey(position, key);
  return InTree(s, [&]() -> SHORT {
    DWORD* at = nullptr;
    const SHORT found = SearchIndexKey(key, &at);
    if (found == kEndOfIndex) return 0;
    if (found < 0) return found;
    return found == 0 ? 1 : 0;
  });
}

void EmptyTree(TempIndexScan* s) {
  // The pages stay in the work file, which goes with the find.
  s->descriptor.rootPage = kNoPage;
  s->page = kNoPage;
  s->group = -1;
  s->reference = 0;
  s->atEnd = 1;
  s->pending = 0;
}

// --- Index readings -------------------------------------------------------------------------------

DWORD EntryPosition(const DriverIndexScan* s, WORD entry) {
  DWORD position = 0;
  std::memcpy(&position, s->entries + std::size_t{entry} * s->entrySize,
              std::min<WORD>(s->entrySize, sizeof position));
  return position;
}

void EndReading(DriverIndexScan* s) {
  FreeGlobalBlock(s->entries);
  s->entries = nullptr;
  s->filled = 0;
  s->readPosition = 0;
}

SHORT NextEntry(DriverIndexScan* s, DWORD* position) {
  if (s->entries == nullptr) return kNoMorePositions;
  if (s->readPosition >= s->filled) {
    // A driver may deliver fewer entries than asked before its end: only an empty batch, or its
    // end-of-index answer, ends the reading.
    if (s->filled == 0) {
      EndReading(s);
      return kNoMorePositions;
    }
    const BYTE* last = s->entries + std::size_t{s->filled - 1u} * s->entrySize;
    std::vector<BYTE> lastEntry(last, last + s->entrySize);
    const DWORD lastPosition = EntryPosition(s, static_cast<WORD>(s->filled - 1));
    WORD count = s->capacity;
    const SHORT status =
        CallSearchNextIdx(s->head.table, s->indexNumber, nullptr, lastEntry.data(), &lastPosition,
                          s->keyExpression != nullptr ? kSearchByKey : kSearchAll, &count, s->entries);
    if (status == kEndOfIndex || status == kEngineNothingDone || (status == kEngineOk && count == 0)) {
      EndReading(s);
      return kNoMorePositions;
    }
    if (status != kEngineOk) return status;
    s->filled = count;
    s->readPosition = 0;
  }
  *position = EntryPosition(s, s->readPosition++);
  return kEngineOk;
}

// Every position of the set from its start, in walk order.
SHORT CollectPositions(void* set, std::vector<DWORD>* out) {
  SHORT status = RewindPositionSet(set);
  if (status != kEngineOk) return status;
  DWORD p = 0;
  while ((status = NextPosition(set, &p)) == kEngineOk) out->push_back(p);
  return status == kNoMorePositions ? kEngineOk : status;
}

}  // namespace

DWORD HeldPositionCount(const void* set) {
  return MAKELONG(Head(set)->words[0], Head(set)->words[1]);
}

SHORT NewBitmapPositionSet(void** set, WORD tableId, OpenTableHead* table, DWORD bitCount) {
  *set = nullptr;
  auto* s = static_cast<PositionSetScan*>(AllocGlobalBlock(bitCount / 8 + kPositionSetHeaderSize + 1));
  if (s == nullptr) return kOutOfMemory;
  s->head.kind = kScanPositionSet;
  s->head.tableId = tableId;
  s->head.table = table;
  s->bitBytes = (bitCount >> 3) + 1;
  s->recordCount = bitCount;
  s->firstStep = 1;
  *set = s;
  return kEngineOk;
}

SHORT RewindPositionSet(void* set) {
  return StartTableScan(set);
}

SHORT NextPosition(void* set, DWORD* position) {
  switch (Head(set)->kind) {
    case kScanPositionSet:
      return NextBit(static_cast<PositionSetScan*>(set), position);
    case kScanTempIndex: {
      auto* s = static_cast<TempIndexScan*>(set);
      if (s->descriptor.rootPage == kNoPage) return kNoMorePositions;
      DWORD record = 0;
      const SHORT status = ReadTempIndexScan(s, &record);
      if (status == kEndOfIndex) return kNoMorePositions;
      if (status != kEngineOk) return status;
      *position = record;
      return kEngineOk;
    }
    case kScanDriverIndex:
      return NextEntry(static_cast<DriverIndexScan*>(set), position);
    default:
      return kNoMorePositions;
  }
}

int TestPositionBit(const void* set, DWORD position) {
  if (set == nullptr || !IsBitmap(set)) return 0;
  const auto* s = static_cast<const PositionSetScan*>(set);
  if (position / 8 >= s->bitBytes) return 0;
  return (s->bits[position / 8] & (1u << (position % 8))) != 0 ? 1 : 0;
}

SHORT ClearPositionSet(void* set) {
  switch (Head(set)->kind) {
    case kScanPositionSet: {
      auto* s = static_cast<PositionSetScan*>(set);
      for (DWORD at = 0; at < s->bitBytes; at += 65535)
        std::memset(s->bits + at, 0, std::min<DWORD>(65535, s->bitBytes - at));
      s->bitPosition = 0;
      s->firstStep = 1;
      break;
    }
    case kScanTempIndex:
      // Cleared sets are filled again: the old entries must not come back.
      EmptyTree(static_cast<TempIndexScan*>(set));
      break;
    case kScanDriverIndex:
      EndReading(static_cast<DriverIndexScan*>(set));
      break;
    default:
      break;
  }
  SetHeld(set, 0);
  return kEngineOk;
}

SHORT RemoveCurrentPosition(void* set) {
  switch (Head(set)->kind) {
    case kScanPositionSet: {
      auto* s = static_cast<PositionSetScan*>(set);
      if (s->firstStep || s->bitPosition / 8 >= s->bitBytes) return kEndOfIndex;
      BYTE& byte = s->bits[s->bitPosition / 8];
      const BYTE mask = static_cast<BYTE>(1u << (s->bitPosition % 8));
      if (byte & mask) {
        byte &= static_cast<BYTE>(~mask);
        SetHeld(set, HeldPositionCount(set) - 1);
      }
      return kEngineOk;
    }
    case kScanTempIndex: {
      const SHORT status = RemoveTempIndexScanEntry(static_cast<TempIndexScan*>(set));
      if (status == kEngineOk) SetHeld(set, HeldPositionCount(set) - 1);
      return status;
    }
    default:
      return kEndOfIndex;
  }
}

SHORT IntersectPositionSets(void* a, void* b) {
  if (IsBitmap(a)) {
    auto* s = static_cast<PositionSetScan*>(a);
    if (IsBitmap(b)) {
      const auto* t = static_cast<const PositionSetScan*>(b);
      const DWORD common = std::min(s->bitBytes, t->bitBytes);
      for (DWORD i = 0; i < common; ++i) s->bits[i] &= t->bits[i];
      std::memset(s->bits + common, 0, s->bitBytes - common);
    } else {
      std::vector<BYTE> other(s->bitBytes, 0);
      std::vector<DWORD> positions;
      const SHORT status = CollectPositions(b, &positions);
      if (status != kEngineOk) return status;
      for (DWORD p : positions) {
        if (p / 8 < s->bitBytes) other[p / 8] |= static_cast<BYTE>(1u << (p % 8));
      }
      for (DWORD i = 0; i < s->bitBytes; ++i) s->bits[i] &= other[i];
    }
    SetHeld(a, CountBits(s->bits, s->bitBytes));
    return kEngineOk;
  }
  // A walk of a takes out what b lacks. b's positions are gathered first: the two sets may walk in
  // different orders (a keyed set goes by its keys).
  std::vector<DWORD> kept;
  SHORT status = CollectPositions(b, &kept);
  if (status != kEngineOk) return status;
  std::sort(kept.begin(), kept.end());
  status = RewindPositionSet(a);
  if (status != kEngineOk) return status;
  DWORD p = 0;
  while ((status = NextPosition(a, &p)) == kEngineOk) {
    if (std::binary_search(kept.begin(), kept.end(), p)) continue;
    status = RemoveCurrentPosition(a);
    if (status != kEngineOk) return status;
  }
  return status == kNoMorePositions ? RewindPositionSet(a) : status;
}

SHORT UnitePositionSets(void* a, void* b) {
  if (IsBitmap(a) && IsBitmap(b)) {
    auto* s = static_cast<PositionSetScan*>(a);
    const auto* t = static_cast<const PositionSetScan*>(b);
    const DWORD common = std::min(s->bitBytes, t->bitBytes);
    for (DWORD i = 0; i < common; ++i) s->bits[i] |= t->bits[i];
    SetHeld(a, CountBits(s->bits, s->bitBytes));
    return kEngineOk;
  }
  std::vector<DWORD> positions;
  SHORT status = CollectPositions(b, &positions);
  if (status != kEngineOk) return status;
  for (DWORD p : positions) {
    status = AddPosition(a, p, FALSE);
    if (status != kEngineOk) return status;
  }
  return kEngineOk;
}

SHORT InsertTreePosition(void* set, const BYTE* item) {
  if (Head(set)->kind != kScanTempIndex) return kEngineCannotServe;
  auto* s = static_cast<TempIndexScan*>(set);
  DWORD position = 0;
  const BYTE* key = item;
  BYTE recordKey[kMaxKeyLength];
  if (KeyedByRecord(s)) {
    std::memcpy(&position, item, sizeof position);
    RecordKey(position, recordKey);
    key = recordKey;
  } else {
    std::memcpy(&position, item + s->descriptor.keyLength, sizeof position);
  }
  const SHORT status = AddTempIndexScanKey(s, key, position);
  if (status == kEngineOk) SetHeld(set, HeldPositionCount(set) + 1);
  return status;
}

SHORT AddPosition(void* set, DWORD position, BOOL withKey, FieldValueProc values, ExprContext context) {
  if (IsBitmap(set)) {
    if (SetBit(static_cast<PositionSetScan*>(set), position)) SetHeld(set, HeldPositionCount(set) + 1);
    return kEngineOk;
  }
  if (Head(set)->kind != kScanTempIndex) return kEngineCannotServe;
  auto* s = static_cast<TempIndexScan*>(set);
  if (KeyedByRecord(s)) {
    const SHORT held = TreeHolds(s, position);
    if (held < 0) return held;
    if (held) return kEngineOk;
    BYTE item[sizeof position];
    std::memcpy(item, &position, sizeof position);
    return InsertTreePosition(set, item);
  }
  const WORD keyLength = s->descriptor.keyLength;
  std::vector<BYTE> item(DWORD{keyLength} + sizeof position, 0);
  if (withKey && values != nullptr) {
    BYTE* key = nullptr;
    const auto* keys = reinterpret_cast<const ExprList*>(s->descriptor.expression);
    const SHORT status = EXPREVALS(keys, values, context, &key);
    if (status != 0) return status;
    std::memcpy(item.data(), key, keyLength);
  }
  std::memcpy(item.data() + keyLength, &position, sizeof position);
  return InsertTreePosition(set, item.data());
}

SHORT GetPositionCount(const void* set, DWORD* count) {
  *count = HeldPositionCount(set);
  return kEngineOk;
}
