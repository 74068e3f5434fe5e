// Reading records of built-in tables: decoding, record order, index order and the continuation point.
#include "datamgr/builtin/readrecord.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "datamgr/builtin/companion.h"
#include "datamgr/builtin/dbffile.h"
#include "datamgr/builtin/indexbuild.h"
#include "datamgr/builtin/indexcursor.h"
#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/numbertext.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/recordbuffer.h"
#include "datamgr/builtin/recordmap.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/enginestatus.h"
#include "kernel/codepage.h"
#include "kernel/file.h"

// Decoding with the field entries loaded once for a whole batch.
std::vector<FieldEntry> LoadFieldEntries(const OpenTableRecord* t);

namespace {

// One file record of the table decoded into the record at *out, which then moves past it; the table
// is given, not looked up, since a batch decodes hundreds of records a call.
SHORT DecodeRecordWith(const OpenTableRecord* t, const std::vector<FieldEntry>& fields, const BYTE* image,
                       BYTE** out, DWORD position);

// The most a scan reads at once.
constexpr UINT kScanBytes = 256 * 1024;
constexpr BYTE kBlank = 0x80;
enum : WORD { kKindForward = 1, kKindBackward = 6 };

OpenTableRecord* Select(OpenTableHead* head) {
  auto* table = static_cast<OpenTableRecord*>(head);
  SelectTable(table);
  return table;
}

BOOL IsDigit(BYTE c) {
  return c >= '0' && c <= '9';
}

// Digits of a fixed run: -1 when any is not a digit.
long Digits(const BYTE* p, int n) {
  long v = 0;
  for (int i = 0; i < n; ++i) {
    if (!IsDigit(p[i])) return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

void PutDouble(BYTE* at, double value) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(at, &value, 8);  // already in the slot's byte order
    return;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &value, 8);
  WriteLE32(at, static_cast<DWORD>(bits));
  WriteLE32(at + 4, static_cast<DWORD>(bits >> 32));
}

SHORT CurrentCount(OpenTableRecord* t, DWORD* count) {
  return CurrentRecordCount(t, count);
}

// The fields a read decodes: every field without a list, else the listed ones (kFieldIndexInvalid for
// a number beyond the table's fields).
SHORT SelectFields(const OpenTableRecord* t, const ReadFieldList* list, std::vector<FieldEntry>* fields) {
  if (list == nullptr) {
    *fields = LoadFieldEntries(t);
    return kEngineOk;
  }
  fields->resize(list->count);
  for (WORD i = 0; i < list->count; ++i) {
    WORD field = list->fields[i];
    if (field >= t->fieldCount) return kFieldIndexInvalid;
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &(*fields)[i]);
  }
  return kEngineOk;
}

// The bytes of a file record that decoding the fields reads: its deletion flag and each field's value,
// neighbours joined.
std::vector<MappedPiece> RecordPieces(const std::vector<FieldEntry>& fields) {
  std::vector<MappedPiece> pieces{{0, 1}};
  pieces.reserve(fields.size() + 1);
  for (const FieldEntry& f : fields) pieces.push_back({f.fileOffset, static_cast<WORD>(FieldFileWidth(f))});
  std::sort(pieces.begin(), pieces.end(), [](MappedPiece a, MappedPiece b) { return a.offset < b.offset; });
  std::vector<MappedPiece> joined;
  joined.reserve(pieces.size());
  for (const MappedPiece& p : pieces) {
    if (!joined.empty() && p.offset <= joined.back().offset + joined.back().length) {
      const WORD end = std::max<WORD>(joined.back().offset + joined.back().length, p.offset + p.length);
      joined.back().length = static_cast<WORD>(end - joined.back().offset);
    } else {
      joined.push_back(p);
    }
  }
  return joined;
}

// --- Record order ------------------------------------------------------------------------------------

