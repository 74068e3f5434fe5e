#include "winmgr/views/objectstream.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "datamgr/documents/objectmessages.h"
#include "datamgr/documents/viewobjectcalls.h"
#include "datamgr/documents/viewrecord.h"
#include "kernel/memory.h"
#include "utils/buffers.h"
#include "utils/docstream.h"

namespace {

// Appends the bytes whole: false when the buffer could not grow.
bool AppendWhole(GrowBuffer* buffer, const BYTE* bytes, DWORD length) {
  const DWORD before = buffer->used;
  AppendToGrowBuffer(buffer, bytes, length);
  return buffer->used == before + length;
}

// The start of this run's ids: random, so that two instances running at once draw apart.
DWORD RunIdBase() {
  std::random_device device;
  const auto clock = static_cast<DWORD>(std::chrono::steady_clock::now().time_since_epoch().count());
  return device() ^ (static_cast<DWORD>(getpid()) << 16) ^ clock;
}

// The kind's own reading of a record's data, on an entry of nobody's: the bytes it took, or false
// when it refused them. What it made is freed again.
bool MeasureOwnData(WORD kind, const BYTE* bytes, DWORD size, DWORD at, DWORD* taken) {
  const ObjectHandler handler = GetObjectHandler(kind);
  if (!handler) return false;
  ViewObjectEntry scratch{};
  scratch.handler = handler;
  scratch.kind = kind;
  scratch.previousTab = kOutsideTabOrder;
  MemoryReader reader{nullptr, bytes, at, size};
  const LRESULT read = handler(&scratch, kObjectPaste, 0, reinterpret_cast<LPARAM>(&reader));
  if (scratch.handler) scratch.handler(&scratch, kObjectDestroy, 0, 0);
  if (!read || reader.position < at || reader.position > size) return false;
  *taken = reader.position - at;
  return true;
}

// A link among the stream's own records, followed along one chain, never comes back to where it
// started. state: 0 not reached, 1 on the walk being made, 2 known to end.
template <class Link>
bool ChainEnds(const std::vector<ObjectStreamRecord>& records, const std::vector<WORD>& recordOf, Link link) {
  std::vector<BYTE> state(records.size(), 0);
  std::vector<size_t> walk;
  for (size_t start = 0; start < records.size(); ++start) {
    walk.clear();
    size_t at = start;
    while (state[at] == 0) {
      state[at] = 1;
      walk.push_back(at);
      const WORD to = link(records[at]);
      if (to == 0 || to >= recordOf.size() || recordOf[to] == 0) break;
      at = recordOf[to] - 1U;
      if (state[at] == 1) return false;
    }
    for (size_t w : walk) state[w] = 2;
  }
  return true;
}

}  // namespace

ViewObjectTable* CurrentDesignPage() {
  ViewRecord* view = CurrentViewRecord();
  if (!view || !view->pages || view->currentPage < 1 || view->currentPage > view->pageCount) return nullptr;
  return &view->pages[view->currentPage - 1];
}

bool StreamChoiceTakes(const ViewObjectEntry& entry, WORD choice) {
  const bool titleArea =
      entry.placement.kind == kPlacementTitleHeader || entry.placement.kind == kPlacementTitleFooter;
  switch (choice) {
    case kStreamSelectedObjects:
      return entry.selected != 0;
    case kStreamOutsideTitleAreas:
      return !titleArea;
    case kStreamTitleAreas:
      return titleArea;
    default:
      return false;
  }
}

DWORD DocumentStreamId(DocumentData* document) {
  if (!document) return 0;
  static const DWORD base = RunIdBase();
  static DWORD issued = 0;
  while (!document->streamId) {
    // An odd step visits every value once before any comes again.
    document->streamId = base + ++issued * 0x9E3779B1U;
  }
  return document->streamId;
}

HGLOBAL WriteObjectStream(WORD choice, DWORD columnSpan) {
  ViewObjectTable* page = CurrentDesignPage();
  if (!page || !page->entries) return nullptr;
  DWORD total = 0;
  WORD count = 0;
  ForEachChosenBackToFront(page, choice, [&](WORD, ViewObjectEntry& entry) {
    total += static_cast<DWORD>(SendObjectMessage(&entry, kObjectDataSize, 0, 0)) + 2;
    ++count;
  });
  if (count == 0) return nullptr;
  GrowBuffer* buffer = CreateGrowBuffer(0);
  if (!buffer) return nullptr;
  BYTE head[2 + kObjectStreamHeadSize];
  WriteLE16(head, 0);
  WriteLE32(head + 2, total);
  WriteLE16(head + 6, count);
  WriteLE32(head + 8, DocumentStreamId(GetCurrentDocumentData()));
  WriteLE32(head + 12, columnSpan);
  bool whole = AppendWhole(buffer, head, sizeof head);
  ForEachChosenBackToFront(page, choice, [&](WORD index, ViewObjectEntry& entry) {
    if (!whole) return;
    SelectObjectPanelOrigin(&entry.placement);
    BYTE record[kObjectRecordHeadSize];
    WriteLE16(record, static_cast<WORD>(SendObjectMessage(&entry, kObjectGetKind, 0, 0)));
    WriteLE16(record + 2, index);
    WriteLE16(record + 4, entry.previous);
    WriteLE16(record + 6, entry.next);
    WriteLE16(record + 8, entry.nextTab);
    WriteLE16(record + 10, static_cast<WORD>(entry.previousTab));
    whole = AppendWhole(buffer, record, sizeof record);
    if (!whole) return;
    // What the kind appends is its own; a buffer that stopped growing shows in the next append or
    // in the size the validator reads back.
    SendObjectMessage(&entry, kObjectCopy, 0, reinterpret_cast<LPARAM>(buffer));
  });
  const DWORD used = buffer->used;
  HGLOBAL stream = DetachGrowBuffer(buffer);
  if (!whole) {
    GlobalFree(stream);
    return nullptr;
  }
  // The block is cut to what was written, so that its size is the stream's.
  if (HGLOBAL exact = GlobalReAlloc(stream, used, GMEM_MOVEABLE)) stream = exact;
  return stream;
}

