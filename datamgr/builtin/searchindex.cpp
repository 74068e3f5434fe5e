// Searching built-in tables through an index: positioning by mode, collecting entries, reading the
// records found and saving the continuation point.
#include "datamgr/builtin/searchindex.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/readrecord.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/driverapi.h"
#include "datamgr/enginestatus.h"

namespace {

using namespace searchmode;

// Comparison results of the cursor's entry with a key.
enum : SHORT { kSame = 0, kKeyLess = 1, kKeyGreater = 2 };

WORD NormalMode(WORD mode) {
  return mode == 18 || mode == 19 ? WORD{kEqual} : mode;
}

// Entries found, with the key of each as the index holds it: a run of entries of one key shares
// kMaxKeyLength bytes of room in one block, so that collecting a batch allocates nothing per entry.
// Only a key's own bytes are written, and its kind says where it ends; the block is kept for the
// next batch, so that a long search neither fills nor faults in fresh memory at every call.
struct Hits {
  std::vector<DWORD> positions;
  std::vector<std::uint32_t> keyOf;  // an entry's key among the keys
  std::vector<BYTE> keys;
  std::uint32_t keyCount = 0;
  const BYTE* Key(size_t i) const { return keys.data() + std::size_t{keyOf[i]} * kMaxKeyLength; }
  BYTE* NewKey() {
    const size_t need = (std::size_t{keyCount} + 1) * kMaxKeyLength;
    if (keys.size() < need) keys.resize(std::max(need, 2 * keys.size()));
    return keys.data() + std::size_t{keyCount++} * kMaxKeyLength;
  }
  void Clear() {
    positions.clear();
    keyOf.clear();
    keyCount = 0;
  }
};

IndexDescriptor* IndexOf(OpenTableRecord* t, WORD number) {
  if (number == 0 || number > t->indexCount) return nullptr;
  IndexDescriptor* d = &t->indexEntries[number - 1];
  return d->state == kIndexFree ? nullptr : d;
}

// Whether the cursor's entry belongs to the result of the mode (the modes that take every entry
// from their start always match).
SHORT Matches(WORD mode, const BYTE* key, BOOL* match) {
  *match = TRUE;
  if (mode != kEqual && mode != kLess && mode != kLessOrEqual) return kEngineOk;
  SHORT c = CompareIndexEntry(key);
  if (c < 0) return c;
  *match = mode == kEqual ? c == kSame : mode == kLess ? c == kKeyGreater : c != kKeyLess;
  return kEngineOk;
}

// Puts the cursor on the first entry of a fresh search.
SHORT PositionForMode(WORD mode, const BYTE* key, DWORD** ref) {
  switch (mode) {
    case kLess:
    case kLessOrEqual:
    case kAll:
      return FirstIndexEntry(ref);
    case kAllBackward:
      return LastIndexEntry(ref);
    default:
      break;
  }
  SHORT status = SearchIndexKey(key, ref);
  if (status < 0) return status;
  if (mode == kEqual) return kEngineOk;
  for (;;) {
    SHORT c = CompareIndexEntry(key);
    if (c < 0) return c;
    // Mode 1 passes over the equal entries too, mode 2 only over the lesser ones.
    BOOL pass = c == kKeyGreater || (mode == kGreater && c == kSame);
    if (!pass) return kEngineOk;
    status = NextIndexEntry(ref);
    if (status != kEngineOk) return status;
  }
}

// Puts the cursor on the first entry after (key, position) in index order, or for a backward
// read on the last entry before it (equal keys are ordered by position).
SHORT SeekPast(const BYTE* key, DWORD position, BOOL forward, DWORD** ref) {
  SHORT status = SearchIndexKey(key, ref);
  if (status < 0) return status;
  for (;;) {
    SHORT c = CompareIndexEntry(key);
    if (c < 0) return c;
    BOOL before = c == kKeyGreater || (c == kSame && (forward ? **ref <= position : **ref < position));
    if (!before) return forward ? kEngineOk : PrevIndexEntry(ref);
    status = NextIndexEntry(ref);
    if (status == kEndOfIndex && !forward) return LastIndexEntry(ref);
    if (status != kEngineOk) return status;
  }
}

// Collects from the cursor's entry on while the mode matches; the cursor stays on the last entry
// collected. The end of the index is no failure. The entries of one key held together are taken
// at once: they all match as the first does.
SHORT Collect(SHORT status, WORD mode, const BYTE* key, WORD asked, BOOL backward, DWORD* ref, Hits* hits) {
  hits->Clear();
  while (status == kEngineOk && hits->positions.size() < asked) {
    BOOL match = FALSE;
    status = Matches(mode, key, &match);
    if (status != kEngineOk || !match) break;
    status = CopyCurrentKey(hits->NewKey());
    if (status != kEngineOk) break;
    const size_t first = hits->positions.size();
    if (TakeKeyRecords(backward, static_cast<WORD>(asked - first), &hits->positions) == 0) break;
    hits->keyOf.resize(hits->positions.size(), hits->keyCount - 1);
    if (hits->positions.size() >= asked) break;
    status = backward ? PrevIndexEntry(&ref) : NextIndexEntry(&ref);
  }
  return status == kEndOfIndex || status > 0 ? kEngineOk : status;
}

// The continuation point after delivering `delivered` of the hits: from the cursor when the batch
// was full (it stands on the last entry), else the end mark with the last delivered entry.
void SaveContinuation(OpenTableRecord* t, IndexDescriptor* d, WORD mode, const Hits& hits, size_t delivered,
                      WORD asked) {
  ReadContinuation& c = t->continuation;
  c.index = d;
  c.kind = mode;
  if (delivered == 0) return;
  c.position = hits.positions[delivered - 1];
  std::memcpy(c.key, hits.Key(delivered - 1), kMaxKeyLength);
  if (delivered == asked && delivered == hits.positions.size())
    GetIndexCursor(&c.page, &c.entry, &c.reference);
  else
    c.entry = -1;
}

// Positions the cursor to go on after the last delivered entry: from the continuation point when
// it matches, else by seeking. *none: nothing follows.
SHORT Resume(OpenTableRecord* t, IndexDescriptor* d, const BYTE* lastKey, DWORD position, WORD mode,
             DWORD** ref, BOOL* none) {
  BOOL backward = mode == kAllBackward;
  *none = FALSE;
  if (ContinueFromSaved(t, d, lastKey, position, mode, none)) {
    if (*none) return kEngineOk;
    return backward ? PrevIndexEntry(ref) : NextIndexEntry(ref);
  }
  return SeekPast(ResumeKey(t, d, lastKey, position), position, !backward, ref);
}

// Reads the records of the hits into memory records. *stale: a record found was deleted.
SHORT ReadHits(OpenTableRecord* t, const Hits& hits, BYTE* buffer, size_t* delivered, BOOL* stale) {
  *delivered = 0;
  *stale = FALSE;
  BYTE* out = buffer;
  for (DWORD p : hits.positions) {
    // No lock is taken and none this program holds is given up.
    SHORT status = ReadFileRecord(p, TRUE, TRUE);
    if (status == kEngineNothingDone || status == kRecordGone || status == kEndOfIndex) {
      if (status == kRecordGone) *stale = TRUE;
      return kEngineOk;
    }
    if (status != kEngineOk) return status;
    if (DecodeRecordImage(t->recordImage, &out, p) != kEngineOk) {
      *stale = TRUE;
      return kEngineOk;
    }
    ++*delivered;
  }
  return kEngineOk;
}

// The record-delivering search: fresh (lastKey null) or going on after the last delivered entry.
SHORT SearchRecords(OpenTableRecord* t, WORD number, const BYTE* key, const BYTE* lastKey, DWORD position,
                    WORD mode, WORD* count, BYTE* buffer) {
  WORD asked = std::min<WORD>(*count, kMaxIndexBatch);
  *count = 0;
  if (asked == 0) return kEngineOk;
  IndexDescriptor* d = IndexOf(t, number);
  if (d == nullptr) return kNoSuchIndex;
  SHORT status = LockReadersMarker(t, TRUE);
  if (status != kEngineOk) return status;
  Hits hits;
  size_t delivered = 0;
  for (int round = 0;; ++round) {
    status = MakeIndexUsable(d, TRUE);
    if (status != kEngineOk) break;
    DWORD* ref = nullptr;
    BOOL none = FALSE;
    SHORT at = lastKey == nullptr ? PositionForMode(mode, key, &ref)
                                  : Resume(t, d, lastKey, position, mode, &ref, &none);
    if (none) {
      hits.Clear();
      status = kEngineOk;
    } else {
      status = Collect(at, mode, key, asked, FALSE, ref, &hits);
    }
    ReleaseIndexLock(t, d);
    if (status != kEngineOk) break;
    BOOL stale = FALSE;
    status = ReadHits(t, hits, buffer, &delivered, &stale);
    if (status != kEngineOk || !stale) break;
    // The index lists a record that is gone: it is out of date.
    MarkIndexStale(d);
    t->continuation.position = 0;
    if (round == 1) {
      status = kNoSuchIndex;
      break;
    }
  }
  if (status == kEngineOk) SaveContinuation(t, d, mode, hits, delivered, asked);
  UnlockReadersMarker(t);
  if (status == kEndOfIndex || (status == kRecordGone && lastKey == nullptr)) status = kEngineOk;
  *count = status == kEngineOk ? static_cast<WORD>(delivered) : 0;
  return status > 0 ? kEngineOk : status;
}

// The key-entry search: positions and keys only, the table file untouched.
SHORT SearchEntries(OpenTableRecord* t, WORD number, const BYTE* key, const BYTE* lastKey, DWORD position,
                    WORD mode, WORD* count, BYTE* buffer) {
  WORD asked = *count;
  *count = 0;
  if (asked == 0) return kEngineOk;
  IndexDescriptor* d = IndexOf(t, number);
  if (d == nullptr) return kNoSuchIndex;
  // A read going on where the last one of the same index ended belongs to its run.
  const ReadContinuation& c = t->continuation;
  const BOOL goingOn = lastKey != nullptr && c.index == d && c.position != 0 && c.position == position;
  SHORT status = goingOn ? MakeIndexUsableGoingOn(d) : MakeIndexUsable(d, TRUE);
  if (status != kEngineOk) return status;
  DWORD* ref = nullptr;
  BOOL none = FALSE;
  SHORT at = lastKey == nullptr ? PositionForMode(mode, key, &ref)
                                : Resume(t, d, lastKey, position, mode, &ref, &none);
  thread_local Hits hits;
  hits.Clear();
  status = none ? kEngineOk : Collect(at, mode, key, asked, mode == kAllBackward, ref, &hits);
  if (status == kEngineOk) {
    const WORD length = d->keyLength;
    const std::size_t entrySize = std::size_t{4} + length;
    // Plain pointers: a thread-local object of a shared library is looked up by a call at each use.
    const DWORD* positions = hits.positions.data();
    const std::uint32_t* keyOf = hits.keyOf.data();
    const BYTE* keys = hits.keys.data();
    const std::size_t found = hits.positions.size();
    BYTE* out = buffer;
    const BYTE* keyed = nullptr;  // the first entry written of the current key
    for (size_t i = 0; i < found; ++i) {
      if (keyed == nullptr || keyOf[i] != keyOf[i - 1]) {
        const BYTE* k = keys + std::size_t{keyOf[i]} * kMaxKeyLength;
        const WORD own = std::min<WORD>(length, IndexKeyLength(d, k));
        std::memcpy(out + 4, k, own);
        std::memset(out + 4 + own, 0, length - own);
        keyed = out;
      } else {
        std::memcpy(out + 4, keyed + 4, length);
      }
      WriteLE32(out, positions[i]);
      out += entrySize;
    }
    SaveContinuation(t, d, mode, hits, hits.positions.size(), asked);
    *count = static_cast<WORD>(hits.positions.size());
  }
  ReleaseIndexLock(t, d);
  if (status == kEndOfIndex || status == kRecordGone) status = kEngineOk;
  return status > 0 ? kEngineOk : status;
}

using SearchProc = SHORT (*)(OpenTableRecord* t, WORD number, const BYTE* key, const BYTE* lastKey,
                             DWORD position, WORD mode, WORD* count, BYTE* buffer);

// Modes beyond 6 deliver nothing.
BOOL UnknownMode(WORD mode, WORD* count) {
  if (mode <= kAllBackward) return FALSE;
  *count = 0;
  return TRUE;
}

// A fresh search: its continuation point starts anew; an unknown mode is a request the engine
// cannot serve.
SHORT StartSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer,
                  SearchProc search) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  if (UnknownMode(mode, count)) return kEngineCannotServe;
  t->continuation.position = 0;
  return search(t, index, key, nullptr, 0, mode, count, buffer);
}