// Reads live records from start in one direction, a chunk of file records at a time (reading in
// record order takes no lock). Answers 0, or 1000 when the file ended before its record count.
// Chunks come by positional reads, not out of the file's mapping, even for a few fields: a pass
// over a table touches every page of it once, and a page's first touch through a mapping (the
// system making its entry, and removing it at the unmapping) costs more than copying its bytes, so
// that a program that opens a table and scans it once would spend half again as long.
SHORT ReadRecordOrder(OpenTableRecord* t, DWORD start, BOOL forward, WORD* count, BYTE* buffer,
                      const std::vector<FieldEntry>& fields) {
  WORD asked = *count;
  *count = 0;
  DWORD records = 0;
  if (CurrentCount(t, &records) != kEngineOk) return kEngineOk;
  WORD length = t->fileRecordLength;
  if (length == 0) return kEngineOk;
  BYTE* out = buffer;
  DWORD p = start;
  if (t->bufferCount > 0) {
    // Through the record buffers: they read ahead, and may hold records the file does not yet.
    for (; *count < asked && p >= 1 && p <= records; p = forward ? p + 1 : p - 1) {
      SHORT status = ReadFileRecord(p, TRUE, TRUE);
      if (status != kEngineOk) return status == kRecordFileShort ? kEngineNothingDone : status;
      if (DecodeRecordWith(t, fields, t->recordImage, &out, p) == kEngineOk) ++*count;
    }
    return kEngineOk;
  }
  // The file records of the batch by positional reads, as many at a time as are still asked (up to
  // kScanBytes): a record is read only after the count that includes it, so one another program is
  // appending is whole or not seen at all.
  UINT perRead = std::max<UINT>(1, kScanBytes / length);
  std::unique_ptr<BYTE[]> run;
  UINT runRecords = 0;
  while (*count < asked && p >= 1 && p <= records) {
    // What is left in even runs (1,000 records of 405 bytes as two of 500, not 647 and 353): the
    // smaller run stays in the cache beside the slots it is decoded into.
    const UINT left = std::max<UINT>(asked - *count, 1);
    const UINT runs = (left + perRead - 1) / perRead;
    UINT n = (left + runs - 1) / runs;
    DWORD first = p;
    if (forward) {
      n = static_cast<UINT>(std::min<DWORD>(n, records - p + 1));
    } else {
      n = static_cast<UINT>(std::min<DWORD>(n, p));
      first = p - n + 1;
    }
    if (n > runRecords) {
      run = std::make_unique_for_overwrite<BYTE[]>(static_cast<size_t>(n) * length);
      runRecords = n;
    }
    DWORD at = t->headerLength + (first - 1) * DWORD{length};
    UINT got = 0;
    BOOL cached = FALSE;
    SHORT status = ReadAtFromCache(t->dbfHandle, at, run.get(), n * UINT{length}, &got, &cached);
    if (status != kEngineOk && status != kEngineNothingDone) return status;
    UINT whole = got / length;
    BOOL shortRead = whole < n;
    // Scans go on past the batch: where this run came from the disk, the system may fetch the next
    // one meanwhile (for a file the cache holds, the hint would only look up each of its pages).
    // Small batches ask once a run's length, when they cross into the next one, not at every call.
    const DWORD end = at + n * DWORD{length};
    const bool crossed = n * DWORD{length} >= kScanBytes || end / kScanBytes != at / kScanBytes;
    if (!cached && forward && !shortRead && crossed && first + n <= records)
      ReadAheadHint(t->dbfHandle, end,
                    static_cast<DWORD>(std::min<DWORD>(records - (first + n) + 1, perRead)) * length);
    for (UINT k = 0; k < n && *count < asked; ++k) {
      UINT index = forward ? k : n - 1 - k;
      DWORD position = first + index;
      if (index >= whole) {
        // The file is shorter than its count: the batch ends at the first record it lacks.
        if (forward) return kEngineNothingDone;
        continue;
      }
      if (DecodeRecordWith(t, fields, run.get() + static_cast<size_t>(index) * length, &out, position) ==
          kEngineOk)
        ++*count;
    }
    if (shortRead && forward) return kEngineNothingDone;
    p = forward ? first + n : first - 1;
  }
  return kEngineOk;
}

// --- Index order -------------------------------------------------------------------------------------

BOOL KindsCompatible(WORD saved, WORD asked) {
  auto group = [](WORD k) -> int {
    if (k == 0) return 0;
    if (k == 3 || k == 4) return 1;
    if (k == 6) return 2;
    if (k == 1 || k == 2 || k == 5) return 3;
    return 10 + k;
  };
  return group(saved) == group(asked);
}

// Puts the cursor where a continuation point says, when it matches the call; *end: nothing to read.
BOOL MatchContinuation(OpenTableRecord* t, IndexDescriptor* d, const BYTE* key, DWORD position, WORD kind,
                       BOOL* end) {
  const ReadContinuation& c = t->continuation;
  *end = FALSE;
  if (c.position == 0 || c.position != position || c.index != d || key == nullptr) return FALSE;
  if (d->keyKind == kExpressionKey ? c.kind != kind : CompareIndexKeys(d, c.key, key) != 0) return FALSE;
  if (c.entry == -1) {
    if (!KindsCompatible(c.kind, kind)) return FALSE;
    SetCursorPastEnd();
    *end = TRUE;
    return TRUE;
  }
  if (!RestoreIndexCursor(c.page, c.entry, c.reference, c.position)) return FALSE;
  BYTE current[kMaxKeyLength];
  if (CopyCurrentKey(current) != kEngineOk || CompareIndexKeys(d, current, c.key) != 0) return FALSE;
  return TRUE;
}

enum class IndexRead { First, Last, Next, Prev };

// The entries collected for a batch, each with its key as the index holds it.
struct Collected {
  std::vector<DWORD> positions;
  std::vector<BYTE> keys;  // kMaxKeyLength bytes an entry
  const BYTE* Key(size_t i) const { return keys.data() + i * kMaxKeyLength; }
};

