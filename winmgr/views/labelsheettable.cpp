/*
 * Reads label sheets from two stores, the program's resource table and the sections of the user's
 * profile file, into the same StoredLabelSheet form. Built-in sheets are found by position, and
 * the first entry with an empty name ends the table. Custom sheets are found by number: the
 * highest number in use bounds each search, writing raises it and deleting leaves it, so gaps
 * occur and FindFreeCustomLabelIndex hands them out again. Key and section names come from string
 * resources.
 */
#include "winmgr/views/labelsheettable.h"

#include <cstdio>
#include <cstring>

#include "kernel.h"
#include "kernel/profile.h"
#include "utils/memory.h"
#include "utils/message.h"
#include "utils/settings.h"
#include "winmgr/program/programglobals.h"
#include "winmgr/views/customlabels_ids.h"
#include "winmgr/views/labelsheettable_ids.h"

namespace {

constexpr int kSectionSize = 40;
constexpr int kKeySize = 32;
constexpr SHORT kFirstUnit = 2;
constexpr SHORT kLastUnit = 5;

// The bytes belong to the loaded module, so callers do not free them. A missing resource gives
// null and size 0, which HoldsSheet answers as no sheet.
const BYTE* BuiltInTable(DWORD* size) {
  HINSTANCE instance = ResourceInstance();
  HRSRC found = FindResource(instance, MAKEINTRESOURCE(IDR_LABEL_SHEETS), RT_RCDATA);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  *size = bytes ? SizeofResource(instance, found) : 0;
  return bytes;
}

void SectionName(WORD number, LPSTR section) {
  char format[kSectionSize] = "";
  LoadString(ResourceInstance(), IDS_CUSTOM_LABEL_SECTION, format, sizeof format);
  std::snprintf(section, kSectionSize, format, number);
}

struct KeyName {
  char text[kKeySize] = "";
  explicit KeyName(UINT id) { LoadString(ResourceInstance(), id, text, sizeof text); }
};

// The keys of a sheet's values in the order they are written, and where each goes.
struct SheetKey {
  UINT id;
  SHORT StoredLabelSheet::*value;
};
// ReadCustomLabel and WriteCustomLabel both walk this table, so a key added here is read and
// written alike, and becomes required in every stored sheet.
constexpr SheetKey kSheetKeys[] = {
    {IDS_CUSTOM_LABEL_WIDTH, &StoredLabelSheet::width},
    {IDS_CUSTOM_LABEL_HEIGHT, &StoredLabelSheet::height},
    {IDS_CUSTOM_LABEL_COLUMNS, &StoredLabelSheet::columns},
    {IDS_CUSTOM_LABEL_ROWS, &StoredLabelSheet::rows},
    {IDS_CUSTOM_LABEL_TOP_MARGIN, &StoredLabelSheet::topMargin},
    {IDS_CUSTOM_LABEL_LEFT_MARGIN, &StoredLabelSheet::leftMargin},
    {IDS_CUSTOM_LABEL_HORIZ_GAP, &StoredLabelSheet::horizGap},
    {IDS_CUSTOM_LABEL_VERT_GAP, &StoredLabelSheet::vertGap},
    {IDS_CUSTOM_LABEL_FEED, &StoredLabelSheet::feed},
    {IDS_CUSTOM_LABEL_MAP_MODE, &StoredLabelSheet::unit},
};

// The key's value, kCustomLabelMissing when it is absent; a value outside 16 bits reads as negative.
LONG ReadKey(LPCSTR section, UINT id) {
  const KeyName key(id);
  const auto value =
      static_cast<int>(GetPrivateProfileInt(section, key.text, kCustomLabelMissing, kProgramIniFile));
  // Cut to a SHORT, 65537 would become 1 and pass for a real value; as -1 it is refused by
  // ReadCustomLabel.
  return value > 0x7FFF ? -1 : value;
}

WORD MaxLabelIndex() {
  const auto highest = static_cast<SHORT>(ReadIniInt(IDS_MAX_LABEL_INDEX, 0));
  // A negative setting counts as no custom labels; as a WORD it would send the loops through tens
  // of thousands of sections.
  return highest > 0 ? static_cast<WORD>(highest) : WORD{0};
}

// Whether the table holds the index-th entry whole and it is a sheet, not the entry that ends it.
bool HoldsSheet(const BYTE* table, DWORD size, WORD index) {
  // Entry 2 starts at byte 104 and needs a table of at least 156 bytes.
  const size_t at = size_t{index} * kLabelSheetEntrySize;
  return table && at + kLabelSheetEntrySize <= size && table[at] != 0;
}

}  // namespace

BOOL ReadLabelSheetEntry(const BYTE* table, DWORD size, WORD index, StoredLabelSheet* sheet, LPSTR name,
                         int nameSize) {
  // Cleared before any test, so the name is empty on failure; the sheet is left untouched then.
  if (name && nameSize > 0) name[0] = '\0';
  if (!table || !sheet) return FALSE;
  // Every entry before this one must be a sheet too: the table ends at its first empty entry.
  for (WORD i = 0; i <= index; ++i)
    if (!HoldsSheet(table, size, i)) return FALSE;
  const BYTE* entry = table + size_t{index} * kLabelSheetEntrySize;
  // Filled by position: the ten values must stand in the order StoredLabelSheet declares its
  // members.
  SHORT values[10] = {};
  for (size_t i = 0; i < 10; ++i)
    values[i] = static_cast<SHORT>(ReadLE16(entry + kLabelSheetNameSize + 2 * i));
  *sheet = StoredLabelSheet{values[0], values[1], values[2], values[3], values[4],
                            values[5], values[6], values[7], values[8], values[9]};
  if (name && nameSize > 0) {
    // A name that fills all 32 bytes has no ending zero, so the field's size bounds the scan.
    // Trailing blanks go first, then the name is cut to leave room for the zero.
    int length = 0;
    while (length < kLabelSheetNameSize && entry[length] != 0) ++length;
    while (length > 0 && entry[length - 1] == ' ') --length;
    if (length > nameSize - 1) length = nameSize - 1;
    std::memcpy(name, entry, static_cast<size_t>(length));
    name[length] = '\0';
  }
  return TRUE;
}

