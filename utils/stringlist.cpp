#include "utils/stringlist.h"

#include <cstring>

#include "utils/docstream.h"
#include "utils/memory.h"
#include "utils/message.h"

namespace {

bool IsPresent(const StringList& list) {
  return list.used != 0 && list.count != 0 && list.items != nullptr;
}

// A new zero-filled array for count texts; null when it cannot be had in one 16-bit block.
LPSTR* AllocTextArray(WORD count) {
  size_t size = static_cast<size_t>(count) * sizeof(LPSTR);
  if (size > 0xFFFF) return nullptr;
  return static_cast<LPSTR*>(AllocZeroMemory(static_cast<WORD>(size)));
}

// A default-pool copy of the text, cut to the longest a list keeps.
LPSTR CopyListText(LPCSTR text) {
  size_t length = text != nullptr ? strnlen(text, kStringListTextMax) : 0;
  auto* copy = static_cast<LPSTR>(AllocZeroMemory(static_cast<WORD>(length + 1)));
  if (copy != nullptr && length > 0) std::memcpy(copy, text, length);
  return copy;
}

}  // namespace

void FreeStringList(StringList& list) {
  if (list.items != nullptr) {
    for (WORD i = 0; i < list.count; ++i) FreeMemory(list.items[i]);
    FreeMemory(list.items);
  }
  list = StringList{};
}

StringList* CopyStringList(StringList& target, const StringList& source) {
  if (&target == &source) return &target;
  FreeStringList(target);
  if (!IsPresent(source)) {
    // Nothing to copy: keep the flag and count but never share the source's array.
    target.used = source.used;
    target.count = source.count;
    return &target;
  }
  StringList copy{source.used, source.count, AllocTextArray(source.count)};
  if (copy.items == nullptr) return nullptr;
  for (WORD i = 0; i < copy.count; ++i) {
    copy.items[i] = CopyListText(source.items[i]);
    if (copy.items[i] == nullptr) {
      FreeStringList(copy);
      return nullptr;
    }
  }
  target = copy;
  return &target;
}

int ReadStringList(StringList& list, DWORD storedArray) {
  list.items = nullptr;
  if (list.used == 0 || list.count == 0 || storedArray == 0) return 0;
  list.items = AllocTextArray(list.count);
  if (list.items == nullptr) {
    FreeStringList(list);
    ShowMemoryMessage(kMemoryMessageFailed);
    return 1;
  }
  for (WORD i = 0; i < list.count; ++i) {
    char text[kStringListTextMax + 1] = "";
    int status = ReadStreamString(text, sizeof text);
    if (status != 0) {
      FreeStringList(list);
      return status;
    }
    list.items[i] = CopyListText(text);
    if (list.items[i] == nullptr) {
      FreeStringList(list);
      ShowMemoryMessage(kMemoryMessageFailed);
      return 1;
    }
  }
  return 0;
}