// The caller's key cut to the index's key length, so that comparing garbage stops inside it.
void CopyCallerKey(const IndexDescriptor* d, const BYTE* key, BYTE* out) {
  std::memset(out, 0, kMaxKeyLength + 1);
  if (key != nullptr) std::memcpy(out, key, std::min<WORD>(d->keyLength, kMaxKeyLength));
}

// Collects up to asked entries from the cursor; the cursor stays on the last one collected.
SHORT CollectPositions(IndexDescriptor* d, IndexRead how, const BYTE* callerKey, DWORD position, WORD asked,
                       OpenTableRecord* t, Collected* got) {
  got->positions.clear();
  got->keys.clear();
  // A batch's entries fill these one by one: room for all of them at once.
  got->positions.reserve(asked);
  got->keys.reserve(size_t{asked} * kMaxKeyLength);
  DWORD* ref = nullptr;
  BOOL forward = how == IndexRead::First || how == IndexRead::Next;
  SHORT status = kEngineOk;
  BOOL end = FALSE;
  BYTE given[kMaxKeyLength + 1];
  CopyCallerKey(d, callerKey, given);
  if (how == IndexRead::First) {
    status = FirstIndexEntry(&ref);
  } else if (how == IndexRead::Last) {
    status = LastIndexEntry(&ref);
  } else if (MatchContinuation(t, d, callerKey == nullptr ? nullptr : given, position,
                               forward ? kKindForward : kKindBackward, &end)) {
    if (end) return kEngineOk;
    status = forward ? NextIndexEntry(&ref) : PrevIndexEntry(&ref);
  } else {
    const BYTE* key = ResumeKey(t, d, given, position);
    status = SearchIndexKey(key, &ref);
    if (status >= 0) {
      // Equal keys are ordered by position: pass over what lies before the given record.
      for (;;) {
        SHORT c = CompareIndexEntry(key);
        if (c < 0) {
          status = c;
          break;
        }
        BOOL before = c == 2 || (c == 0 && (forward ? *ref <= position : *ref < position));
        if (!before) {
          status = forward ? kEngineOk : PrevIndexEntry(&ref);
          break;
        }
        status = NextIndexEntry(&ref);
        if (status != kEngineOk) {
          if (status == kEndOfIndex && !forward) status = LastIndexEntry(&ref);
          break;
        }
      }
    }
  }
  while (status == kEngineOk) {
    got->positions.push_back(*ref);
    got->keys.resize(got->positions.size() * kMaxKeyLength, 0);
    status = CopyCurrentKey(got->keys.data() + (got->positions.size() - 1) * kMaxKeyLength);
    if (status != kEngineOk || got->positions.size() >= asked) break;
    status = forward ? NextIndexEntry(&ref) : PrevIndexEntry(&ref);
  }
  return status == kEndOfIndex ? kEngineOk : status;
}

