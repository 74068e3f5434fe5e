// The companion index file: layout, creation, older settings carried over, the index directory.
#include "datamgr/builtin/companion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "datamgr/builtin/indextree.h"
#include "datamgr/builtin/opentable.h"
#include "datamgr/builtin/tablelock.h"
#include "datamgr/builtin/writerecord.h"
#include "datamgr/enginestatus.h"
#include "expr/velqexpr.h"
#include "kernel/codepage.h"
#include "kernel/file.h"
#include "kernel/profile.h"
#include "utils/dosfile.h"
#include "utils/memory.h"

namespace {

// These zero bytes fill the gap between the header and the slot table. CreateCompanionFile writes
// the body straight after them, so a change here moves each later area away from the offsets
// stored in the header.
constexpr UINT kReservedAfterHeader = 61;
// An old field entry is 47 bytes, against the 51 that FillCompanionFieldTable lays out, so the two
// kinds of table need separate strides when they are walked side by side.
constexpr UINT kOldFieldEntrySize = 47;
// The slots read at once: the whole slot table of most companions in one read.
constexpr UINT kSlotBatch = 128;
// How far behind the header's areas a sound file's pages may start, in blocks.
constexpr DWORD kFirstBlockSlack = 16;

OpenTableRecord* Table() {
  return GetCurrentTable();
}

// A slot counts as free when its identity is 0, or when it names a single field the table does not
// have. Loading and allocation share this test, so a slot that loading skips can be handed out
// again.
BOOL SlotIsFree(const BYTE* slot, WORD fieldCount) {
  if (ReadLE32(slot) == 0) return TRUE;
  WORD kind = ReadLE16(slot + 10);
  // The word at 10 holds the option bits in its low two bits and the key list length above them. A
  // value below 4 therefore means no list, and the word at 8 is then a field number instead of an
  // offset.
  return kind < 4 && ReadLE16(slot + 8) >= fieldCount;
}

// Reads exactly count bytes at an offset of an open file, in one positional read.
BOOL ReadAt(HFILE file, DWORD offset, void* buffer, UINT count) {
  return ReadAtWithWait(file, offset, buffer, count) == kEngineOk;
}

// Writes count bytes at an offset, in one positional write: a save writes the record count here.
BOOL WriteAt(HFILE file, DWORD offset, const void* buffer, UINT count) {
  return DosWriteAt(file, offset, buffer, static_cast<LONG>(count)) == static_cast<LONG>(count);
}

// Removes the .INF file and its numbered companions .I00 to .IFF; i = 26, for example, gives .I1A.
// Results are ignored because most of the 256 names need not exist.
void DeleteOldIndexFiles(LPCSTR infName) {
  DosDelete(infName);
  static const char kHex[] = "0123456789ABCDEF";
  char name[kTablePathSize + 8];
  for (int i = 0; i < 256; ++i) {
    char extension[5] = {'.', 'I', kHex[i >> 4], kHex[i & 15], 0};
    ReplaceFileExtension(name, infName, extension);
    DosDelete(name);
  }
}

}  // namespace

// The two rules meet at 50 fields: 49 fields give 99 slots, 50 give 100. A small table still gets
// at least 50 slots beyond its field count.
WORD CompanionSlotCount(WORD fieldCount) {
  return fieldCount < 50 ? static_cast<WORD>(fieldCount + 50) : static_cast<WORD>(2 * fieldCount);
}

// Lays the areas end to end. Ten fields give 60 slots, a field table at 16 * 72 = 1152 and a text
// area at 1152 + 900 = 2052. The added 12 stands for the 192 bytes in front of the slots.
CompanionAreas CompanionAreasFor(WORD fieldCount) {
  CompanionAreas a;
  a.slots = CompanionSlotCount(fieldCount);
  a.fieldTable = static_cast<WORD>(16 * (a.slots + 12));
  a.textArea = static_cast<WORD>(a.fieldTable + 90 * fieldCount);
  a.keyArea = static_cast<WORD>(a.textArea + kTextAreaCapacity);
  // Rounds the end of the key area up to a whole block, so the first index page shares no block
  // with the areas. With 512-byte blocks, an end at 9216 gives block 18 and an end at 9217 gives
  // block 19.
  a.firstPageBlock = static_cast<WORD>((a.keyArea + kKeyAreaCapacity - 1) / kCompanionBlockSize + 1);
  return a;
}

// Builds the slot table and field table as one image. Behind the zeroed slots come three parallel
// runs for n fields: entries at 0, per-field settings at 51n and dBASE names at 79n, ending at
// 90n. The out buffer must hold all of it, and perField must hold n entries.
void FillCompanionFieldTable(BYTE* out, WORD slots, const BYTE* perField) {
  OpenTableRecord* t = Table();
  WORD n = t->fieldCount;
  std::memset(out, 0, static_cast<std::size_t>(slots) * kIndexSlotSize);
  BYTE* entries = out + static_cast<std::size_t>(slots) * kIndexSlotSize;
  BYTE* names = entries + std::size_t{79} * n;
  std::memcpy(entries, t->fieldEntries, static_cast<std::size_t>(n) * kFieldEntrySize);
  std::memcpy(entries + std::size_t{51} * n, perField, static_cast<std::size_t>(n) * kPerFieldEntrySize);
  for (WORD i = 0; i < n; ++i) {
    std::memcpy(names + static_cast<std::size_t>(i) * kDbfNameSize,
                t->dbfNames + static_cast<std::size_t>(i) * kDbfNameSize, kDbfNameSize);
    // Forces a terminator into the last byte, so a name that fills its whole field still ends
    // inside its entry.
    names[i * kDbfNameSize + kDbfNameSize - 1] = 0;
  }
}

