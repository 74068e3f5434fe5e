/*
 * Reads a colour map and a colour table from resources, checks their claimed counts against their
 * real sizes, and keeps the results in two slots of the frame window's data. InstallFramePalette
 * makes whatever is lacking before it stores anything, and ReleaseFramePalette empties both slots
 * and frees what they held. The table stays a raw little-endian byte block, read and written by
 * byte offset rather than through structure fields.
 */
#include "winmgr/views/viewpalette.h"

#include <cstddef>

#include "heap.h"
#include "kernel.h"
#include "resource/styles/proppanelslots.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/resource_ids.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/viewpalette_ids.h"

namespace {

constexpr WORD kLogPaletteVersion = 0x300;
constexpr DWORD kColourMapHeader = 4;
constexpr DWORD kColourMapEntryBytes = 6;
constexpr DWORD kColourTableHeader = 2;
constexpr DWORD kColourBytes = 4;

// The bytes of an RCDATA resource and their number; null when it cannot be found, loaded or locked.
const BYTE* LockData(HINSTANCE instance, LPCSTR name, DWORD* size) {
  // Resource memory belongs to the loaded module, so callers copy what they need and free nothing.
  HRSRC found = FindResource(instance, name, RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  *size = bytes ? SizeofResource(instance, found) : 0;
  return bytes;
}

void ShowResourceError(int code) {
  ShowMessage(IDS_INTERNAL_ERROR, kMessageOk | kMessageIconHand, code);
}

BYTE* Bytes(ColourTable* table) {
  return reinterpret_cast<BYTE*>(table);
}

const BYTE* Bytes(const ColourTable* table) {
  return reinterpret_cast<const BYTE*>(table);
}

}  // namespace

HPALETTE LoadColorPalette(HINSTANCE instance) {
  DWORD size = 0;
  const BYTE* data = LockData(instance, IDR_COLOUR_MAP, &size);
  if (!data || size < kColourMapHeader) return nullptr;
  const WORD count = ReadLE16(data + 2);
  // Dividing the room left, rather than multiplying the count, avoids overflow: 34 bytes hold (34
  // - 4) / 6 = 5 entries, so a count of 6 is refused. A count of 0 must stop here too, since the
  // size below subtracts 1 from it.
  if (count == 0 || count > (size - kColourMapHeader) / kColourMapEntryBytes) return nullptr;
  // LOGPALETTE already includes one entry, so only count - 1 more are added.
  const std::size_t bytes = sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * (std::size_t{count} - 1);
  auto* logical = static_cast<LOGPALETTE*>(MemAllocPtr(MemDefaultPool(), bytes, MEM_ZEROINIT));
  if (!logical) return nullptr;
  logical->palVersion = kLogPaletteVersion;
  logical->palNumEntries = count;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* record = data + kColourMapHeader + std::size_t{i} * kColourMapEntryBytes;
    logical->palPalEntry[i] = PALETTEENTRY{record[0], record[2], record[4], 0};
  }
  // CreatePalette copies the entries, so the block can go at once; a null palette is passed on to
  // the caller.
  HPALETTE palette = CreatePalette(logical);
  MemFreePtr(logical);
  return palette;
}

ColourTable* LoadColourTable(HDC /*dc*/, HPALETTE /*palette*/) {
  return LoadColourTableFrom(ProgramInstance);
}

ColourTable* LoadColourTableFrom(HINSTANCE instance) {
  DWORD size = 0;
  const BYTE* data = LockData(instance, MAKEINTRESOURCE(IDR_COLOUR_TABLE), &size);
  if (!data || size < kColourTableHeader) {
    ShowResourceError(kColourTableUnusable);
    return nullptr;
  }
  DWORD count = ReadLE16(data);
  if (count > (size - kColourTableHeader) / kColourBytes) count = (size - kColourTableHeader) / kColourBytes;
  // The cap also keeps the byte size within the WORD cast below: at most 2 + 4 x 272 = 1090.
  if (count > kColourTableCapacity) count = kColourTableCapacity;
  auto* table = static_cast<ColourTable*>(
      AllocZeroMemory(static_cast<WORD>(kColourTableHeader + kColourBytes * count)));
  if (!table) {
    ShowMemoryMessage(kMemoryMessageFailed);
    return nullptr;
  }
  // The reduced count is stored, not the claimed one, because GetColourTableColour checks its
  // index against this word alone.
  WriteLE16(Bytes(table), static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    const DWORD at = kColourTableHeader + kColourBytes * i;
    WriteLE32(Bytes(table) + at, ReadLE32(data + at));
  }
  return table;
}

void FreeColourTable(ColourTable* table) {
  FreeMemory(table);
}

WORD GetColourTableCount(const ColourTable* table) {
  return table ? ReadLE16(Bytes(table)) : 0;
}

COLORREF GetColourTableColour(const ColourTable* table, WORD index) {
  // A null table counts 0 colours, so this one test also keeps null from being read.
  if (index >= GetColourTableCount(table)) return kNoColour;
  return ReadLE32(Bytes(table) + kColourTableHeader + kColourBytes * std::size_t{index});
}

BOOL InstallFramePalette(HWND frame, HDC dc, HINSTANCE instance) {
  if (GetWindowLongPtr(frame, kFramePaletteOffset) != 0) return TRUE;
  HPALETTE palette = LoadColorPalette(instance);
  if (!palette) {
    ShowResourceError(kColourMapUnusable);
    return FALSE;
  }
  // The table is had before the palette goes anywhere, so that its failure leaves nothing to undo
  // but the palette itself.
  const bool tableKept = GetWindowLongPtr(frame, kFrameColourTableOffset) != 0;
  ColourTable* table = tableKept ? nullptr : LoadColourTableFrom(instance);
  if (!tableKept && !table) {
    DeleteObject(palette);
    return FALSE;
  }
  SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  SetWindowLongPtr(frame, kFramePaletteOffset, reinterpret_cast<LONG_PTR>(palette));
  if (table) SetWindowLongPtr(frame, kFrameColourTableOffset, reinterpret_cast<LONG_PTR>(table));
  return TRUE;
}

void ReleaseFramePalette(HWND frame) {
  // SetWindowLongPtr answers the old value, so each slot is read and cleared in one call, and a
  // second release finds 0 and frees nothing.
  auto* table = reinterpret_cast<ColourTable*>(SetWindowLongPtr(frame, kFrameColourTableOffset, 0));
  FreeColourTable(table);
  auto* palette = reinterpret_cast<HPALETTE>(SetWindowLongPtr(frame, kFramePaletteOffset, 0));
  if (palette) DeleteObject(palette);
}