// The file records of a batch of positions (collected from an index, or asked for by position): taken
// in ascending order before they are handed out in the batch's own order, each copied out of the
// file's mapping, or where the file cannot be mapped read with its near neighbours in one read (the
// records between them read along and dropped: up to kMostGapBytes of them cost less than another
// call). A table whose record buffers hold records not yet written reads each through them when it
// is taken, as a single record is read; clean buffers (a read-ahead cache) only repeat the file.
// With pieces, a record copied out of the mapping brings those bytes alone (the others stay unset):
// a read decoding some fields touches no more of the file than it needs.
class BatchRecords {
 public:
  static constexpr DWORD kMostGapBytes = 8192;
  BatchRecords(OpenTableRecord* t, const std::vector<DWORD>& positions,
               const std::vector<MappedPiece>* pieces = nullptr)
      : t_(t), positions_(positions) {
    if ((t->bufferCount > 0 && RecordBuffersHoldWrites(t)) || positions.empty()) return;
    const size_t n = positions.size();
    const WORD length = t->fileRecordLength;
    DWORD count = 0;
    const BOOL counted = CurrentCount(t, &count) == kEngineOk;
    images_ = std::make_unique_for_overwrite<BYTE[]>(n * length);
    slot_.resize(n);
    status_.resize(n);
    DWORD fileBytes = 0;
    const BYTE* mapped = counted ? MapTableFile(t, &fileBytes) : nullptr;
    if (mapped != nullptr && pieces != nullptr) {
      CopyPieces(mapped, fileBytes, count, *pieces);
      return;
    }
    // Reads from the file gather neighbours, so they go in file order.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
    const DWORD gap = std::max<DWORD>(1, kMostGapBytes / length);
    const DWORD most = std::max<DWORD>(1, kScanBytes / length);
    // Records scattered over a large file miss the caches one by one: asking for all of them before
    // the first is copied lets their fetches overlap.
    for (size_t k = 0; mapped != nullptr && k < n; ++k) {
      const DWORD p = positions[order[k]];
      const std::size_t at = t->headerLength + std::size_t{p - 1} * length;
      if (p == 0 || p > count || at + length > fileBytes) continue;
      __builtin_prefetch(mapped + at);
      __builtin_prefetch(mapped + at + length - 1);
    }
    std::vector<BYTE> span;
    for (size_t k = 0; k < n;) {
      const size_t first = order[k];
      const DWORD p = positions[first];
      if (!counted || p == 0 || p > count) {
        status_[first] = kRecordGone;
        slot_[first] = k++;
        continue;
      }
      if (mapped != nullptr) {
        // Each record straight out of the mapping; one past the file's end is short, as a read is.
        const DWORD at = t->headerLength + (p - 1) * DWORD{length};
        slot_[first] = k;
        const MappedCopy one{images_.get() + k * length, mapped + at};
        const bool inFile = at <= fileBytes && fileBytes - at >= length;
        status_[first] = inFile && CopyMappedBytes(one.to, one.from, length) ? kEngineOk : kEngineNothingDone;
        ++k;
        continue;
      }
      size_t run = 1;
      DWORD last = p;
      for (; k + run < n; ++run) {
        const DWORD q = positions[order[k + run]];
        if (q > count || q - last > gap || q - p >= most) break;
        last = q;
      }
      const UINT bytes = (last - p + 1) * UINT{length};
      span.resize(bytes);
      UINT got = 0;
      SHORT status =
          ReadAtWithWait(t->dbfHandle, t->headerLength + (p - 1) * DWORD{length}, span.data(), bytes, &got);
      const DWORD whole = got / length;
      for (size_t j = 0; j < run; ++j) {
        const size_t i = order[k + j];
        const DWORD at = positions[i] - p;
        slot_[i] = k + j;
        status_[i] = status != kEngineOk && status != kEngineNothingDone ? status
                     : at < whole                                        ? kEngineOk
                                                                         : kEngineNothingDone;
        if (status_[i] == kEngineOk)
          std::memcpy(images_.get() + (k + j) * length, span.data() + std::size_t{at} * length, length);
      }
      k += run;
    }
  }
  // Entry i of the batch as reading its file record answers (ReadFileRecord), and its file record.
  SHORT Get(size_t i, const BYTE** image) {
    if (status_.empty()) {
      SHORT status = ReadFileRecord(positions_[i], FALSE, TRUE);
      *image = t_->recordImage;
      return status;
    }
    *image = images_.get() + slot_[i] * t_->fileRecordLength;
    return status_[i];
  }

 private:
  // The pieces of each record straight out of the mapping, in the order asked (a copy out of memory
  // gains nothing from file order): every fetch asked for before the first copy, all copied under one
  // guard, and each copied again on its own when the file was cut short under it.
  void CopyPieces(const BYTE* mapped, DWORD fileBytes, DWORD count, const std::vector<MappedPiece>& pieces) {
    const size_t n = positions_.size();
    const WORD length = t_->fileRecordLength;
    std::vector<MappedCopy> copies;
    copies.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      slot_[i] = i;
      const DWORD p = positions_[i];
      const std::size_t at = t_->headerLength + std::size_t{p - 1} * length;
      if (p == 0 || p > count) {
        status_[i] = kRecordGone;
        continue;
      }
      // One past the file's end is short, as a read is.
      if (at + length > fileBytes) {
        status_[i] = kEngineNothingDone;
        continue;
      }
      status_[i] = kEngineOk;
      for (const MappedPiece& piece : pieces) {
        __builtin_prefetch(mapped + at + piece.offset);
        __builtin_prefetch(mapped + at + piece.offset + piece.length - 1);
      }
      copies.push_back({images_.get() + i * length, mapped + at});
    }
    if (copies.empty() || CopyMappedPieces(copies.data(), copies.size(), pieces.data(), pieces.size()))
      return;
    for (const MappedCopy& one : copies)
      if (!CopyMappedPieces(&one, 1, pieces.data(), pieces.size()))
        status_[static_cast<size_t>(one.to - images_.get()) / length] = kEngineNothingDone;
  }

  OpenTableRecord* t_;
  const std::vector<DWORD>& positions_;
  std::unique_ptr<BYTE[]> images_;
  std::vector<size_t> slot_;
  std::vector<SHORT> status_;
};

