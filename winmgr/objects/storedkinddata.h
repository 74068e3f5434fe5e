// The kind data of an object whose whole own part is one stored block (storedblocks.h): read from the
// document before the common record, written before it, copied to the clipboard and pasted back, each
// through the kind's encoding of its data into the block and its decoding back. The data are a
// default-pool block the object owns (AllocZeroMemory); a block that does not decode is damage.
#pragma once

#include <string>

#include "utils/buffers.h"
#include "utils/docstream.h"
#include "utils/memory.h"
#include "winmgr/objects/objecthandlers.h"
#include "winmgr/objects/storedblocks.h"

template <typename Data>
struct StoredKindData {
  std::string (*encode)(const Data& data);
  bool (*decode)(const std::string& block, Data* data);

  LRESULT Read(ViewObjectEntry* object, DWORD flags, LPARAM parameter) const {
    std::string block;
    if (const int status = ReadStoredBlock(&block)) return status;
    auto* d = static_cast<Data*>(AllocZeroMemory(sizeof(Data)));
    if (!d) return kStreamNoMemory;
    if (!decode(block, d)) {
      FreeMemory(d);
      return kStreamDamaged;
    }
    object->data = nullptr;
    if (const auto status = BaseObjectHandler(object, kObjectRead, flags, parameter)) {
      FreeMemory(d);
      return status;
    }
    object->data = d;
    return 0;
  }

  LRESULT Write(ViewObjectEntry* object, LPARAM parameter) const {
    const auto* d = static_cast<const Data*>(object->data);
    if (!d) return kStreamDamaged;
    ArchiveStream straight;
    auto* stream = reinterpret_cast<ArchiveStream*>(parameter);
    if (!stream) {
      InitArchiveStream(FALSE, &straight);
      stream = &straight;
    }
    const std::string block = encode(*d);
    if (const int status = WriteStoredBlock(stream, block.data(), static_cast<DWORD>(block.size())))
      return status;
    return BaseObjectHandler(object, kObjectWrite, 0, reinterpret_cast<LPARAM>(stream));
  }

  LRESULT Copy(ViewObjectEntry* object, LPARAM parameter) const {
    auto* buffer = reinterpret_cast<GrowBuffer*>(parameter);
    const auto* d = static_cast<const Data*>(object->data);
    if (!buffer || !d) return 0;
    const std::string block = encode(*d);
    if (!AppendClipboardBlock(buffer, block.data(), static_cast<DWORD>(block.size()))) return 0;
    return BaseObjectHandler(object, kObjectCopy, 0, parameter);
  }

  LRESULT Paste(ViewObjectEntry* object, LPARAM parameter) const {
    std::string block;
    if (!TakeClipboardBlock(reinterpret_cast<MemoryReader*>(parameter), &block)) return 0;
    auto* d = static_cast<Data*>(AllocZeroMemory(sizeof(Data)));
    if (!d) return 0;
    if (!decode(block, d) || !BaseObjectHandler(object, kObjectPaste, 0, parameter)) {
      FreeMemory(d);
      return 0;
    }
    object->data = d;
    return 1;
  }

  // The stored size: the block's length word and bytes, then the common record.
  LRESULT Size(ViewObjectEntry* object, DWORD flags, LPARAM parameter) const {
    const auto* d = static_cast<const Data*>(object->data);
    const LRESULT block = d ? static_cast<LRESULT>(encode(*d).size()) : 0;
    return 2 + block + BaseObjectHandler(object, kObjectDataSize, flags, parameter);
  }
};