namespace {

// The checks of ValidateObjectStream. With upToCut, reading stops at the first record that fails
// its checks (the stream may have been cut inside it): the records before it are kept and *cut set.
int CheckObjectStream(const BYTE* bytes, DWORD size, WORD indexLimit, bool upToCut,
                      ObjectStreamHeader* header, std::vector<ObjectStreamRecord>* records, bool* cut) {
  if (!bytes || size < 2) return 0;
  const DWORD extension = ReadLE16(bytes);
  if (DWORD{2} + extension + kObjectStreamHeadSize > size) return 0;
  const BYTE* head = bytes + 2 + extension;
  ObjectStreamHeader h{ReadLE32(head), ReadLE16(head + 4), ReadLE32(head + 6), ReadLE32(head + 10)};
  DWORD at = 2 + extension + kObjectStreamHeadSize;
  if (h.count == 0 || h.total > size) return 0;
  if (!upToCut && DWORD{h.count} * kObjectRecordHeadSize > size - at) return 0;
  std::vector<ObjectStreamRecord> found;
  found.reserve(std::min<DWORD>(h.count, (size - at) / kObjectRecordHeadSize));
  // recordOf[index]: 1 + the record holding that entry index, 0 none.
  std::vector<WORD> recordOf(DWORD{indexLimit} + 1, 0);
  const auto withinLimit = [indexLimit](WORD link) { return link <= indexLimit; };
  const auto sound = [&](ObjectStreamRecord& record) {
    if (record.index == 0 || record.index > indexLimit || recordOf[record.index] != 0) return false;
    if (!withinLimit(record.previous) || !withinLimit(record.next) || !withinLimit(record.nextTab))
      return false;
    if (record.previousTab < kOutsideTabOrder || record.previousTab > static_cast<LONG>(indexLimit))
      return false;
    if (record.previousTab == kOutsideTabOrder && record.nextTab != 0) return false;
    return MeasureOwnData(record.kind, bytes, size, record.dataOffset, &record.dataSize);
  };
  for (WORD n = 0; n < h.count; ++n) {
    bool whole = kObjectRecordHeadSize <= size - at;
    ObjectStreamRecord record{};
    if (whole) {
      const BYTE* r = bytes + at;
      record = ObjectStreamRecord{ReadLE16(r),
                                  ReadLE16(r + 2),
                                  ReadLE16(r + 4),
                                  ReadLE16(r + 6),
                                  ReadLE16(r + 8),
                                  static_cast<SHORT>(ReadLE16(r + 10)),
                                  at + kObjectRecordHeadSize,
                                  0};
      whole = sound(record);
    }
    if (!whole) {
      if (!upToCut || found.empty()) return 0;
      *cut = true;
      break;
    }
    recordOf[record.index] = static_cast<WORD>(n + 1);
    at = record.dataOffset + record.dataSize;
    found.push_back(record);
  }
  const bool acyclic = ChainEnds(found, recordOf, [](const ObjectStreamRecord& r) { return r.next; }) &&
                       ChainEnds(found, recordOf, [](const ObjectStreamRecord& r) { return r.previous; }) &&
                       ChainEnds(found, recordOf, [](const ObjectStreamRecord& r) { return r.nextTab; }) &&
                       ChainEnds(found, recordOf, [](const ObjectStreamRecord& r) {
                         return r.previousTab > 0 ? static_cast<WORD>(r.previousTab) : WORD{0};
                       });
  if (!acyclic) return 0;
  if (header) *header = h;
  if (records) *records = std::move(found);
  return 1;
}

}  // namespace

int ValidateObjectStream(const BYTE* bytes, DWORD size, WORD indexLimit, ObjectStreamHeader* header,
                         std::vector<ObjectStreamRecord>* records) {
  bool cut = false;
  return CheckObjectStream(bytes, size, indexLimit, false, header, records, &cut);
}

int ReadObjectStreamUpToCut(HGLOBAL stream, WORD indexLimit, ObjectStreamHeader* header,
                            std::vector<ObjectStreamRecord>* records) {
  if (!stream) return kStreamRefused;
  const auto size = static_cast<DWORD>(GlobalSize(stream));
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(stream));
  if (!bytes) return kStreamRefused;
  bool cut = false;
  const int sound = CheckObjectStream(bytes, size, indexLimit, true, header, records, &cut);
  GlobalUnlock(stream);
  if (!sound) return kStreamRefused;
  return cut ? kStreamCut : kStreamWhole;
}

int ValidateObjectStreamBlock(HGLOBAL stream, WORD indexLimit, ObjectStreamHeader* header,
                              std::vector<ObjectStreamRecord>* records) {
  if (!stream) return 0;
  const auto size = static_cast<DWORD>(GlobalSize(stream));
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(stream));
  if (!bytes) return 0;
  const int sound = ValidateObjectStream(bytes, size, indexLimit, header, records);
  GlobalUnlock(stream);
  return sound;
}