namespace {

// Counts the live LanguageHeld objects, so that nested holds share one kept code until the
// outermost one ends.
int g_languageHolds = 0;
bool g_languageKept = false;
char g_keptLanguage[3] = {};

}  // namespace

// Taking a hold reads nothing yet. The first LanguageCode call under the hold fetches the setting,
// and later calls reuse it.
LanguageHeld::LanguageHeld() {
  ++g_languageHolds;
}

LanguageHeld::~LanguageHeld() {
  // The kept code is dropped with the last hold, so a language changed afterwards is seen by the
  // next reader.
  if (--g_languageHolds == 0) g_languageKept = false;
}

// Fills exactly three bytes and adds no terminator, so the result must be handled as a fixed-size
// field. A shorter setting is padded with zeros, and a missing one gives "enu".
void LanguageCode(char* code) {
  if (g_languageHolds > 0 && g_languageKept) {
    std::memcpy(code, g_keptLanguage, 3);
    return;
  }
  char language[16] = {};
  GetProfileString("intl", "sLanguage", "enu", language, sizeof language);
  std::memset(code, 0, 3);
  for (int i = 0; i < 3 && language[i] != 0; ++i) code[i] = language[i];
  if (g_languageHolds > 0) {
    std::memcpy(g_keptLanguage, code, 3);
    g_languageKept = true;
  }
}

// A stamp is four little-endian words running from year down to seconds and hundredths.
// CompareStamps depends on that order.
void MakeStampNow(BYTE* stamp) {
  DosDateTime now;
  GetDosDateTime(&now);
  WriteLE16(stamp + 0, now.year);
  WriteLE16(stamp + 2, now.monthDay);
  WriteLE16(stamp + 4, now.hourMinute);
  WriteLE16(stamp + 6, now.secondHundredths);
}

// Unpacks a DOS time, date in the high word, into the layout of MakeStampNow. The time word 0x6A4F
// is 13:18:30 and gives 0x0D12 and 0x1E00. DOS stores seconds in steps of two, so the hundredths
// stay 0.
void MakeStampFromDosTime(DWORD dateTime, BYTE* stamp) {
  WORD date = static_cast<WORD>(dateTime >> 16);
  WORD time = static_cast<WORD>(dateTime);
  WriteLE16(stamp + 0, static_cast<WORD>(1980 + (date >> 9)));
  WriteLE16(stamp + 2, static_cast<WORD>((((date >> 5) & 15) << 8) | (date & 31)));
  WriteLE16(stamp + 4, static_cast<WORD>(((time >> 11) << 8) | ((time >> 5) & 63)));
  WriteLE16(stamp + 6, static_cast<WORD>(((time & 31) * 2) << 8));
}

