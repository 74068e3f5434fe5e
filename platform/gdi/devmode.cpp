// The Windows 3.1 DEVMODE as documents and drivers keep it: 68 bytes, little-endian, field by field.
#include <cstring>

#include "gdi.h"

namespace {

// Offsets of the fields after the device name.
constexpr size_t kSpecVersion = 32;
// Four 16-bit fields lie between the version offset and this one: 32 + 4 * 2 = 40.
constexpr size_t kFields = 40;
constexpr size_t kFirstShort = 44;

// Maps a position in the stored record to its member. The order is that of the stored bytes,
// length before width, and must not be rearranged; i must be below kShortCount.
SHORT* ShortFields(DEVMODE* m, int i) {
  SHORT* fields[] = {&m->dmOrientation, &m->dmPaperSize, &m->dmPaperLength,   &m->dmPaperWidth,
                     &m->dmScale,       &m->dmCopies,    &m->dmDefaultSource, &m->dmPrintQuality,
                     &m->dmColor,       &m->dmDuplex,    &m->dmYResolution,   &m->dmTTOption};
  return fields[i];
}
constexpr int kShortCount = 12;

}  // namespace

// Fills *mode only when the whole record is acceptable. The driver's own data counts towards the
// block: 68 bytes plus 100 extra need a size of at least 168.
BOOL ReadStoredDevMode(const BYTE* bytes, DWORD size, DEVMODE* mode) {
  if (!bytes || !mode || size < DEVMODE_STORED_SIZE) return FALSE;
  DEVMODE m{};
  std::memcpy(m.dmDeviceName, bytes, CCHDEVICENAME);
  // The stored name may use all its bytes, so the last one is forced to a terminator.
  m.dmDeviceName[CCHDEVICENAME - 1] = '\0';
  m.dmSpecVersion = ReadLE16(bytes + kSpecVersion);
  m.dmDriverVersion = ReadLE16(bytes + kSpecVersion + 2);
  m.dmSize = ReadLE16(bytes + kSpecVersion + 4);
  m.dmDriverExtra = ReadLE16(bytes + kSpecVersion + 6);
  m.dmFields = ReadLE32(bytes + kFields);
  for (int i = 0; i < kShortCount; ++i)
    *ShortFields(&m, i) = static_cast<SHORT>(ReadLE16(bytes + kFirstShort + 2 * static_cast<size_t>(i)));
  // A record that claims more than its block holds is not one.
  if (m.dmSize < DEVMODE_STORED_SIZE || DWORD{m.dmSize} + m.dmDriverExtra > size) return FALSE;
  *mode = m;
  return TRUE;
}

// The buffer must hold DEVMODE_STORED_SIZE bytes, which is not checked. Driver data after the
// record is not written.
void WriteStoredDevMode(const DEVMODE& mode, BYTE* bytes) {
  if (!bytes) return;
  // ShortFields hands out writable pointers, so it works on a copy.
  DEVMODE m = mode;
  std::memcpy(bytes, m.dmDeviceName, CCHDEVICENAME);
  WriteLE16(bytes + kSpecVersion, m.dmSpecVersion);
  WriteLE16(bytes + kSpecVersion + 2, m.dmDriverVersion);
  WriteLE16(bytes + kSpecVersion + 4, m.dmSize);
  WriteLE16(bytes + kSpecVersion + 6, m.dmDriverExtra);
  WriteLE32(bytes + kFields, m.dmFields);
  for (int i = 0; i < kShortCount; ++i)
    WriteLE16(bytes + kFirstShort + 2 * static_cast<size_t>(i), static_cast<WORD>(*ShortFields(&m, i)));
}
