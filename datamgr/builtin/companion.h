// The companion index file (.VDX, or .OYZ beside a foreign .VDX) of a built-in table: its header,
// index slots and field table, its creation with the settings of older layouts carried over, and
// the index directory loaded into the open-table record. All routines work on the current table,
// whose companion file is open.
#pragma once

#include "wintypes.h"

struct OpenTableRecord;

// Header offsets.
enum : UINT {
  kCxVersion = 0,
  kCxSignature = 4,
  kCxFirstPageBlock = 8,
  kCxBlockCounter = 10,
  kCxFreeOneBlock = 14,
  kCxFreeFourBlock = 18,
  kCxIndexCounter = 22,
  kCxFieldTable = 26,
  kCxChecksum = 28,
  kCxOptions = 46,
  kCxReadOnlyPassword = 50,
  kCxFullPassword = 67,
  kCxLanguage = 84,
  kCxLastWrite = 87,
  kCxIndexSet = 95,
  kCxFieldCount = 103,
  kCxSlotCount = 105,
  kCxTextArea = 107,
  kCxTextUsed = 109,
  kCxTextCapacity = 111,
  kCxKeyArea = 113,
  kCxKeyUsed = 115,
  kCxKeyCapacity = 117,
  kCxBlockSize = 119,
  kCxLeafSize = 121,
  kCxDeletedCount = 123,
  kCxRecordCounter = 127,
  kCxHeaderSize = 131,
  kCxSlotTable = 192,
};

constexpr WORD kCompanionVersion = 3;
constexpr UINT kIndexSlotSize = 16;
constexpr UINT kPerFieldEntrySize = 28;
constexpr UINT kPasswordSize = 17;
constexpr UINT kChecksumSize = 18;
constexpr WORD kTextAreaCapacity = 1024;
constexpr WORD kKeyAreaCapacity = 4096;
constexpr WORD kCompanionBlockSize = 1024;
constexpr WORD kCompanionLeafSize = 4096;

// One index of a table, loaded from its slot or being built.
struct IndexDescriptor {
  SHORT slot;  // -1 for an index outside the companion file (or not yet in it)
  DWORD identity;
  SHORT fieldIndex;  // -1 for an expression index
  WORD keyKind;      // value type 0 to 6, 8 for an expression, 9 and up for a plain byte key
  WORD keyLength;
  WORD recordRefSize;
  DWORD rootPage;
  WORD state;  // 0 usable, 1 stale, 2 free, 3 being built
  WORD options;
  WORD work;  // kTreeUnchecked while a tree loaded from the companion is yet to be checked
  void* pageStore;
  BYTE* expression;  // stored key expression list (its first word the block's own in memory), or null
  WORD expressionLength;
  SHORT lockHeld;  // reader slot + 1, -1 for the whole group, 0 none
};

enum : WORD { kIndexUsable = 0, kIndexStale = 1, kIndexFree = 2, kIndexBuilding = 3 };
constexpr WORD kTreeUnchecked = 1;
constexpr WORD kExpressionKey = 8;

// The slot count of a companion for n fields, and where its areas lie.
WORD CompanionSlotCount(WORD fieldCount);
struct CompanionAreas {
  WORD slots;
  WORD fieldTable;
  WORD textArea;
  WORD keyArea;
  WORD firstPageBlock;
};
CompanionAreas CompanionAreasFor(WORD fieldCount);

// Fills the slot table (zero) and the field table of the current table's companion: its field
// entries, the per-field entries given (fieldCount x 28 bytes) and the DBF names.
// out takes slots x 16 + 90 x fieldCount bytes.
void FillCompanionFieldTable(BYTE* out, WORD slots, const BYTE* perField);

// Creates the companion file under the name: 0, kCompanionUnavailable when it cannot be created or
// opened, kEngineWriteFailed when its first pages cannot be written (nothing is left behind either
// way), or the failure of carrying over older settings (kOutOfMemory, kOldCompanionNeedsConvert).
SHORT CreateCompanionFile(LPCSTR fileName);
// Whether the file is a companion file of this engine (a foreign file under ".VDX" is never touched).
BOOL IsOwnCompanionFile(LPCSTR name);