// Compares word by word with the most significant first, so the first difference decides.
// Comparing the raw bytes would go wrong, because each word is stored low byte first.
int CompareStamps(const BYTE* a, const BYTE* b) {
  for (int i = 0; i < 4; ++i) {
    WORD x = ReadLE16(a + std::ptrdiff_t{2} * i);
    WORD y = ReadLE16(b + std::ptrdiff_t{2} * i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

namespace {

// The start of the companion an open holds: whose it is, through which handle it was read, and how
// many of its bytes it holds (none when nothing is kept).
struct HeldStart {
  const OpenTableRecord* table = nullptr;
  // The handle is kept along with the table, so bytes read through an earlier handle are not
  // served once the companion has been reopened under another one.
  HFILE handle = HFILE_ERROR;
  UINT length = 0;
  BYTE bytes[kCompanionStartSize] = {};
} g_heldStart;

// The held start of the current table's open companion, null when there is none.
const BYTE* HeldStartOf(const OpenTableRecord* t) {
  const HeldStart& h = g_heldStart;
  return h.length > 0 && t != nullptr && h.table == t && h.handle == t->companionHandle ? h.bytes : nullptr;
}

}  // namespace

// Names the table whose start may be kept and drops whatever was held. KeepCompanionStart ignores
// other tables, so this call has to come first.
void HoldCompanionStart(const OpenTableRecord* table) {
  g_heldStart.table = table;
  g_heldStart.length = 0;
}

BOOL HoldsCompanionStart(const OpenTableRecord* table) {
  return table != nullptr && g_heldStart.table == table ? TRUE : FALSE;
}

// Copies the start just read, so that ReadCompanion can answer small reads without the file. It
// does nothing for a table that was not announced or for less than a full header. The length must
// not exceed kCompanionStartSize.
void KeepCompanionStart(const OpenTableRecord* table, const BYTE* start, UINT length) {
  HeldStart& h = g_heldStart;
  if (table == nullptr || h.table != table || length < kCxHeaderSize) return;
  // The index pages that follow the areas are written by the index code directly: they are not held.
  const DWORD pages = DWORD{ReadLE16(start + kCxFirstPageBlock)} * ReadLE16(start + kCxBlockSize);
  h.handle = table->companionHandle;
  // The copy stops at the first index page but keeps at least the header. With first block 20,
  // 512-byte blocks and 16384 bytes read, 10240 bytes are held.
  h.length = static_cast<UINT>(std::max<DWORD>(kCxHeaderSize, std::min<DWORD>(length, pages)));
  std::memcpy(h.bytes, start, h.length);
}

void ReleaseCompanionStart() {
  g_heldStart = HeldStart{};
}

// Fails unless the whole range can be delivered. A range that runs past the held bytes is read
// entirely from the file, so one result never mixes both sources.
SHORT ReadCompanion(DWORD offset, void* buffer, UINT count) {
  OpenTableRecord* t = Table();
  if (t == nullptr || t->companionHandle < 0) return kCompanionReadFailed;
  if (const BYTE* held = HeldStartOf(t); held != nullptr && offset + DWORD{count} <= g_heldStart.length) {
    std::memcpy(buffer, held + offset, count);
    return kEngineOk;
  }
  return ReadAt(t->companionHandle, offset, buffer, count) ? kEngineOk : kCompanionReadFailed;
}

// Refuses a read-only companion with the same status as a failed write. Writers that may meet one
// and should still succeed test companionReadOnly first, as ResetIndexArea does.
SHORT WriteCompanion(DWORD offset, const void* buffer, UINT count) {
  OpenTableRecord* t = Table();
  if (t == nullptr || t->companionHandle < 0 || t->companionReadOnly) return kEngineWriteFailed;
  // A write may move the areas the held start covers (a field table rewritten, the index area
  // reset): the file tells from then on.
  if (HeldStartOf(t) != nullptr) g_heldStart.length = 0;
  return WriteAt(t->companionHandle, offset, buffer, count) ? kEngineOk : kEngineWriteFailed;
}

// Stores a plain copy, so the expression block that the copy points to now belongs to the table's
// array. Returns the position, or -1 when memory runs out.
int AddIndexDescriptor(OpenTableRecord* table, const IndexDescriptor& index) {
  // Reuse a free descriptor before growing the array.
  for (WORD i = 0; i < table->indexCount; ++i) {
    if (table->indexEntries[i].state == kIndexFree) {
      table->indexEntries[i] = index;
      return i;
    }
  }
  void* block = table->indexEntries;
  // Growing may move the array, so pointers to descriptors taken before this call must be fetched
  // again. LoadIndexDirectory looks its entry up by the returned position for this reason.
  if (ResizeGlobalBlock(&block, (table->indexCount + 1) * sizeof(IndexDescriptor)) != 0) return -1;
  table->indexEntries = static_cast<IndexDescriptor*>(block);
  table->indexEntries[table->indexCount] = index;
  return table->indexCount++;
}

void FreeIndexDescriptors(OpenTableRecord* table) {
  // The engine's current index must not outlive the descriptors it points into.
  IndexDescriptor* current = GetCurrentIndex();
  if (current != nullptr && current >= table->indexEntries &&
      current < table->indexEntries + table->indexCount)
    SetCurrentIndex(nullptr);
  // Each descriptor owns its key list, so the lists have to go before the array that points to
  // them.
  for (WORD i = 0; i < table->indexCount; ++i) FreeGlobalBlock(table->indexEntries[i].expression);
  FreeGlobalBlock(table->indexEntries);
  table->indexEntries = nullptr;
  table->indexCount = 0;
}

// Looks first for a version 1 file under the companion's own name, then for a .INF file. Finding
// neither is a success with found left FALSE. A file that is found but may not be converted gives
// kOldCompanionNeedsConvert.
SHORT ReadOldIndexSettings(BYTE* perField, BOOL* textIsAnsi, BOOL* passwords, BYTE* readOnlyPassword,
                           BYTE* fullPassword, BOOL* found) {
  OpenTableRecord* t = Table();
  WORD n = t->fieldCount;
  *textIsAnsi = FALSE;
  *passwords = FALSE;
  *found = FALSE;
  std::memset(readOnlyPassword, 0, kPasswordSize);
  std::memset(fullPassword, 0, kPasswordSize);
  // 0xFF marks a field without carried settings. Fields that are new, changed or beyond the old
  // table keep this filling.
  std::memset(perField, 0xFF, static_cast<std::size_t>(n) * kPerFieldEntrySize);

  char name[kTablePathSize + 8];
  ReplaceFileExtension(name, t->path, t->companionExtension);
  DWORD entriesAt = 0;
  WORD count = 0;
  BOOL fromInf = FALSE;
  HFILE file = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (file != HFILE_ERROR) {
    BYTE head[97];
    // The old header is accepted only with version 1 and 1 to 256 fields. The count word sits at
    // 95, which is why 97 bytes are read. Anything else falls through to the .INF file.
    if (_lread(file, head, sizeof head) == sizeof head && ReadLE16(head) == 1 && ReadLE16(head + 95) >= 1 &&
        ReadLE16(head + 95) <= 256) {
      count = ReadLE16(head + 95);
      entriesAt = ReadLE16(head + 18);
      std::memcpy(readOnlyPassword, head + 42, kPasswordSize);
      std::memcpy(fullPassword, head + 59, kPasswordSize);
      *textIsAnsi = (head[38] & 1) != 0;
    } else {
      _lclose(file);
      file = HFILE_ERROR;
    }
  }
  char infName[kTablePathSize + 8];
  ReplaceFileExtension(infName, t->path, ".INF");
  if (file == HFILE_ERROR) {
    file = _lopen(infName, OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) return kEngineOk;
    BYTE word[2];
    // In a .INF file the word at 6 gives the offset of the field count. If it cannot be read or is
    // 0, the count stays 0 and the file is turned away below.
    WORD countAt = 0;
    if (ReadAt(file, 6, word, 2)) countAt = ReadLE16(word);
    if (countAt != 0 && ReadAt(file, countAt, word, 2)) count = ReadLE16(word);
    if (count < 1 || count > 256) {
      _lclose(file);
      return kEngineOk;  // not a settings file we understand: nothing to carry over
    }
    entriesAt = countAt + 2u;
    *textIsAnsi = TRUE;
    fromInf = TRUE;
  }
  // Converting needs the caller's consent through openOption8. The check stands before the old
  // entries are read and before any old file is deleted, so a refusal leaves the files as they
  // were.
  if (!t->openOption8) {
    _lclose(file);
    return kOldCompanionNeedsConvert;
  }

  // The settings follow all the old entries, not just the carried ones. With 10 old fields and 8
  // in the table, they start 470 bytes in and 8 are read.
  UINT oldSize = count * kOldFieldEntrySize;
  WORD carried = count < n ? count : n;
  auto* old = static_cast<BYTE*>(AllocGlobalBlock(oldSize + carried * kPerFieldEntrySize));
  if (old == nullptr) {
    _lclose(file);
    return kOutOfMemory;
  }
  BYTE* oldPerField = old + oldSize;
  BOOL read = ReadAt(file, entriesAt, old, oldSize + carried * kPerFieldEntrySize);
  _lclose(file);
  if (read) {
    for (WORD i = 0; i < carried; ++i) {
      // Settings are carried by position, and only where the first six bytes of both entries
      // agree. A field that was moved or redefined does not inherit those of another.
      if (std::memcmp(old + static_cast<std::size_t>(i) * kOldFieldEntrySize,
                      t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize, 6) == 0)
        std::memcpy(perField + static_cast<std::size_t>(i) * kPerFieldEntrySize,
                    oldPerField + static_cast<std::size_t>(i) * kPerFieldEntrySize, kPerFieldEntrySize);
    }
    *passwords = readOnlyPassword[0] != 0 || fullPassword[0] != 0;
    *found = TRUE;
  }
  FreeGlobalBlock(old);
  // The old set is deleted only once its settings are in memory. After a failed read it stays, so
  // that a later open can try again.
  if (fromInf && read) DeleteOldIndexFiles(infName);
  return kEngineOk;
}

// Versions 3 to 256 must also carry the signature at 4; versions 1 and 2 are accepted by number
// alone. A file that cannot be opened or is shorter than 8 bytes is not taken as the engine's own.
BOOL IsOwnCompanionFile(LPCSTR name) {
  HFILE file = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return FALSE;
  BYTE head[8];
  BOOL own = _lread(file, head, sizeof head) == sizeof head &&
             ((ReadLE16(head) >= 3 && ReadLE16(head) <= 256 && std::memcmp(head + 4, "VELQ", 4) == 0) ||
              ReadLE16(head) == 1 || ReadLE16(head) == 2);
  _lclose(file);
  return own;
}

// Builds the whole image in memory, writes it, then reopens the file for the table. On success the
// table record owns the handle; on failure its companionHandle is not touched.
SHORT CreateCompanionFile(LPCSTR fileName) {
  OpenTableRecord* t = Table();
  if (!t->companionMayBeCreated) return kCompanionUnavailable;
  WORD n = t->fieldCount;
  auto* perField = static_cast<BYTE*>(AllocGlobalBlock(n * kPerFieldEntrySize + 1));
  if (perField == nullptr) return kOutOfMemory;
  BOOL ansi = FALSE;
  BOOL passwords = FALSE;
  BOOL found = FALSE;
  BYTE readOnly[kPasswordSize];
  BYTE full[kPasswordSize];
  // This must come before _lcreat, which empties an existing file of that name and the old
  // settings with it.
  SHORT status = ReadOldIndexSettings(perField, &ansi, &passwords, readOnly, full, &found);
  if (status != kEngineOk) {
    FreeGlobalBlock(perField);
    return status;
  }

  CompanionAreas areas = CompanionAreasFor(n);
  WORD slots = areas.slots;
  WORD firstBlock = areas.firstPageBlock;

  // Header fields not set below stay 0. The index counter is one of them, so the first identity
  // handed out is 1 and cannot be confused with the 0 of a free slot.
  BYTE header[kCxHeaderSize + kReservedAfterHeader] = {};
  WriteLE16(header + kCxVersion, kCompanionVersion);
  std::memcpy(header + kCxSignature, "VELQ", 4);  // NOLINT(bugprone-not-null-terminated-result): 4 bytes
  WriteLE16(header + kCxFirstPageBlock, firstBlock);
  // The counter starts at the first page block, which means that no page exists yet. The free
  // heads below get 0xFFFFFFFF for an empty chain.
  WriteLE32(header + kCxBlockCounter, firstBlock);
  WriteLE32(header + kCxFreeOneBlock, 0xFFFFFFFF);
  WriteLE32(header + kCxFreeFourBlock, 0xFFFFFFFF);
  WriteLE16(header + kCxFieldTable, areas.fieldTable);
  if (ansi) WriteLE32(header + kCxOptions, 1);
  if (passwords) {
    std::memcpy(header + kCxReadOnlyPassword, readOnly, kPasswordSize);
    std::memcpy(header + kCxFullPassword, full, kPasswordSize);
  }
  LanguageCode(reinterpret_cast<char*>(header + kCxLanguage));
  MakeStampNow(header + kCxLastWrite);
  MakeStampNow(header + kCxIndexSet);
  WriteLE16(header + kCxFieldCount, n);
  WriteLE16(header + kCxSlotCount, slots);
  WriteLE16(header + kCxTextArea, areas.textArea);
  WriteLE16(header + kCxTextCapacity, kTextAreaCapacity);
  WriteLE16(header + kCxKeyArea, areas.keyArea);
  WriteLE16(header + kCxKeyCapacity, kKeyAreaCapacity);
  WriteLE16(header + kCxBlockSize, kCompanionBlockSize);
  WriteLE16(header + kCxLeafSize, kCompanionLeafSize);
  WriteLE32(header + kCxDeletedCount, 0xFFFFFFFF);
  DWORD records = 0;
  // If the count cannot be read, 0 is stored. CheckRecordCountStamp then finds the counter too low
  // as soon as the table has records, and corrects it.
  if (ReadRecordCount(t, &records) != kEngineOk) records = 0;
  WriteLE32(header + kCxRecordCounter, records);

  UINT tableSize = slots * kIndexSlotSize + 90u * n;
  auto* body = static_cast<BYTE*>(AllocGlobalBlock(tableSize + 1));
  if (body == nullptr) {
    FreeGlobalBlock(perField);
    return kOutOfMemory;
  }
  // Names are converted in place in the open table's own entries. This must happen before
  // FillCompanionFieldTable copies them, or the file would keep the DOS characters.
  if (!ansi) {
    for (WORD i = 0; i < n; ++i) {
      char* name = FieldEntryName(t->fieldEntries + static_cast<std::size_t>(i) * kFieldEntrySize);
      OemToAnsi(name, name);
    }
  }
  FillCompanionFieldTable(body, slots, perField);
  FreeGlobalBlock(perField);

  HFILE file = _lcreat(fileName, 0);
  // A companion that cannot be made at all leaves the table without one; one made but not written
  // (a full disk) is a failure to report.
  status = file == HFILE_ERROR ? kCompanionUnavailable : kEngineOk;
  if (status == kEngineOk &&
      (_lwrite(file, header, sizeof header) != sizeof header || _lwrite(file, body, tableSize) != tableSize))
    status = kEngineWriteFailed;
  FreeGlobalBlock(body);
  if (file != HFILE_ERROR) _lclose(file);
  if (status == kEngineOk) {
    // _lcreat takes no sharing mode, so the file was closed and is opened again here with one that
    // lets others read and write.
    file = _lopen(fileName, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) status = kCompanionUnavailable;
  }
  if (status != kEngineOk) {
    // Removes a partly written companion, so that the next open does not take it for a complete
    // one.
    DosDelete(fileName);
    return status;
  }
  t->companionHandle = file;
  if (ansi) t->textIsAnsi = 1;
  return kEngineOk;
}

// Checks a list read from disk before anything follows its offsets. The stored size must equal the
// slot's length, and each entry's code must lie behind the entry table, inside the list, and pass
// ExprCheckCode.
BOOL StoredKeyListSound(const BYTE* list, WORD length) {
  constexpr UINT kListHeader = offsetof(ExprList, entries);
  constexpr UINT kEntry = sizeof(ExprListEntry);
  // The list must hold its header and one entry before the count and size words are read from it.
  if (length < kListHeader + kEntry) return FALSE;
  WORD count = ReadLE16(list + offsetof(ExprList, count));
  UINT table = kListHeader + count * kEntry;
  if (ReadLE16(list + offsetof(ExprList, size)) != length || count == 0 || table > length) return FALSE;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* entry = list + kListHeader + static_cast<std::size_t>(i) * kEntry;
    UINT at = ReadLE16(entry + offsetof(ExprListEntry, codeOffset));
    UINT size = ReadLE16(entry + offsetof(ExprListEntry, codeLength));
    if (at < table || size == 0 || at + size > length || ExprCheckCode(list + at, size) != 0) return FALSE;
  }
  return TRUE;
}

// Merges the stored slots into the table's descriptors. A slot that matches a known index
// refreshes it; any other gets a new descriptor. Descriptors without a slot stay as they are, and
// a failure midway keeps those already merged.
SHORT LoadIndexDirectory() {
  OpenTableRecord* t = Table();
  WORD slots = t->companionSlotCount;
  BYTE batch[kSlotBatch * kIndexSlotSize];
  // The count is a stored word: a 16-bit step past 65520 would start again at 0.
  for (UINT first = 0; first < slots; first += kSlotBatch) {
    WORD inBatch = static_cast<WORD>(slots - first < kSlotBatch ? slots - first : kSlotBatch);
    if (ReadCompanion(kCxSlotTable + first * kIndexSlotSize, batch, inBatch * kIndexSlotSize) != kEngineOk)
      return kCompanionReadFailed;
    for (WORD k = 0; k < inBatch; ++k) {
      const BYTE* slot = batch + static_cast<std::size_t>(k) * kIndexSlotSize;
      if (SlotIsFree(slot, t->fieldCount)) continue;
      WORD kind = ReadLE16(slot + 10);
      BOOL expression = kind >= 4;
      BYTE* list = nullptr;
      WORD listLength = 0;
      if (expression) {
        // Undoes the packing of WriteIndexSlot: a list of 20 bytes with option 1 is stored as 81,
        // and 81 / 4 gives 20 while 81 & 3 gives 1.
        listLength = static_cast<WORD>(kind / 4);
        list = static_cast<BYTE*>(AllocGlobalBlock(listLength + 1));
        if (list == nullptr) return kOutOfMemory;
        if (ReadCompanion(ReadLE16(slot + 8), list, listLength) != kEngineOk) {
          FreeGlobalBlock(list);
          return kCompanionReadFailed;
        }
        // A damaged key list is never evaluated: its index is left out, as if it were not there. So
        // is one whose keys no tree of this engine can hold.
        const WORD keyLength =
            StoredKeyListSound(list, listLength) ? EXPRSIZES(reinterpret_cast<const ExprList*>(list)) : 0;
        if (keyLength == 0 || keyLength > kMaxKeyLength) {
          FreeGlobalBlock(list);
          continue;
        }
      }
      IndexDescriptor* match = nullptr;
      for (WORD i = 0; i < t->indexCount && match == nullptr; ++i) {
        IndexDescriptor& d = t->indexEntries[i];
        // Only usable and stale descriptors can be matched. A stale one is thereby revived with
        // the slot and root page found on disk.
        if (d.state != kIndexUsable && d.state != kIndexStale) continue;
        if (expression
                ? d.keyKind == kExpressionKey && d.expression != nullptr &&
                      d.expressionLength == listLength && std::memcmp(d.expression, list, listLength) == 0
                : d.fieldIndex == static_cast<SHORT>(ReadLE16(slot + 8)) && d.keyKind != kExpressionKey)
          match = &d;
      }
      if (match == nullptr) {
        // The zero identity differs from that of any taken slot, so a new descriptor is marked
        // kTreeUnchecked below.
        IndexDescriptor fresh{};
        fresh.slot = -1;
        int at = AddIndexDescriptor(t, fresh);
        if (at < 0) {
          FreeGlobalBlock(list);
          return kOutOfMemory;
        }
        match = &t->indexEntries[at];
      }
      // A tree this run did not build, or that another program has built since, is checked against
      // the table before it is first read.
      if (match->identity != ReadLE32(slot) || match->rootPage != ReadLE32(slot + 4))
        match->work = kTreeUnchecked;
      match->slot = static_cast<SHORT>(first + k);
      match->identity = ReadLE32(slot);
      match->rootPage = ReadLE32(slot + 4);
      match->options = static_cast<WORD>(kind & 3);
      if (expression) {
        match->fieldIndex = -1;
        match->keyKind = kExpressionKey;
        if (match->expression == nullptr) {
          // Ownership of the list passes to the descriptor here. If the descriptor already holds
          // an equal list, the new one is freed instead.
          match->expression = list;
          match->expressionLength = listLength;
        } else {
          FreeGlobalBlock(list);
        }
        match->keyLength = EXPRSIZES(reinterpret_cast<const ExprList*>(match->expression));
      } else {
        // SlotIsFree has already turned away field numbers at or beyond fieldCount, so this one
        // can index fieldEntries.
        match->fieldIndex = static_cast<SHORT>(ReadLE16(slot + 8));
        FieldEntry field;
        LoadFieldEntry(t->fieldEntries + static_cast<std::size_t>(match->fieldIndex) * kFieldEntrySize,
                       &field);
        // The build's own measure, so that a tree read in a later run has the keys it was written with.
        match->keyKind = field.type;
        match->keyLength = FieldSlotSize(field);
      }
      match->recordRefSize = 4;
      match->state = kIndexUsable;
    }
  }
  return kEngineOk;
}

// Takes the lowest free slot but does not reserve it. It counts as taken only once WriteIndexSlot
// stores a nonzero identity there.
SHORT FindFreeIndexSlot(SHORT* slot) {
  OpenTableRecord* t = Table();
  BYTE entry[kIndexSlotSize];
  for (WORD k = 0; k < t->companionSlotCount; ++k) {
    if (ReadCompanion(kCxSlotTable + k * kIndexSlotSize, entry, sizeof entry) != kEngineOk)
      return kCompanionReadFailed;
    if (SlotIsFree(entry, t->fieldCount)) {
      *slot = static_cast<SHORT>(k);
      return kEngineOk;
    }
  }
  return kNoFreeIndexSlot;
}

// Gives the number after the stored one without storing it. Until WriteIndexCounter records it, a
// second call returns the same identity.
SHORT NextIndexIdentity(DWORD* identity) {
  BYTE value[4];
  if (ReadCompanion(kCxIndexCounter, value, 4) != kEngineOk) return kCompanionReadFailed;
  *identity = ReadLE32(value) + 1;
  return kEngineOk;
}

SHORT WriteIndexCounter(DWORD identity) {
  BYTE value[4];
  WriteLE32(value, identity);
  return WriteCompanion(kCxIndexCounter, value, 4);
}

SHORT WritePageStoreHeader(const BYTE* twelveBytes) {
  return WriteCompanion(kCxBlockCounter, twelveBytes, 12);
}

// Stores the descriptor in its slot, appending an expression's key list to the key area first. The
// slot is written last, so it does not point to a list that is not there yet. A descriptor without
// a slot is a success with nothing written.
SHORT WriteIndexSlot(IndexDescriptor* index) {
  if (index->slot < 0) return kEngineOk;
  WORD expressionOffset = 0;
  if (index->keyKind == kExpressionKey) {
    BYTE area[6];
    if (ReadCompanion(kCxKeyArea, area, 6) != kEngineOk) return kCompanionReadFailed;
    WORD at = ReadLE16(area);
    WORD used = ReadLE16(area + 2);
    WORD capacity = ReadLE16(area + 4);
    // The sum is made in UINT, so two large words cannot wrap around and appear to fit.
    if (static_cast<UINT>(used) + index->expressionLength > capacity) return kKeyAreaFull;
    BYTE newUsed[2];
    WriteLE16(newUsed, static_cast<WORD>(used + index->expressionLength));
    // The space is claimed before the list is written. With an area at 9000, 100 bytes used and a
    // 40-byte list, used becomes 140 and the list goes to 9100. If the write fails, used is set
    // back to 100.
    if (WriteCompanion(kCxKeyUsed, newUsed, 2) != kEngineOk) return kEngineWriteFailed;
    BYTE* copy = static_cast<BYTE*>(AllocGlobalBlock(index->expressionLength + 2u));
    SHORT status = copy == nullptr ? kOutOfMemory : kEngineOk;
    if (status == kEngineOk) {
      std::memcpy(copy, index->expression, index->expressionLength);
      if (index->expressionLength >= 2) WriteLE16(copy, 0);  // the list's own handle is not stored
      status = WriteCompanion(at + used, copy, index->expressionLength);
      FreeGlobalBlock(copy);
    }
    if (status != kEngineOk) {
      WriteLE16(newUsed, used);
      WriteCompanion(kCxKeyUsed, newUsed, 2);
      return status;
    }
    expressionOffset = static_cast<WORD>(at + used);
  }
  BYTE slot[kIndexSlotSize] = {};
  WriteLE32(slot, index->identity);
  WriteLE32(slot + 4, index->rootPage);
  if (index->keyKind == kExpressionKey) {
    WriteLE16(slot + 8, expressionOffset);
    // Length and options share one word, with the length shifted up by two bits, which leaves room
    // for lengths up to 16383.
    WriteLE16(slot + 10, static_cast<WORD>((index->expressionLength * 4) | (index->options & 3)));
  } else {
    WriteLE16(slot + 8, static_cast<WORD>(index->fieldIndex));
    WriteLE16(slot + 10, static_cast<WORD>(index->options & 3));
  }
  return WriteCompanion(kCxSlotTable + index->slot * kIndexSlotSize, slot, sizeof slot);
}

// Drops all indexes of the table, in memory and on disk. Descriptors stay as stale entries without
// a slot, so what they index is still known. A caller's header copy is used in place of the stored
// one, along with any changes made to it.
SHORT ResetIndexArea(const BYTE* headerRead) {
  OpenTableRecord* t = Table();
  for (WORD i = 0; i < t->indexCount; ++i) {
    if (t->indexEntries[i].state == kIndexFree) continue;
    t->indexEntries[i].slot = -1;
    t->indexEntries[i].state = kIndexStale;
  }
  // A read-only companion is left as it is. Its indexes are already stale in memory, so this still
  // counts as success.
  if (t->companionReadOnly) return kEngineOk;
  BYTE header[kCxHeaderSize];
  if (headerRead != nullptr) {
    std::memcpy(header, headerRead, kCxHeaderSize);
  } else if (ReadCompanion(0, header, kCxHeaderSize) != kEngineOk) {
    return kCompanionReadFailed;
  }
  WORD slots = ReadLE16(header + kCxSlotCount);
  // The block is written out as it comes, so this relies on AllocGlobalBlock returning zeroed
  // memory. The extra byte keeps the request above zero when there are no slots.
  auto* zeros = static_cast<BYTE*>(AllocGlobalBlock(slots * kIndexSlotSize + 1u));
  if (zeros == nullptr) return kOutOfMemory;
  SHORT status = WriteCompanion(kCxSlotTable, zeros, slots * kIndexSlotSize);
  FreeGlobalBlock(zeros);
  if (status != kEngineOk) return status;
  WORD firstBlock = ReadLE16(header + kCxFirstPageBlock);
  DWORD cut = DWORD{firstBlock} * ReadLE16(header + kCxBlockSize);
  // Writing zero bytes with _lwrite sets the file's end at the current position, which cuts off
  // the old pages. With first block 20 and 512-byte blocks the file ends at 10240. The slots were
  // cleared before, so none points to a page that is gone.
  if (_llseek(t->companionHandle, static_cast<LONG>(cut), FILE_BEGIN) != static_cast<LONG>(cut) ||
      _lwrite(t->companionHandle, header, 0) != 0)
    return kEngineWriteFailed;
  WriteLE32(header + kCxBlockCounter, firstBlock);
  WriteLE32(header + kCxFreeOneBlock, 0xFFFFFFFF);
  WriteLE32(header + kCxFreeFourBlock, 0xFFFFFFFF);
  WriteLE32(header + kCxDeletedCount, 0xFFFFFFFF);
  // Resetting the used count frees the whole key area at once, since no slot refers to a list any
  // more.
  WriteLE16(header + kCxKeyUsed, 0);
  return WriteCompanion(0, header, kCxHeaderSize);
}

// Checks that new pages cannot land on the header's areas, and resets the indexes when they could.
// The header is both input and output: after a reset it is read again, so the caller goes on with
// what the file now holds.
SHORT CheckPageStore(BYTE* header) {
  WORD blockSize = ReadLE16(header + kCxBlockSize);
  // Page sizes no page operation accepts leave nothing to be written over.
  if (blockSize < 128 || blockSize > 4096) return kEngineOk;
  // No table has the fields or slots to need more: the header is not to be believed.
  if (ReadLE16(header + kCxSlotCount) > CompanionSlotCount(kMaxDbfFields) ||
      ReadLE16(header + kCxFieldCount) > kMaxDbfFields)
    return kCompanionReadFailed;
  auto areaEnd = [&](UINT at, UINT length) { return DWORD{ReadLE16(header + at)} + length; };
  // Takes the furthest end of the four areas instead of trusting their order, since their offsets
  // come from the file.
  DWORD end = std::max({DWORD{kCxSlotTable} + ReadLE16(header + kCxSlotCount) * DWORD{kIndexSlotSize},
                        areaEnd(kCxFieldTable, 90u * ReadLE16(header + kCxFieldCount)),
                        areaEnd(kCxTextArea, ReadLE16(header + kCxTextCapacity)),
                        areaEnd(kCxKeyArea, ReadLE16(header + kCxKeyCapacity))});
  // Rounds up to whole blocks: an end at 9000 with 512-byte blocks needs 18, so first page blocks
  // 18 to 34 are accepted.
  DWORD needed = (end + blockSize - 1) / blockSize;
  DWORD first = ReadLE16(header + kCxFirstPageBlock);
  DWORD counter = ReadLE32(header + kCxBlockCounter);
  auto headSound = [&](UINT at) {
    DWORD head = ReadLE32(header + at);
    // A chain head must be empty or name a block between the first page and the counter, as blocks
    // outside that range were never handed out.
    return head == 0xFFFFFFFF || (head >= first && head < counter);
  };
  BOOL firstSound = first >= needed && first <= needed + kFirstBlockSlack;
  // The 64-bit product cannot wrap, and its limit keeps the end of the pages within a signed
  // 32-bit file offset, which _llseek takes.
  if (firstSound && counter >= first && std::uint64_t{counter} * blockSize <= 0x7FFFFFFF &&
      headSound(kCxFreeOneBlock) && headSound(kCxFreeFourBlock))
    return kEngineOk;
  // Pages would be written over the header's own areas, or where no page was: the indexes start
  // afresh behind the areas.
  if (!firstSound) WriteLE16(header + kCxFirstPageBlock, static_cast<WORD>(needed));
  SHORT status = ResetIndexArea(header);
  if (status == kEngineOk && !Table()->companionReadOnly) status = ReadCompanion(0, header, kCxHeaderSize);
  return status;
}

// Stamps the companion after an index build and records the table's checksum. A changed checksum
// drops the stored slots of all usable indexes except kept, which must be an element of the
// table's own array because it is compared by address.
SHORT RefreshCompanionHeader(const BYTE* checksum, const IndexDescriptor* kept) {
  OpenTableRecord* t = Table();
  BYTE header[kCxHeaderSize];
  if (ReadCompanion(0, header, kCxHeaderSize) != kEngineOk) return kCompanionReadFailed;
  BYTE now[kStampSize];
  BYTE fileStamp[kStampSize];
  MakeStampNow(now);
  MakeStampFromDosTime(DosGetFileTime(t->dbfHandle), fileStamp);
  // Takes the later of clock and file time, so that a table file dated ahead of this machine's
  // clock does not look newer than its companion.
  const BYTE* later = CompareStamps(now, fileStamp) >= 0 ? now : fileStamp;
  std::memcpy(header + kCxLastWrite, later, kStampSize);
  std::memcpy(header + kCxIndexSet, later, kStampSize);
  std::memcpy(t->companionLayoutStamp, later, kStampSize);
  if (std::memcmp(header + kCxChecksum, checksum, kChecksumSize) != 0) {
    std::memcpy(header + kCxChecksum, checksum, kChecksumSize);
    // The records changed behind the engine's back: only the index just built is to be trusted.
    BYTE empty[kIndexSlotSize] = {};
    for (WORD i = 0; i < t->indexCount; ++i) {
      IndexDescriptor& d = t->indexEntries[i];
      if (&d == kept || d.state != kIndexUsable) continue;
      if (d.slot >= 0 &&
          WriteCompanion(kCxSlotTable + d.slot * kIndexSlotSize, empty, sizeof empty) != kEngineOk)
        return kEngineWriteFailed;
      d.slot = -1;
      d.state = kIndexStale;
    }
  }
  // The header goes last. If clearing a slot fails, the file still has the old checksum, and the
  // next refresh finds the difference again.
  return WriteCompanion(0, header, kCxHeaderSize);
}

namespace {

// The table file as the last passing stamp check of a read run saw it.
struct CheckedFile {
  // Null means that no check has passed yet or that the last one did not qualify. The whole record
  // is kept per thread.
  const OpenTableRecord* table = nullptr;
  struct stat file {};
};
thread_local CheckedFile t_checked;

BOOL LookAtTableFile(const OpenTableRecord* t, struct stat* file) {
  return t->dbfHandle >= 0 && fstat(t->dbfHandle, file) == 0;
}

// Size and modification time alone could miss a rewrite that restores both, so the change time is
// compared too, along with the device and inode that identify the file.
BOOL SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

// Within a run, goingOn lets one passed check stand for the next ones as long as the table file
// looks unchanged. Otherwise the full check runs, and its pass is remembered only if the file
// looked the same before and after it.
SHORT CheckRecordCountStampOfRun(BOOL goingOn) {
  OpenTableRecord* t = Table();
  struct stat file {};
  const BOOL looked = LookAtTableFile(t, &file);
  if (goingOn && looked && t_checked.table == t && SameFile(t_checked.file, file)) return kEngineOk;
  // Forgets the earlier pass before checking, so a failed check cannot leave an old result behind
  // for the next call.
  t_checked.table = nullptr;
  const SHORT status = CheckRecordCountStamp();
  // A check that wrote the counter changed nothing of the table file; a write of this program under
  // way passes only while it lasts, so it is checked again.
  if (status == kEngineOk && looked && !IsWriteUnderWay(t) && LookAtTableFile(t, &t_checked.file) &&
      SameFile(t_checked.file, file))
    t_checked.table = t;
  return status;
}

// Detects records added without the companion's knowledge. With a counter of 100 and 120 records
// in the table, the indexes lack 20 records, so they are reset and the counter becomes 120. A
// counter above the record count passes.
SHORT CheckRecordCountStamp() {
  OpenTableRecord* t = Table();
  DWORD count = 0;
  if (ReadRecordCount(t, &count) != kEngineOk) return kEngineBusy;
  BYTE header[kCxHeaderSize];
  if (ReadCompanion(0, header, kCxHeaderSize) != kEngineOk) return kCompanionReadFailed;
  DWORD counter = ReadLE32(header + kCxRecordCounter);
  // The mark of a write under way: unless this program is making it, that write never finished.
  BOOL unfinished = counter == kWriteUnderWay && !IsWriteUnderWay(t);
  if (counter >= count && !unfinished) return kEngineOk;
  // The reset writes the header back with its old counter, and the new one follows separately. If
  // the work stops in between, the next check still finds the mismatch and resets again.
  SHORT status = ResetIndexArea(header);
  if (status != kEngineOk) return status;
  BYTE value[4];
  WriteLE32(value, count);
  return WriteCompanion(kCxRecordCounter, value, 4) == kEngineOk ? kEngineOk : kEngineWriteFailed;
}