// With pieces (the bytes the fields asked for need), only those of each record in the batch are
// copied out of the file's mapping.
SHORT ReadIndexOrder(OpenTableRecord* t, WORD number, IndexRead how, const BYTE* key, DWORD position,
                     WORD* count, BYTE* buffer, const std::vector<FieldEntry>& fields,
                     const std::vector<MappedPiece>* pieces = nullptr) {
  WORD asked = std::min<WORD>(*count, kMaxIndexBatch);
  *count = 0;
  if (how == IndexRead::First || how == IndexRead::Last) t->continuation.position = 0;
  if (number > t->indexCount) return kNoSuchIndex;
  if (asked == 0) return kEngineOk;
  IndexDescriptor* d = &t->indexEntries[number - 1];
  SHORT status = LockReadersMarker(t, TRUE);
  if (status != kEngineOk) return status;
  BOOL forward = how == IndexRead::First || how == IndexRead::Next;
  Collected got;
  BYTE* out = buffer;
  WORD delivered = 0;
  SHORT result = kEngineOk;
  for (int staleHits = 0;;) {
    status = MakeIndexUsable(d, TRUE);
    if (status != kEngineOk) {
      UnlockReadersMarker(t);
      return status;
    }
    status = CollectPositions(d, how, key, position, asked, t, &got);
    ReleaseIndexLock(t, d);
    if (status != kEngineOk) {
      UnlockReadersMarker(t);
      return status;
    }
    out = buffer;
    delivered = 0;
    BOOL stale = FALSE;
    BatchRecords records(t, got.positions, pieces);
    for (size_t i = 0; i < got.positions.size(); ++i) {
      DWORD p = got.positions[i];
      const BYTE* image = nullptr;
      status = records.Get(i, &image);
      if (status == kEngineNothingDone) {
        result = how == IndexRead::Last ? kEngineOk : kEngineNothingDone;
        break;
      }
      if (status == kRecordGone ||
          (status == kEngineOk && DecodeRecordWith(t, fields, image, &out, p) != kEngineOk)) {
        stale = TRUE;
        break;
      }
      if (status != kEngineOk) {
        result = status;
        break;
      }
      ++delivered;
    }
    if (!stale) break;
    // The index lists a record that is gone: it is out of date.
    MarkIndexStale(d);
    t->continuation.position = 0;
    if (++staleHits >= 2) {
      UnlockReadersMarker(t);
      return kNoSuchIndex;
    }
  }
  // The continuation names the last record delivered, its key as the index holds it, and the kind
  // of read, so that the next call of the same kind goes on from here whatever key it is given.
  if (delivered > 0) {
    ReadContinuation& c = t->continuation;
    c.index = d;
    c.kind = forward ? kKindForward : kKindBackward;
    c.position = got.positions[delivered - 1];
    std::memcpy(c.key, got.Key(delivered - 1), kMaxKeyLength);
    if (delivered == asked && delivered == got.positions.size())
      GetIndexCursor(&c.page, &c.entry, &c.reference);
    else
      c.entry = -1;  // the end was reached
  }
  UnlockReadersMarker(t);
  *count = delivered;
  return result;
}

}  // namespace

// --- Decoding ----------------------------------------------------------------------------------------

const BYTE* ResumeKey(const OpenTableRecord* t, const IndexDescriptor* index, const BYTE* key,
                      DWORD position) {
  const ReadContinuation& c = t->continuation;
  if (index->keyKind == kExpressionKey && c.position != 0 && c.position == position && c.index == index)
    return c.key;
  return key;
}

BOOL ContinueFromSaved(OpenTableRecord* t, IndexDescriptor* index, const BYTE* key, DWORD position, WORD kind,
                       BOOL* end) {
  return MatchContinuation(t, index, key, position, kind, end);
}

SHORT CurrentRecordCount(OpenTableRecord* t, DWORD* count) {
  if (t->lockingActive || t->recordCount == kUnknownCount) {
    DWORD records = 0;
    if (ReadRecordCount(t, &records) != kEngineOk) {
      t->recordCount = kUnknownCount;
      return kRecordGone;
    }
  }
  *count = t->recordCount;
  return kEngineOk;
}

namespace {

// A number field stored as characters, the common kind: inline, so that a batch decoding a few
// number fields of each record calls nothing for them.
inline void DecodeNumberText(const FieldEntry& f, const BYTE* image, BYTE* slot) {
  double number = 0;
  slot[0] =
      numbertext::ParseNumber(image + f.fileOffset, FieldFileWidth(f), f.decimals, &number) ? 0 : kBlank;
  PutDouble(slot + 1, number);
}

}  // namespace