// The settings of an older companion layout (version 1) or an old ".INF" file: per-field entries
// (fieldCount x 28 bytes, caller's buffer), the character-set flag, whether passwords are present
// and the two passwords. *found tells whether anything was carried over.
SHORT ReadOldIndexSettings(BYTE* perField, BOOL* textIsAnsi, BOOL* passwords, BYTE* readOnlyPassword,
                           BYTE* fullPassword, BOOL* found);

// Whether an expression key list read from the companion (length bytes) is whole: its size word,
// its entry table and every entry's code inside it, and the code sound.
BOOL StoredKeyListSound(const BYTE* list, WORD length);
SHORT LoadIndexDirectory();
SHORT FindFreeIndexSlot(SHORT* slot);
SHORT NextIndexIdentity(DWORD* identity);
SHORT WriteIndexSlot(IndexDescriptor* index);
SHORT WriteIndexCounter(DWORD identity);
SHORT WritePageStoreHeader(const BYTE* twelveBytes);
SHORT RefreshCompanionHeader(const BYTE* checksum, const IndexDescriptor* kept);
SHORT CheckRecordCountStamp();
// The check above for an index read going on in the run of reads the last check was made for: made
// again only when the table file has changed since (its identity, size or change time), else 0 at the
// cost of one look at the file. A read that starts a run (goingOn FALSE) always checks.
SHORT CheckRecordCountStampOfRun(BOOL goingOn);
// header: the companion header already read (131 bytes), or null.
SHORT ResetIndexArea(const BYTE* header);
// The page store of the header read (131 bytes): when its pages would start inside the header's own
// areas, or its block counter or free lists point outside it, the indexes are reset (and the header
// with them) so that no page is written over the areas. 0, kCompanionReadFailed for more slots or fields than
// any table has, or the reset's code.
SHORT CheckPageStore(BYTE* header);

// Reads or writes bytes of the current table's companion file: 0, or kCompanionReadFailed /
// kEngineWriteFailed.
SHORT ReadCompanion(DWORD offset, void* buffer, UINT count);
SHORT WriteCompanion(DWORD offset, const void* buffer, UINT count);

// A table's open reads the start of its companion (the header and the areas behind it) once: from
// HoldCompanionStart(table) until ReleaseCompanionStart(), the bytes that the opening of the table's
// companion file read (KeepCompanionStart, when HoldsCompanionStart) serve every read within them,
// until a write through WriteCompanion.
constexpr UINT kCompanionStartSize = 4096;
void HoldCompanionStart(const OpenTableRecord* table);
BOOL HoldsCompanionStart(const OpenTableRecord* table);
void KeepCompanionStart(const OpenTableRecord* table, const BYTE* start, UINT length);
void ReleaseCompanionStart();

// The header's three language letters: the first three of the "sLanguage" setting, zero-padded.
void LanguageCode(char* code);
// While one lives, the setting is read once: a document opening its tables asks for the language
// at each table, and one open does not see the setting change between two of them.
class LanguageHeld {
 public:
  LanguageHeld();
  ~LanguageHeld();
  LanguageHeld(const LanguageHeld&) = delete;
  LanguageHeld& operator=(const LanguageHeld&) = delete;
};
// A stamp of the current DOS date and time (8 bytes, four words) and the comparison of two stamps
// as four words in order.
void MakeStampNow(BYTE* stamp);
int CompareStamps(const BYTE* a, const BYTE* b);
// The stamp of a DOS date and time pair (date in the high word).
void MakeStampFromDosTime(DWORD dateTime, BYTE* stamp);

// Adds a descriptor to the table's index entries: its index, or -1 without memory.
int AddIndexDescriptor(OpenTableRecord* table, const IndexDescriptor& index);
void FreeIndexDescriptors(OpenTableRecord* table);
