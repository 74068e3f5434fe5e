/*
 * Translates worksheet text one byte at a time through tables kept as resources, and spells column
 * numbers as letters. LoadSheetrixTable refuses a resource that is too short, because the lookups
 * index a table with whatever byte the text holds. The text functions that take no table fetch it
 * from the current worksheet state and pass it to the ones that do.
 */
#include "datamgr/transfer/sheetrixcharsets.h"

#include <cstddef>

#include "datamgr/transfer/sheetrixcharsets_ids.h"
#include "datamgr/transfer/sheetrixfiles.h"
#include "kernel/resource.h"

const BYTE* LoadSheetrixTable(WORD resourceId) {
  HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(resourceId), RT_RCDATA);
  if (!found) return nullptr;
  const DWORD wanted = resourceId == IDR_SHEETRIX_GROUP_TABLES ? kGroupResourceSize : kCharTableSize;
  if (SizeofResource(nullptr, found) < wanted) return nullptr;
  return static_cast<const BYTE*>(LockResource(LoadResource(nullptr, found)));
}

namespace {

// A null table acts like one full of zeros. A 0 must not reach the target, where it would end the
// string early.
BYTE Translated(const BYTE* table, BYTE b) {
  const BYTE to = table ? table[b] : 0;
  return to ? to : kNoCharacter;
}

// The byte of group `group`'s table at position b; kNoCharacter when the group has none.
BYTE GroupByte(const BYTE* resource, WORD group, BYTE b) {
  if (!resource || group >= kGroupCount) return kNoCharacter;
  const auto offset = static_cast<SHORT>(ReadLE16(resource + std::size_t{group} * 2));
  // The sum is checked, not the offset alone: offset 700 serves b = 67 (767) and is refused for b
  // = 68 (768).
  if (offset < 0 || offset + b >= kGroupTablesSize) return kNoCharacter;
  const BYTE to = resource[kGroupOffsetsSize + offset + b];
  return to ? to : kNoCharacter;
}

}  // namespace

void TranslateBytesThroughTable(const BYTE* table, LPCSTR source, LPSTR target) {
  std::size_t i = 0;
  for (; source[i] != '\0'; ++i)
    target[i] = static_cast<char>(Translated(table, static_cast<BYTE>(source[i])));
  target[i] = '\0';
}

void TranslateThroughTable(LPCSTR source, LPSTR target) {
  const SheetrixFileState* s = GetCurrentSheetrixState();
  TranslateBytesThroughTable(s ? s->table : nullptr, source, target);
}

void TranslateGroupBytes(const BYTE* resource, WORD groupNumber, LPCSTR source, LPSTR target) {
  std::size_t i = 0;
  for (; source[i] != '\0'; ++i) {
    const auto b = static_cast<BYTE>(source[i]);
    BYTE to = b;
    // A control byte is both group number and position: byte 5 reads position 5 of group 5.
    if (b < 32)
      to = GroupByte(resource, b, b);
    else if (b >= 128)
      to = GroupByte(resource, groupNumber, b);
    target[i] = static_cast<char>(to);
  }
  target[i] = '\0';
}

void TranslateGroupText(LPCSTR source, LPSTR target) {
  const SheetrixFileState* s = GetCurrentSheetrixState();
  TranslateGroupBytes(s ? s->groupOffsets : nullptr, s ? s->groupNumber : kGroupCount, source, target);
}

LPSTR MakeColumnLetters(LPSTR buffer, WORD number) {
  // Letters as digits 1 to 26 (bijective base 26), so that 676 and up go on as ZA, ZB, ... AAA.
  char letters[8];
  int length = 0;
  // A DWORD, since 65535 + 1 would wrap to 0 in a WORD. For 676, k runs 677, 26, 0 and yields A,
  // then Z, reversed below to ZA.
  DWORD k = DWORD{number} + 1;
  while (k != 0) {
    --k;
    letters[length++] = static_cast<char>('A' + k % 26);
    k /= 26;
  }
  for (int i = 0; i < length; ++i) buffer[i] = letters[length - 1 - i];
  buffer[length] = '\0';
  return buffer;
}
