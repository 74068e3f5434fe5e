/*
 * Writes a field descriptor into the fixed byte layout that fieldentry describes, with type and
 * number taken from the caller because they may differ from the descriptor's own.
 */
#include "datamgr/fields/driverfieldentry.h"

#include <cstring>

void StoreDriverFieldEntry(const FieldDescriptor& f, WORD type, WORD number, BYTE* entry) {
  using namespace fieldentry;
  SetEntryWordAt(entry, kType, type);
  SetEntryWordAt(entry, kLength, f.length);
  SetEntryWordAt(entry, kDecimals, f.decimals);
  std::memcpy(entry + kName, f.name, kFieldNameRoom);
  SetEntryWordAt(entry, kNumber, number);
  SetEntryWordAt(entry, kValueOffset, f.valueOffset);
  SetEntryWordAt(entry, kFileOffset, f.fileOffset);
  SetEntryWordAt(entry, kDoubleWord, static_cast<WORD>(f.isDouble));
  SetEntryWordAt(entry, kReserved, static_cast<WORD>(f.driverReserved));
  // The high word follows the low one, so 0x00012345 is stored as 45 23 01 00.
  SetEntryWordAt(entry, kReserved + 2, static_cast<WORD>(f.driverReserved >> 16));
}
