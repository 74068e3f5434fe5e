// The document benchmarks' views: forms of small objects, each a display format's code block and
// 22 bytes more, as a small field object would have, held as view records of the document. The
// objects keep their data in their view's object data (NewViewObjectData), freed with the view.
#pragma once

#include <cstdio>
#include <cstring>

#include "datamgr/documents/documentdata.h"
#include "datamgr/documents/documentparts.h"
#include "datamgr/documents/viewrecord.h"
#include "utils/memory.h"

namespace bench {

inline constexpr WORD kBenchObjectKind = 900;

struct BenchObject {
  WORD code;
  BYTE bytes[22];
};
// The bytes an object's data takes in the file: its code block's number and its bytes.
inline constexpr DWORD kBenchObjectStored = 2 + sizeof(BenchObject::bytes);

// The object's data read value by value, when the input does not hold its bytes in one piece.
[[gnu::noinline, gnu::cold]] inline LRESULT ReadBenchObjectByValues(BenchObject* data) {
  std::memset(data, 0, sizeof *data);
  if (int status = ReadStreamShort(&data->code)) return status;
  DWORD count = sizeof data->bytes;
  return ReadStreamBytes(data->bytes, &count);
}

// An object's data read into its view's object data: its stored bytes taken in one piece when the
// input holds them, each value in its own byte order. Kept out of the handler, so that the messages
// the objects have nothing to do for (most of those a read sends) return without its register saves.
[[gnu::noinline]] inline LRESULT ReadBenchObject(ViewObjectEntry* object) {
  // Every byte is written, so the room need not come zeroed.
  auto* data = static_cast<BenchObject*>(TakeViewRoom(CurrentViewRecord(), sizeof(BenchObject)));
  if (data == nullptr) return kStreamNoMemory;
  object->data = data;
  if (!ReadWindowHolds(kBenchObjectStored)) [[unlikely]]
    return ReadBenchObjectByValues(data);
  const BYTE* at = TakeHeldBytes(kBenchObjectStored);
  data->code = ReadLE16(at);
  std::memcpy(data->bytes, at + 2, sizeof data->bytes);
  return 0;
}

// Likewise the write, which only a save sends.
[[gnu::noinline]] inline LRESULT WriteBenchObject(const BenchObject* data, ArchiveStream* a) {
  StreamWriteWord(a, data->code);
  StreamWriteBytes(a, data->bytes, sizeof data->bytes);
  return a->status;
}

// The messages a read sends every object come first: a switch would reach them through its range
// tests and table.
inline LRESULT BenchObjectHandler(ViewObjectEntry* object, WORD message, DWORD, LPARAM parameter) {
  if (message == kObjectRead) [[likely]]
    return ReadBenchObject(object);
  if (message == kObjectUngroup || message == kObjectResolvePlacement) [[likely]]
    return 0;
  switch (message) {
    case kObjectGetKind:
      return kBenchObjectKind;
    case kObjectDataSize:
      return kBenchObjectStored;
    case kObjectWrite:
      return WriteBenchObject(static_cast<BenchObject*>(object->data),
                              reinterpret_cast<ArchiveStream*>(parameter));
    case kObjectRemapFormats: {
      auto* data = static_cast<BenchObject*>(object->data);
      data->code = reinterpret_cast<CodeBlockRenumberProc>(parameter)(data->code);
      return 0;
    }
    case kObjectCountFaces:
      reinterpret_cast<FaceUsage*>(parameter)->Mark(0);
      return 0;
    case kObjectDestroy:
      // The data goes with the view.
      object->data = nullptr;
      return 0;
    default:
      return 0;
  }
}

// Adds views forms "Form 1" on of objects each, the objects naming the code blocks 1 to codeBlocks
// in turn; false when one could not be added.
inline bool AddViews(DocumentData* d, WORD views, WORD objects, WORD codeBlocks) {
  RegisterObjectKind(kBenchObjectKind, &BenchObjectHandler);
  for (WORD n = 0; n < views; ++n) {
    HANDLE view = NewViewRecord();
    ViewRecord* v = LockViewRecord(view);
    if (v == nullptr) return false;
    std::snprintf(v->name, sizeof v->name, "Form %u", static_cast<unsigned>(n + 1));
    std::snprintf(v->menuBarName, sizeof v->menuBarName, "Default Menu");
    v->kindFlags = kViewForm;
    v->pageCount = 1;
    v->pages = new ViewObjectTable[1]();
    v->mainLayout = static_cast<BandLayout*>(AllocZeroMemory(sizeof(BandLayout)));
    for (WORD i = 0; i < objects; ++i) {
      const WORD index = LinkNewViewObject(&v->pages[0]);
      ViewObjectEntry& e = v->pages[0].entries[index - 1];
      e.handler = &BenchObjectHandler;
      e.kind = kBenchObjectKind;
      e.tabPosition = static_cast<WORD>(objects - i);
      e.placement.kind = kPlacementBody;
      auto* data = static_cast<BenchObject*>(NewViewObjectData(v, sizeof(BenchObject)));
      if (data == nullptr) return false;
      data->code = static_cast<WORD>((n * objects + i) % codeBlocks + 1);
      std::memset(data->bytes, i, sizeof data->bytes);
      e.data = data;
    }
    UnlockViewRecord(view);
    if (AddDocumentWindow(d, view) < 0) return false;
  }
  return true;
}

}  // namespace bench