BOOL ReadBuiltInLabelSheet(WORD index, StoredLabelSheet* sheet, LPSTR name, int nameSize) {
  DWORD size = 0;
  const BYTE* table = BuiltInTable(&size);
  return ReadLabelSheetEntry(table, size, index, sheet, name, nameSize);
}

WORD CountBuiltInLabelSheets() {
  DWORD size = 0;
  const BYTE* table = BuiltInTable(&size);
  // Stops by the same test as ReadLabelSheetEntry, so every index below the count can be read.
  WORD count = 0;
  while (HoldsSheet(table, size, count)) ++count;
  return count;
}

BOOL ReadCustomLabel(WORD number, StoredLabelSheet* sheet) {
  if (!sheet) return FALSE;
  *sheet = StoredLabelSheet{};
  char section[kSectionSize];
  SectionName(number, section);
  // Feed serves as the sign that the section exists, and is kept to be handed back when a later
  // key is refused.
  const LONG feed = ReadKey(section, IDS_CUSTOM_LABEL_FEED);
  if (feed == kCustomLabelMissing) {
    sheet->feed = kCustomLabelMissing;
    return FALSE;
  }
  // Gathered apart from *sheet, so a sheet refused halfway leaves none of its lengths with the
  // caller.
  StoredLabelSheet read{};
  for (const SheetKey& key : kSheetKeys) {
    const LONG value = ReadKey(section, key.id);
    // A key left out, or a value no sheet has, makes the whole sheet unusable.
    if (value == kCustomLabelMissing || value < 0) {
      sheet->feed = static_cast<SHORT>(feed);
      return FALSE;
    }
    read.*key.value = static_cast<SHORT>(value);
  }
  if (read.unit < kFirstUnit || read.unit > kLastUnit) {
    sheet->feed = static_cast<SHORT>(feed);
    return FALSE;
  }
  *sheet = read;
  return TRUE;
}

int ReadCustomLabelName(WORD number, LPSTR name, int size) {
  if (!name || size <= 0) return 0;
  char section[kSectionSize];
  SectionName(number, section);
  const KeyName key(IDS_CUSTOM_LABEL_NAME);
  return GetPrivateProfileString(section, key.text, "", name, size, kProgramIniFile);
}

WORD FindFreeCustomLabelIndex() {
  const WORD highest = MaxLabelIndex();
  // With a highest number of 3 and section 2 deleted the answer is 2; with all three in use it is
  // 4. An out-of-range width reads as -1 and counts as in use.
  for (WORD n = 1; n <= highest; ++n) {
    char section[kSectionSize];
    SectionName(n, section);
    const LONG width = ReadKey(section, IDS_CUSTOM_LABEL_WIDTH);
    if (width == kCustomLabelMissing || width == 0) return n;
  }
  return static_cast<WORD>(highest + 1);
}

int FillCustomLabelList(HWND combo) {
  if (!combo) return 0;
  int added = 0;
  const WORD highest = MaxLabelIndex();
  for (WORD n = 1; n <= highest; ++n) {
    char name[kLabelSheetNameSize * 4] = "";
    StoredLabelSheet sheet{};
    if (ReadCustomLabelName(n, name, sizeof name) == 0 || !ReadCustomLabel(n, &sheet)) continue;
    // The answered position is used for the item data, because a sorted combo box may not add at
    // the end. A negative answer is an error and ends the filling.
    const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (at < 0) break;
    // Sheet 5 gets 0x00010005.
    SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), MAKELONG(n, kCustomLabelItemTag));
    ++added;
  }
  return added;
}

BOOL WriteCustomLabel(WORD number, LPCSTR name, const StoredLabelSheet& sheet) {
  char section[kSectionSize];
  SectionName(number, section);
  const KeyName nameKey(IDS_CUSTOM_LABEL_NAME);
  // A null name is stored as empty, and FillCustomLabelList then passes over the sheet.
  if (!WritePrivateProfileString(section, nameKey.text, name ? name : "", kProgramIniFile)) return FALSE;
  for (const SheetKey& key : kSheetKeys) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(sheet.*key.value));
    const KeyName keyName(key.id);
    if (!WritePrivateProfileString(section, keyName.text, text, kProgramIniFile)) return FALSE;
  }
  // Raised last, so a new sheet above the old maximum stays out of the searches until all its keys
  // are written.
  if (MaxLabelIndex() < number && !WriteIniInt(IDS_MAX_LABEL_INDEX, static_cast<SHORT>(number))) return FALSE;
  return TRUE;
}

BOOL DeleteCustomLabel(WORD number) {
  char section[kSectionSize];
  SectionName(number, section);
  // A null key name removes the whole section. The highest number stays, and this one becomes free
  // for reuse.
  return WritePrivateProfileString(section, nullptr, nullptr, kProgramIniFile);
}