void DecodeFieldValue(const OpenTableRecord* t, const FieldEntry& f, const BYTE* image, BYTE* slot) {
  const BYTE* p = image + f.fileOffset;
  UINT width = FieldFileWidth(f);
  BYTE* value = slot + 1;
  slot[0] = 0;
  switch (f.type) {
    case kValueNumber: {
      if (f.isDouble != -1) {
        DecodeNumberText(f, image, slot);
        return;
      }
      static const BYTE kAllOnes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      if (std::memcmp(p, kAllOnes, 8) != 0) {
        std::memcpy(value, p, 8);
        return;
      }
      slot[0] = kBlank;
      PutDouble(value, 0);
      return;
    }
    case kValueText: {
      UINT n = width;
      // Padding is blanks: drop them eight at a time, then the last few one by one.
      static const BYTE kBlanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
      while (n >= 8 && std::memcmp(p + n - 8, kBlanks, 8) == 0) n -= 8;
      while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == 0)) --n;
      std::memcpy(value, p, n);
      value[n] = 0;
      n = static_cast<UINT>(strnlen(reinterpret_cast<char*>(value), n));
      if (n == 0) slot[0] = kBlank;
      if (!t->textIsAnsi && n > 0)
        OemToAnsiBuff(reinterpret_cast<LPCSTR>(value), reinterpret_cast<LPSTR>(value), n);
      return;
    }
    case kValueDate: {
      LONG day = -1;
      if (width == 8) {
        long y = Digits(p, 4);
        long m = Digits(p + 4, 2);
        long d = Digits(p + 6, 2);
        if (y >= 0 && m >= 0 && d >= 0)
          day = TODATE(static_cast<WORD>(y), static_cast<WORD>(m), static_cast<WORD>(d));
      }
      if (day == -1) slot[0] = kBlank;
      WriteLE32(value, static_cast<DWORD>(day));
      return;
    }
    case kValueTime: {
      LONG time = -1;
      if (width == 8) {
        long h = Digits(p, 2);
        long m = Digits(p + 2, 2);
        long s = Digits(p + 4, 2);
        long c = Digits(p + 6, 2);
        if (h >= 0 && m >= 0 && s >= 0 && c >= 0)
          time = static_cast<LONG>(h * 360000 + m * 6000 + s * 100 + c);
      }
      if (time == -1) slot[0] = kBlank;
      WriteLE32(value, static_cast<DWORD>(time));
      return;
    }
    case kValueBoolean: {
      WORD flag = 0;
      BYTE c = width > 0 ? p[0] : ' ';
      // A space, or "?" (the mark of a value never set), is blank rather than true.
      if (width == 0 || c == ' ' || c == '?')
        slot[0] = kBlank;
      else if (!(c == 'F' || c == 'f' || c == 'N' || c == 'n' || c == '0'))
        flag = 1;
      WriteLE16(value, flag);
      return;
    }
    default: {  // memo and picture: the block number
      DWORD block = 0;
      UINT i = 0;
      while (i < width && !IsDigit(p[i])) ++i;
      for (; i < width && IsDigit(p[i]); ++i) block = block * 10 + (p[i] - '0');
      if (block == 0) slot[0] = kBlank;
      WriteLE32(value, block);
      return;
    }
  }
}

std::vector<FieldEntry> LoadFieldEntries(const OpenTableRecord* t) {
  std::vector<FieldEntry> fields(t->fieldCount);
  for (WORD i = 0; i < t->fieldCount; ++i)
    LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, &fields[i]);
  return fields;
}

namespace {

SHORT DecodeRecordWith(const OpenTableRecord* t, const std::vector<FieldEntry>& fields, const BYTE* image,
                       BYTE** out, DWORD position) {
  if (image[0] == '*') return kEngineNothingDone;
  BYTE* record = *out;
  WriteLE32(record, position);
  for (const FieldEntry& f : fields) {
    if (f.type == kValueNumber && f.isDouble != -1)
      DecodeNumberText(f, image, record + f.memoryOffset);
    else
      DecodeFieldValue(t, f, image, record + f.memoryOffset);
  }
  *out = record + t->memoryRecordLength;
  return kEngineOk;
}

// The entries of the table a single-record read decoded last, loaded again only when another table
// is read or its entries changed: reads by position come one record a call.
const std::vector<FieldEntry>& LastFieldEntries(const OpenTableRecord* t) {
  struct Last {
    const OpenTableRecord* table = nullptr;
    std::vector<BYTE> entries;
    std::vector<FieldEntry> fields;
  };
  thread_local Last last;
  const std::size_t size = std::size_t{t->fieldCount} * kFieldEntrySize;
  if (last.table != t || last.entries.size() != size ||
      (size != 0 && std::memcmp(last.entries.data(), t->fieldEntries, size) != 0)) {
    last.table = t;
    last.entries.assign(t->fieldEntries, t->fieldEntries + size);
    last.fields = LoadFieldEntries(t);
  }
  return last.fields;
}

}  // namespace

SHORT DecodeRecordImage(const BYTE* image, BYTE** out, DWORD position) {
  const OpenTableRecord* t = GetCurrentTable();
  return DecodeRecordWith(t, LastFieldEntries(t), image, out, position);
}

SHORT RecordFieldValue(DWORD fieldId, LPVOID destination, WORD* blank, ExprContext context) {
  OpenTableRecord* t = GetCurrentTable();
  WORD field = LOWORD(fieldId);
  if (t == nullptr || field >= t->fieldCount) return kFieldIndexInvalid;
  FieldEntry f;
  LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(field) * kFieldEntrySize, &f);
  FieldSlot buffer(f);
  BYTE* slot = buffer.data();
  DecodeFieldValue(t, f, reinterpret_cast<const BYTE*>(context), slot);
  UINT size = f.type == kValueNumber    ? 8
              : f.type == kValueText    ? f.width + 1u
              : f.type == kValueBoolean ? 2
                                        : 4;
  // The destination holds the address of the place for the value bytes (the evaluator's cell, or a
  // text reserve of the field's length and its zero).
  std::memcpy(*static_cast<BYTE**>(destination), slot + 1, size);
  if (blank != nullptr) *blank = (slot[0] & kBlank) ? 1 : 0;
  return kEngineOk;
}