// Going on after the last entry delivered; an unknown mode delivers nothing.
SHORT GoOn(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey, const DWORD* position,
           WORD mode, WORD* count, BYTE* buffer, SearchProc search) {
  auto* t = static_cast<OpenTableRecord*>(table);
  SelectTable(t);
  if (UnknownMode(mode, count)) return kEngineOk;
  return search(t, index, key, lastKey, *position, mode, count, buffer);
}

}  // namespace

SHORT BuiltinSearch(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count, BYTE* buffer) {
  mode = NormalMode(mode);
  if (mode == kAll) return BuiltinReadFirst(table, index, count, buffer);
  if (mode == kAllBackward) return BuiltinReadLast(table, index, count, buffer);
  return StartSearch(table, index, key, mode, count, buffer, &SearchRecords);
}

SHORT BuiltinSearchNext(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                        const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  mode = NormalMode(mode);
  // Every entry after the last one matches these modes: they read on in index order.
  if (mode == kGreater || mode == kGreaterOrEqual || mode == kAll)
    return BuiltinReadNext(table, index, lastKey, position, count, buffer);
  if (mode == kAllBackward) return BuiltinReadPrev(table, index, lastKey, position, count, buffer);
  return GoOn(table, index, key, lastKey, position, mode, count, buffer, &SearchRecords);
}

SHORT BuiltinSearchIdx(OpenTableHead* table, WORD index, const BYTE* key, WORD mode, WORD* count,
                       BYTE* buffer) {
  return StartSearch(table, index, key, NormalMode(mode), count, buffer, &SearchEntries);
}

SHORT BuiltinSearchNextIdx(OpenTableHead* table, WORD index, const BYTE* key, const BYTE* lastKey,
                           const DWORD* position, WORD mode, WORD* count, BYTE* buffer) {
  return GoOn(table, index, key, lastKey, position, NormalMode(mode), count, buffer, &SearchEntries);
}
