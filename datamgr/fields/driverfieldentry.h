// The 51-byte field entry a driver's CreateTable and AlterTable receive and its FieldList answers:
// the leading members of a field descriptor, written field by field in little-endian order.
#pragma once

#include "datamgr/documents/documentdata.h"
#include "wintypes.h"

inline constexpr WORD kDriverFieldEntrySize = 51;
namespace fieldentry {
inline constexpr int kType = 0;
inline constexpr int kLength = 2;
inline constexpr int kDecimals = 4;
inline constexpr int kName = 6;  // 33 bytes, NUL-terminated
// The driver's field number; in a create list the key mark, in a change list the old field's number.
inline constexpr int kNumber = 39;
inline constexpr int kValueOffset = 41;
inline constexpr int kFileOffset = 43;
inline constexpr int kDoubleWord = 45;
inline constexpr int kReserved = 47;  // 4 bytes
}  // namespace fieldentry

// Writes the descriptor's leading members into the entry, with the type and number given.
void StoreDriverFieldEntry(const FieldDescriptor& field, WORD type, WORD number, BYTE* entry);

inline WORD EntryWordAt(const BYTE* entry, int offset) {
  return static_cast<WORD>(entry[offset] | (entry[offset + 1] << 8));
}
inline void SetEntryWordAt(BYTE* entry, int offset, WORD value) {
  entry[offset] = static_cast<BYTE>(value);
  entry[offset + 1] = static_cast<BYTE>(value >> 8);
}
inline char* EntryNameAt(BYTE* entry) {
  return reinterpret_cast<char*>(entry + fieldentry::kName);
}