SHORT ReadFileRecord(DWORD p, BOOL keepLock, BOOL held) {
  OpenTableRecord* t = GetCurrentTable();
  if (t == nullptr) return kEngineNoTable;
  DWORD records = 0;
  if (CurrentCount(t, &records) != kEngineOk || p == 0 || p > records) return kRecordGone;
  if (t->bufferCount > 0) return ReadBufferedRecord(p, records);
  BOOL locked = FALSE;
  if (t->lockingActive && !held) {
    if (LockRecord(t, p) != kEngineOk) return kEngineBusy;
    locked = TRUE;
  }
  // One positional read: the file's own position is of no use to anyone after a record read, and a
  // seek of its own would double the calls of a read by position.
  const DWORD at = t->headerLength + (p - 1) * DWORD{t->fileRecordLength};
  SHORT status = ReadAtWithWait(t->dbfHandle, at, t->recordImage, t->fileRecordLength);
  // A failed read lets go of the lock it took; a good one keeps its lock only when asked to.
  if (t->lockingActive && ((status != kEngineOk && locked) || (status == kEngineOk && !keepLock)))
    UnlockRecordLock(t, p);
  return status;
}

// --- Entries -----------------------------------------------------------------------------------------

namespace {

// Records by position without a lock, in the order asked: one deleted or gone is left out and *count
// says how many came; a file shorter than its count ends the read as a single read ends (1000). As a read of
// one record without its lock flag, a lock this program held on a record read is released.
SHORT ReadRecordsAt(OpenTableRecord* t, WORD* count, const DWORD* positions, BYTE* buffer,
                    const ReadFieldList* list) {
  const std::vector<DWORD> asked(positions, positions + *count);
  *count = 0;
  std::vector<FieldEntry> listed;
  if (list != nullptr && SelectFields(t, list, &listed) != kEngineOk) return kFieldIndexInvalid;
  std::vector<MappedPiece> pieces;
  if (list != nullptr) pieces = RecordPieces(listed);
  BatchRecords records(t, asked, list != nullptr ? &pieces : nullptr);
  const std::vector<FieldEntry>& fields = list != nullptr ? listed : LastFieldEntries(t);
  BYTE* out = buffer;
  for (size_t i = 0; i < asked.size(); ++i) {
    const BYTE* image = nullptr;
    const SHORT status = records.Get(i, &image);
    if (status == kRecordGone) continue;
    if (status != kEngineOk) return status;
    if (t->lockingActive && asked[i] == t->lockedRecord) UnlockRecordLock(t, asked[i]);
    if (DecodeRecordWith(t, fields, image, &out, asked[i]) == kEngineOk) ++*count;
  }
  return kEngineOk;
}

}  // namespace

SHORT BuiltinReadRecords(OpenTableHead* table, WORD* count, const DWORD* positions, BYTE* buffer,
                         const ReadFieldList* fields) {
  return ReadRecordsAt(Select(table), count, positions, buffer, fields);
}

SHORT BuiltinReadRecord(OpenTableHead* table, WORD* count, const DWORD* position, BYTE* buffer, WORD lock) {
  if (*count != 1) return kEngineCannotServe;
  OpenTableRecord* t = Select(table);
  DWORD p = *position;
  WriteLE32(buffer, p);
  SHORT status = ReadFileRecord(p, lock != 0, lock == 0);
  if (status != kEngineOk) {
    *count = 0;
    return status;
  }
  BYTE* out = buffer;
  if (DecodeRecordImage(t->recordImage, &out, p) != kEngineOk) {
    if (lock != 0) UnlockRecordLock(t, p);
    *count = 0;
    return kRecordGone;
  }
  return kEngineOk;
}

SHORT BuiltinReadFirst(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return BuiltinReadFields(table, index, kReadFieldsFirst, nullptr, nullptr, count, buffer, nullptr);
}

SHORT BuiltinReadLast(OpenTableHead* table, WORD index, WORD* count, BYTE* buffer) {
  return BuiltinReadFields(table, index, kReadFieldsLast, nullptr, nullptr, count, buffer, nullptr);
}

SHORT BuiltinReadNext(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  return BuiltinReadFields(table, index, kReadFieldsNext, key, position, count, buffer, nullptr);
}

SHORT BuiltinReadPrev(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position, WORD* count,
                      BYTE* buffer) {
  return BuiltinReadFields(table, index, kReadFieldsPrev, key, position, count, buffer, nullptr);
}

SHORT BuiltinReadFields(OpenTableHead* table, WORD index, WORD kind, const BYTE* key, const DWORD* position,
                        WORD* count, BYTE* buffer, const ReadFieldList* list) {
  OpenTableRecord* t = Select(table);
  std::vector<FieldEntry> fields;
  if (kind > kReadFieldsPrev ||
      ((kind == kReadFieldsNext || kind == kReadFieldsPrev) && position == nullptr)) {
    *count = 0;
    return kEngineCannotServe;
  }
  if (SelectFields(t, list, &fields) != kEngineOk) {
    *count = 0;
    return kFieldIndexInvalid;
  }
  if (index > 0) {
    std::vector<MappedPiece> pieces;
    if (list != nullptr) pieces = RecordPieces(fields);
    const std::vector<MappedPiece>* listed = list != nullptr ? &pieces : nullptr;
    static constexpr IndexRead kHow[] = {IndexRead::First, IndexRead::Last, IndexRead::Next, IndexRead::Prev};
    return ReadIndexOrder(t, index, kHow[kind], key, position != nullptr ? *position : 0, count, buffer,
                          fields, listed);
  }
  switch (kind) {
    case kReadFieldsFirst:
      return ReadRecordOrder(t, 1, TRUE, count, buffer, fields);
    case kReadFieldsLast: {
      DWORD records = 0;
      if (CurrentCount(t, &records) != kEngineOk) {
        *count = 0;
        return kEngineOk;
      }
      SHORT status = ReadRecordOrder(t, records, FALSE, count, buffer, fields);
      return status == kEngineNothingDone ? kEngineOk : status;
    }
    case kReadFieldsNext:
      return ReadRecordOrder(t, *position + 1, TRUE, count, buffer, fields);
    default:
      if (*position <= 1) {
        *count = 0;
        return kEngineOk;
      }
      return ReadRecordOrder(t, *position - 1, FALSE, count, buffer, fields);
  }
}

SHORT BuiltinRelativeRead(OpenTableHead* table, WORD index, const BYTE* key, const DWORD* position,
                          DWORD* skip, WORD* count, BYTE* buffer) {
  OpenTableRecord* t = Select(table);
  WORD asked = *count;
  *count = 0;
  if (index == 0) {
    // Pass over skip live records from the start, then read onwards from the landing record.
    DWORD records = 0;
    if (CurrentCount(t, &records) != kEngineOk) return kEngineOk;
    DWORD start = position != nullptr && *position != 0 ? *position : 1;
    if (start > records) return kEngineOk;
    std::vector<BYTE> one(t->memoryRecordLength);
    DWORD passed = 0;
    DWORD landing = 0;
    for (DWORD p = start; p <= records; ++p) {
      SHORT status = ReadFileRecord(p, FALSE, TRUE);
      if (status != kEngineOk) break;
      if (t->recordImage[0] == '*') continue;
      // Count the records moved past the first live one, so that a table ending first answers the
      // distance to its last record.
      if (landing != 0) ++passed;
      landing = p;
      if (passed == *skip) break;
    }
    if (landing == 0) return kEngineOk;
    if (passed < *skip) *skip = passed;
    *count = asked;
    return ReadRecordOrder(t, landing, TRUE, count, buffer, LoadFieldEntries(t));
  }
  if (index > t->indexCount) return kNoSuchIndex;
  IndexDescriptor* d = &t->indexEntries[index - 1];
  SHORT status = MakeIndexUsable(d, FALSE);
  if (status != kEngineOk) return status;
  DWORD* ref = nullptr;
  DWORD passed = 0;
  BYTE given[kMaxKeyLength + 1];
  CopyCallerKey(d, key, given);
  for (int round = 0; round < 2; ++round) {
    passed = 0;
    if (key == nullptr || position == nullptr) {
      status = FirstIndexEntry(&ref);
    } else {
      status = SearchIndexKey(given, &ref);
      while (status >= 0) {
        SHORT c = CompareIndexEntry(given);
        if (!(c == 2 || (c == 0 && *ref < *position))) {
          status = c < 0 ? c : kEngineOk;
          break;
        }
        status = NextIndexEntry(&ref);
      }
      if (status == kEngineOk && *ref != *position) passed = 1;
    }
    while (status == kEngineOk && passed < *skip) {
      status = NextIndexEntry(&ref);
      if (status == kEngineOk) ++passed;
    }
    if (status == kEngineOk) break;
    if (status != kEndOfIndex || round == 1) return status == kEndOfIndex ? kEngineOk : status;
    *skip = passed;  // the index ended first: land on its last entry
  }
  // From the landing entry on, read as ReadNext does from the entry before it.
  BYTE landingKey[kMaxKeyLength] = {};
  CopyCurrentKey(landingKey);
  DWORD landing = *ref;
  *count = asked;
  t->continuation.position = 0;
  status =
      ReadIndexOrder(t, index, IndexRead::Next, landingKey, landing - 1, count, buffer, LoadFieldEntries(t));
  return status;
}
